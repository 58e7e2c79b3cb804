/*
 * Turns a sprite into the form the fit reads, all in the constructor: the list of drawn pixels, a
 * softened grid, and the drawing's centre, axis and spreads. The order matters: the grid is filled
 * before it is softened, softened before each pixel copies its Soft value, and the centre is known
 * before the spread is measured. Nothing changes after construction.
 */
#include "art/SpriteArt.h"

#include <algorithm>
#include <limits>

TSpriteArt::TSpriteArt(const TS16Sprite& sprite)
    : FWidth(sprite.Width), FHeight(sprite.Height), FDrawn(std::size_t(sprite.Width) * sprite.Height),
      FGridWidth(sprite.Width + 2 * Pad), FGridHeight(sprite.Height + 2 * Pad),
      FGrid(std::size_t(FGridWidth) * FGridHeight, TSample{0, 0, 0, 0})
{
    double sx = 0, sy = 0;
    for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x) {
            const std::uint16_t p = sprite.Pixels[std::size_t(y) * FWidth + x];
            // The raw pixel value decides what is transparent, before any conversion to colour.
            if (p == 0)
                continue;
            const std::int32_t c = sprite.GetPixel(x, y);
            const TPixel pixel{x, y, float(c & 0xFF) / 255, float((c >> 8) & 0xFF) / 255, float((c >> 16) & 0xFF) / 255,
                               {}};
            FDrawn[std::size_t(y) * FWidth + x] = 1;
            FPixels.push_back(pixel);
            FGrid[std::size_t(y + Pad) * FGridWidth + x + Pad] = {pixel.R, pixel.G, pixel.B, 1};
            sx += x;
            sy += y;
        }
    // Avoids dividing by zero below; the centre stays (0, 0), the axis (1, 0) and both spreads 0.
    if (FPixels.empty())
        return;
    // Softened by 1 2 1 across and down; the border leaves room for it.
    std::vector<TSample> row(FGrid.size(), TSample{0, 0, 0, 0});
    auto add = [](TSample& to, const TSample& from, float w) {
        to.R += w * from.R;
        to.G += w * from.G;
        to.B += w * from.B;
        to.A += w * from.A;
    };
    for (int y = 0; y < FGridHeight; ++y)
        for (int x = 1; x + 1 < FGridWidth; ++x) {
            const std::size_t at = std::size_t(y) * FGridWidth + x;
            add(row[at], FGrid[at - 1], 0.25f);
            add(row[at], FGrid[at], 0.5f);
            add(row[at], FGrid[at + 1], 0.25f);
        }
    // The add helper accumulates, so the unsoftened values must go before the second pass writes
    // here.
    std::fill(FGrid.begin(), FGrid.end(), TSample{0, 0, 0, 0});
    // After both passes a lone pixel keeps 0.25 of its coverage, gives 0.125 to each side
    // neighbour and 0.0625 to each diagonal one.
    for (int y = 1; y + 1 < FGridHeight; ++y)
        for (int x = 0; x < FGridWidth; ++x) {
            const std::size_t at = std::size_t(y) * FGridWidth + x;
            add(FGrid[at], row[at - FGridWidth], 0.25f);
            add(FGrid[at], row[at], 0.5f);
            add(FGrid[at], row[at + FGridWidth], 0.25f);
        }
    for (TPixel& p : FPixels)
        p.Soft = FGrid[std::size_t(p.Y + Pad) * FGridWidth + p.X + Pad];
    const double n = double(FPixels.size());
    FCentre = {sx / n, sy / n};
    double xx = 0, xy = 0, yy = 0;
    for (const TPixel& p : FPixels) {
        const double dx = p.X - FCentre.X, dy = p.Y - FCentre.Y;
        xx += dx * dx;
        xy += dx * dy;
        yy += dy * dy;
    }
    xx /= n;
    xy /= n;
    yy /= n;
    // The eigenvectors of the spread: the larger eigenvalue's is the axis.
    const double mean = (xx + yy) / 2, diff = std::sqrt((xx - yy) * (xx - yy) / 4 + xy * xy);
    // Rounding can push the smaller eigenvalue just below zero for a straight line, and its root
    // would then not be a number.
    const double along = mean + diff, across = std::max(0.0, mean - diff);
    // Pixels (0, 0), (1, 1) and (2, 2) give xx = yy = xy = 2/3, so the angle is half of 90, 45
    // degrees.
    const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
    FAxis = {std::cos(angle), std::sin(angle)};
    FSpreadAlong = std::sqrt(along);
    FSpreadAcross = std::sqrt(across);
}

double TSpriteArt::DistanceToDrawing(double x, double y) const
{
    // Squared distances are compared, so only one root is taken at the end.
    double best = std::numeric_limits<double>::infinity();
    for (const TPixel& p : FPixels)
        best = std::min(best, (p.X - x) * (p.X - x) + (p.Y - y) * (p.Y - y));
    return std::sqrt(best);
}
