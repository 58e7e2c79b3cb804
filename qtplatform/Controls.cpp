#include "qtplatform/Controls.h"

#include "qtplatform/DialogService.h"

#include <QButtonGroup>
#include <QFont>
#include <QGridLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

QString TElidedLabel::ShownText() const
{
    if (Elide)
        return Elide(text(), contentsRect().width());
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

bool TElidedLabel::event(QEvent* event)
{
    // The whole text is the tip, while only a part of it shows.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString shown = ShownText();
        if (shown != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

namespace {

// A radio group's button answers to a click anywhere in its cell, as its text
// and the space beside it make one control.
class TGroupButton : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

TRadioGroup::TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int columns)
    : QGroupBox(caption, parent), FGroup(new QButtonGroup(this))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 2, 8, 2);
    grid->setSpacing(0);
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new TGroupButton(items[i], this);
        FGroup->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
        FButtons.push_back(button);
    }
    // idClicked comes from the user only; the group's value follows, and OnClick
    // with it when the value changed.
    connect(FGroup, &QButtonGroup::idClicked, this, [this](int id) { RunGuarded([&] { SetItemIndex(id); }); });
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index < -1 || index >= Count())
        index = -1;
    if (index == FItemIndex)
        return;
    FItemIndex = index;
    if (index >= 0) {
        FButtons[static_cast<std::size_t>(index)]->setChecked(true);
    } else {
        FGroup->setExclusive(false);
        for (QRadioButton* button : FButtons)
            button->setChecked(false);
        FGroup->setExclusive(true);
    }
    if (OnClick)
        OnClick();
}

TCheckBox::TCheckBox(QWidget* parent, const QString& caption) : QCheckBox(caption, parent)
{
    connect(this, &QCheckBox::clicked, this, [this] {
        RunGuarded([&] {
            if (OnClick)
                OnClick();
        });
    });
}

void TCheckBox::SetChecked(bool checked)
{
    if (checked == isChecked())
        return;
    setChecked(checked);
    if (OnClick)
        OnClick();
}

TComboBox::TComboBox(QWidget* parent, const QStringList& items) : QComboBox(parent)
{
    setEditable(false);
    addItems(items);
    // activated comes from the user only, never from setCurrentIndex.
    connect(this, &QComboBox::activated, this, [this] {
        RunGuarded([&] {
            if (OnChange)
                OnChange();
        });
    });
}

TCheckListBox::TCheckListBox(QWidget* parent, const QStringList& items) : QListWidget(parent)
{
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(this, &QListWidget::itemChanged, this, [this] {
        if (FSettingFromCode)
            return;
        RunGuarded([&] {
            if (OnClickCheck)
                OnClickCheck();
        });
    });
}

bool TCheckListBox::Checked(int index) const
{
    return item(index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked)
{
    FSettingFromCode = true;
    item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    FSettingFromCode = false;
}

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    resize(0, 0);
}

QImage BitmapView(const TBitmap& bitmap)
{
    if (bitmap.Width() == 0 || bitmap.Height() == 0)
        return {};
    // 16-bit rows are 5-6-5 little-endian; 24-bit rows are blue, green, red.
    return QImage(bitmap.ScanLine(0), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
                  bitmap.PixelFormat() == TPixelFormat::pf16bit ? QImage::Format_RGB16 : QImage::Format_BGR888);
}

QImage TImage::View() const
{
    return FUsesImage ? FImage : BitmapView(FPicture);
}

QImage TImage::ShownImage() const
{
    return View().copy();
}

void TImage::Changed()
{
    FUsesImage = false;
    const qreal ratio = devicePixelRatioF();
    resize(static_cast<int>(std::ceil(FPicture.Width() / ratio)),
           static_cast<int>(std::ceil(FPicture.Height() / ratio)));
    update();
}

