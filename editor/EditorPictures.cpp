/*
 * Paints two small pictures in code, so no image files are needed. Both fill a background gradient
 * and then call PaintCreature, which draws in its own 100 x 100 units and is fitted to each
 * picture by an origin and a scale.
 */
#include "editor/EditorPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A round creature sitting up: tail, body, feet, arms, head with ears and eyes.
// scale 1 fills a 100 x 100 box.
void PaintCreature(QPainter& p, QPointF origin, qreal scale, QColor fur, bool grumpy)
{
    // Paired with the restore at the end, so the caller's pen, brush and coordinates come back
    // unchanged.
    p.save();
    p.translate(origin);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor dark = fur.darker(160);
    const QPen outline(dark, 2);
    p.setPen(outline);

    // Tail curling up behind the body.
    QPainterPath tail;
    tail.moveTo(62, 78);
    tail.cubicTo(95, 80, 98, 45, 82, 40);
    p.setBrush(Qt::NoBrush);
    // The same curve is stroked twice: 7 wide in dark, then 4 wide in fur, which leaves an outline
    // of 1.5 on either side.
    p.setPen(QPen(dark, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(tail);
    p.setPen(QPen(fur, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(tail);

    p.setPen(outline);
    p.setBrush(fur);
    p.drawEllipse(QRectF(28, 48, 44, 40)); // body
    p.setBrush(fur.lighter(130));
    p.drawEllipse(QRectF(38, 58, 24, 26)); // belly
    p.setBrush(fur);
    p.drawEllipse(QRectF(26, 82, 18, 9)); // feet
    p.drawEllipse(QRectF(56, 82, 18, 9));
    p.drawEllipse(QRectF(22, 58, 10, 18)); // arms
    p.drawEllipse(QRectF(68, 58, 10, 18));

    // Ears, then the head over them.
    p.drawPolygon(QPolygonF({QPointF(26, 26), QPointF(22, 2), QPointF(42, 16)}));
    p.drawPolygon(QPolygonF({QPointF(74, 26), QPointF(78, 2), QPointF(58, 16)}));
    p.drawEllipse(QRectF(24, 10, 52, 44));

    // Eyes and mouth.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(34, 22, 13, 14));
    p.drawEllipse(QRectF(53, 22, 13, 14));
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(39, 27, 6, 7));
    p.drawEllipse(QRectF(55, 27, 6, 7));
    p.setPen(QPen(dark, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (grumpy) {
        p.drawLine(QPointF(33, 19), QPointF(46, 23)); // brows
        p.drawLine(QPointF(67, 19), QPointF(54, 23));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From
        // 20 through 160 degrees is the top of the ellipse, a frown; the other branch's 200
        // through 340 is the bottom, a smile.
        p.drawArc(QRectF(42, 42, 16, 8), 20 * 16, 140 * 16);
    } else {
        p.drawArc(QRectF(41, 36, 18, 10), 200 * 16, 140 * 16);
    }
    p.restore();
}

} // namespace

QImage SpeciesPicture(qreal ratio)
{
    // Whole device pixels within the logical size.
    QImage image(static_cast<int>(115 * ratio), static_cast<int>(106 * ratio), QImage::Format_RGB32);
    // Set before the painter is made, so that all drawing below is in logical units: at ratio 2
    // the image has 230 x 212 pixels but is still painted as 115 x 106.
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 106);
    sky.setColorAt(0, QColor(120, 170, 230));
    sky.setColorAt(0.7, QColor(200, 225, 250));
    // A stop almost on top of the one before gives a sharp horizon, at about 74 of the 106 units.
    sky.setColorAt(0.7001, QColor(110, 170, 80));
    sky.setColorAt(1, QColor(70, 130, 50));
    p.fillRect(image.rect(), sky);
    PaintCreature(p, QPointF(10, 4), 0.98, QColor(230, 150, 60), false);
    p.end();
    return image;
}

QImage QuibPicture()
{
    QImage image(79, 104, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wall(0, 0, 79, 104);
    wall.setColorAt(0, QColor(250, 235, 180));
    wall.setColorAt(1, QColor(230, 180, 120));
    p.fillRect(image.rect(), wall);
    // At 0.79 the creature is 79 wide, the full width, and starts at 18, below the strip that
    // holds the text.
    PaintCreature(p, QPointF(0, 18), 0.79, QColor(150, 110, 200), true);
    p.setPen(QColor(90, 40, 40));
    QFont font("Comic Sans MS");
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, 79, 18), Qt::AlignCenter, "Quib!");
    p.end();
    // Converted last because QPainter cannot paint on an indexed image.
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}
