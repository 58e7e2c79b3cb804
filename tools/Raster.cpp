/*
 * Draws sprites from capsules and ellipses by measuring how far each pixel lies from each shape's
 * edge. TDrawing maps shapes into pixel space as they are added and keeps them as a list of
 * paints; Render sizes the sprite around them and applies them in that order, so a later paint
 * covers an earlier one.
 */
#include "tools/Raster.h"

#include "platform/TBitmap.h"

namespace {

// Outlines are dark grey: black is the transparent colour of part sprites.
const TRgb OutlineColour{50, 46, 56};

} // namespace

double TShape::Distance(TVec p) const
{
    if (!IsEllipse) {
        const TVec ab = B - A, ap = p - A;
        // The nearest point of the segment is A + ab * t. A disc has A equal to B, so len2 is 0
        // and t must be set without dividing.
        const double len2 = Dot(ab, ab);
        const double t = len2 > 0 ? std::clamp(Dot(ap, ab) / len2, 0.0, 1.0) : 0.0;
        return Length(ap - ab * t) - R;
    }
    // The point is turned into the ellipse's own axes, where k0 is 1 on the edge. For Rx = Ry = 4
    // and a point 6 from the centre, k0 is 1.5, k1 is 0.375 and the result 2.
    const TVec q = Rotate(p - A, -Angle);
    const double k0 = std::hypot(q.X / Rx, q.Y / Ry);
    const double k1 = std::hypot(q.X / (Rx * Rx), q.Y / (Ry * Ry));
    // At the centre the formula below would be 0 / 0.
    if (k1 == 0)
        return -std::min(Rx, Ry);
    return k0 * (k0 - 1) / k1;
}

void TShape::Bounds(double& x0, double& y0, double& x1, double& y1) const
{
    const double r = IsEllipse ? std::max(Rx, Ry) : R;
    const TVec b = IsEllipse ? A : B;
    x0 = std::min(A.X, b.X) - r;
    y0 = std::min(A.Y, b.Y) - r;
    x1 = std::max(A.X, b.X) + r;
    y1 = std::max(A.Y, b.Y) + r;
}

TShape TDrawing::MapShape(const TShape& s) const
{
    TShape m = s;
    m.A = Map(s.A);
    m.B = Map(s.B);
    m.R = s.R * FScale;
    m.Rx = s.Rx * FScale;
    m.Ry = s.Ry * FScale;
    // A mirror reverses the sense of rotation. An ellipse looks the same after half a turn, so the
    // negated angle is enough.
    m.Angle = FMirror ? -(s.Angle + FRotation) : s.Angle + FRotation;
    return m;
}

void TDrawing::Outlined(const std::vector<std::pair<TShape, TRgb>>& shapes)
{
    for (const auto& [shape, colour] : shapes)
        FPaints.push_back({MapShape(shape), OutlineColour, OutlineWidth(), false});
    for (const auto& [shape, colour] : shapes)
        FPaints.push_back({MapShape(shape), colour, 0, true});
}

void TDrawing::Fill(const TShape& shape, TRgb colour, bool shaded)
{
    FPaints.push_back({MapShape(shape), colour, 0, shaded});
}

void TDrawing::Framed(const TShape& shape, TRgb colour)
{
    FPaints.push_back({MapShape(shape), OutlineColour, 0.8, false});
    Fill(shape, colour);
}

void TDrawing::Stroke(const std::vector<TVec>& points, double width, TRgb colour)
{
    // The minimum applies in pixels, and the division undoes the scale that Fill applies: at scale
    // 0.5 a width of 1 becomes a radius of 1.3, drawn as 0.65.
    const double r = std::max(0.65, width * FScale) / FScale;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        Fill(Capsule(points[i], points[i + 1], r), colour);
}

TS16Sprite TDrawing::Render(int& rootX, int& rootY) const
{
    // The box starts at the root, so the root stays inside the sprite even when all paints lie to
    // one side.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const TPaint& p : FPaints) {
        double a, b, c, d;
        p.Shape.Bounds(a, b, c, d);
        x0 = std::min(x0, a - p.Grow);
        y0 = std::min(y0, b - p.Grow);
        x1 = std::max(x1, c + p.Grow);
        y1 = std::max(y1, d + p.Grow);
    }
    rootX = static_cast<int>(std::ceil(-x0)) + 1;
    rootY = static_cast<int>(std::ceil(-y0)) + 1;
    TS16Sprite sprite;
    sprite.SetWidth(static_cast<std::uint16_t>(rootX + static_cast<int>(std::ceil(x1)) + 2));
    sprite.SetHeight(static_cast<std::uint16_t>(rootY + static_cast<int>(std::ceil(y1)) + 2));
    for (int y = 0; y < sprite.Height; ++y)
        for (int x = 0; x < sprite.Width; ++x) {
            const TVec p{double(x - rootX), double(y - rootY)};
            bool painted = false;
            TRgb colour;
            for (const TPaint& paint : FPaints) {
                const double d = paint.Shape.Distance(p);
                if (d > paint.Grow)
                    continue;
                painted = true;
                colour = paint.Colour;
                if (paint.Shaded) {
                    // Brightness runs from 0.74 at the edge to 1 at the shape's full depth.
                    const double t = std::clamp(-d / paint.Shape.Depth(), 0.0, 1.0);
                    colour = Shade(colour, 0.74 + 0.26 * std::sqrt(t));
                }
            }
            if (painted)
                sprite.Pixels[std::size_t(y) * sprite.Width + x] = ToPixel(colour);
        }
    return sprite;
}

double TDrawing::OutlineWidth() const
{
    return std::max(1.1, 1.3 * FScale);
}

std::uint16_t TDrawing::ToPixel(TRgb c)
{
    auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    const std::uint16_t p = ColourTo565(channel(c.R) | (channel(c.G) << 8) | (channel(c.B) << 16));
    // A painted pixel must never come out as the transparent colour.
    return p ? p : 0x0841;
}