void TImage::SetImage(const QImage& image)
{
    FImage = image;
    FUsesImage = true;
    const qreal ratio = devicePixelRatioF();
    resize(static_cast<int>(std::ceil(image.width() / ratio)), static_cast<int>(std::ceil(image.height() / ratio)));
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    QImage view = View();
    if (view.isNull())
        return;
    // One picture pixel to one device pixel: no scaling, so no smoothing either.
    view.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(0, 0), view);
    // A control that takes the keyboard shows that it has it: a frame round
    // the part of it in view, in the highlight colour, so that it shows even
    // when the picture's edges are scrolled away.
    if (hasFocus()) {
        const QRect shown = visibleRegion().boundingRect().intersected(rect());
        if (!shown.isEmpty()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), FocusFrameWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(shown).adjusted(1, 1, -1, -1));
        }
    }
}

QPoint TImage::PicturePos(QPointF position) const
{
    const QPointF p = position * devicePixelRatioF();
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = PicturePos(event->position());
    RunGuarded([&] {
        if (OnMouseDown)
            OnMouseDown(event->button(), event->modifiers(), p.x(), p.y());
    });
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the left button double-clicks; another button's second click is a
    // press like its first.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    RunGuarded([&] {
        if (OnDblClick)
            OnDblClick();
    });
    mousePressEvent(event);
}

void TImage::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = PicturePos(event->position());
    RunGuarded([&] {
        if (OnMouseMove)
            OnMouseMove(event->buttons(), event->modifiers(), p.x(), p.y());
    });
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = PicturePos(event->position());
    RunGuarded([&] {
        if (OnMouseUp)
            OnMouseUp(event->button(), event->modifiers(), p.x(), p.y());
    });
}

void TImage::leaveEvent(QEvent*)
{
    RunGuarded([&] {
        if (OnMouseLeave)
            OnMouseLeave();
    });
}

void TImage::wheelEvent(QWheelEvent* event)
{
    const QPoint p = PicturePos(event->position());
    bool used = false;
    RunGuarded([&] { used = OnWheel && OnWheel(event->angleDelta(), event->modifiers(), p.x(), p.y()); });
    if (used)
        event->accept();
    else
        event->ignore();
}

void TImage::keyPressEvent(QKeyEvent* event)
{
    bool used = false;
    RunGuarded([&] { used = OnKeyDown && OnKeyDown(event->key(), event->modifiers()); });
    if (used)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TImage::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void TImage::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void TImage::moveEvent(QMoveEvent* event)
{
    // Scrolled: the frame goes round what is in view now.
    if (hasFocus())
        update();
    QWidget::moveEvent(event);
}

TTimer::TTimer(QObject* parent, int interval, bool enabled) : QObject(parent), FEnabled(enabled)
{
    FTimer.setInterval(interval);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        RunGuarded([&] {
            if (OnTimer)
                OnTimer();
        });
    });
    if (enabled)
        FTimer.start();
}

void TTimer::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    if (enabled)
        FTimer.start();
    else
        FTimer.stop();
}

void TTimer::SetInterval(int interval)
{
    FTimer.setInterval(interval);
    if (FEnabled)
        FTimer.start();
}

void RegisterFontSubstitutes()
{
    // The old dialog font sets text narrower than the usual desktop sans-serif
    // faces: at its size of 11 pixels only a narrow face keeps every caption
    // inside the rectangle drawn for it (the easter egg's text needs eight lines
    // of its 89-pixel column). Liberation Sans Narrow comes with Debian's
    // fonts-liberation, which scripts/install-deps.sh installs.
    const QStringList dialog = {"Liberation Sans Narrow", "Arial Narrow", "DejaVu Sans Condensed"};
    QFont::insertSubstitutions("MS Sans Serif", dialog);
    // fonts-comic-neue.
    QFont::insertSubstitutions("Comic Sans MS", {"Comic Neue", "DejaVu Sans Condensed"});
    QFont::insertSubstitutions("Marlett", dialog);
}
