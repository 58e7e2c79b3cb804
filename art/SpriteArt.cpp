/*
 * Turns a sprite into the measurements that comparisons read: its drawn pixels, a softened copy of
 * its colours, the points of its outline, and its centre, main axis and spread. The constructor
 * makes all of these, the later steps reading the pixels and grid filled by the first. The signed
 * distance to the outline is built apart, once, at the first PrepareOutlineDistance, by a distance
 * transform over rows and then columns. DistanceToDrawing does without that field and goes through
 * the pixels.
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
            if (p == 0)
                continue;
            const std::int32_t c = sprite.GetPixel(x, y);
            const TPixel pixel{x, y, float(c & 0xFF) / 255, float((c >> 8) & 0xFF) / 255, float((c >> 16) & 0xFF) / 255,
                               {}};
            FDrawn[std::size_t(y) * FWidth + x] = 1;
            FPixels.push_back(pixel);
            // Alpha is 1 on drawn cells and 0 elsewhere, so softening weights a colour by how much
            // drawing lies around it, and dividing by A gives the colour back. A lone pixel ends
            // with A = 0.25 and a quarter of its R, G and B.
            FGrid[std::size_t(y + Pad) * FGridWidth + x + Pad] = {pixel.R, pixel.G, pixel.B, 1};
            sx += x;
            sy += y;
        }
    if (FPixels.empty())
        return;
    MakeOutline();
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
    // add accumulates, so the grid is zeroed before the second pass, which reads only row.
    std::fill(FGrid.begin(), FGrid.end(), TSample{0, 0, 0, 0});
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
    // Rounding can bring mean - diff just below 0 for a straight line of pixels, and its root
    // would be NaN.
    const double along = mean + diff, across = std::max(0.0, mean - diff);
    // The halved angle stays within 90 degrees of +X, so the axis is a line and does not tell
    // which end is which. Pixels (0, 0), (1, 1) and (2, 2) give xx = yy = xy = 2/3: 45 degrees,
    // along 4/3, across 0.
    const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
    FAxis = {std::cos(angle), std::sin(angle)};
    FSpreadAlong = std::sqrt(along);
    FSpreadAcross = std::sqrt(across);
}

namespace {

// The squared distance along one line to the nearest place whose f is 0, for
// f 0 or "far" (the lower envelope of parabolas, exact in whole pixels).
void SquaredDistances(const std::vector<float>& f, std::vector<float>& d, std::vector<int>& v, std::vector<float>& z)
{
    const int n = int(f.size());
    constexpr float Far = 1e20f;
    int k = 0;
    v[0] = 0;
    z[0] = -Far;
    z[1] = Far;
    for (int q = 1; q < n; ++q) {
        // s is where the parabola of q starts to lie below that of v[k]. With zeros at 0 and 4, s
        // = 16 / 8 = 2: cells up to 2 measure to 0, later ones to 4.
        float s = ((f[std::size_t(q)] + float(q) * float(q)) -
                   (f[std::size_t(v[std::size_t(k)])] + float(v[std::size_t(k)]) * float(v[std::size_t(k)]))) /
                  float(2 * q - 2 * v[std::size_t(k)]);
        // The last parabola goes when the new one already undercuts it where its stretch begins.
        // Crossings stay far within 1e20 for cells near 1e12, so z[0] stops the loop before k
        // drops below 0.
        while (s <= z[std::size_t(k)]) {
            --k;
            s = ((f[std::size_t(q)] + float(q) * float(q)) -
                 (f[std::size_t(v[std::size_t(k)])] + float(v[std::size_t(k)]) * float(v[std::size_t(k)]))) /
                float(2 * q - 2 * v[std::size_t(k)]);
        }
        ++k;
        v[std::size_t(k)] = q;
        z[std::size_t(k)] = s;
        z[std::size_t(k) + 1] = Far;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[std::size_t(k) + 1] < float(q))
            ++k;
        const float dq = float(q - v[std::size_t(k)]);
        d[std::size_t(q)] = dq * dq + f[std::size_t(v[std::size_t(k)])];
    }
}

// The distance from every cell to the nearest cell where on is set, by rows
// and then columns.
std::vector<float> DistanceTo(const std::vector<std::uint8_t>& on, int width, int height)
{
    constexpr float Far = 1e12f;
    std::vector<float> grid(on.size());
    for (std::size_t i = 0; i < on.size(); ++i)
        grid[i] = on[i] ? 0 : Far;
    const auto n = static_cast<std::size_t>(std::max(width, height));
    // Both passes share v and z, sized for the longer side, with one more z for the end mark.
    // SquaredDistances takes the line's length from f, hence the resizing.
    std::vector<float> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    f.resize(std::size_t(width));
    d.resize(std::size_t(width));
    for (int y = 0; y < height; ++y) {
        std::copy_n(grid.begin() + std::ptrdiff_t(y) * width, width, f.begin());
        SquaredDistances(f, d, v, z);
        std::copy_n(d.begin(), width, grid.begin() + std::ptrdiff_t(y) * width);
    }
    f.resize(std::size_t(height));
    d.resize(std::size_t(height));
    // The row pass left squares, so this pass adds its own and takes the root last: a nearest cell
    // 3 across and 4 down gives 9, then 9 + 16 = 25, then 5.
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            f[std::size_t(y)] = grid[std::size_t(y) * width + x];
        SquaredDistances(f, d, v, z);
        for (int y = 0; y < height; ++y)
            grid[std::size_t(y) * width + x] = std::sqrt(d[std::size_t(y)]);
    }
    return grid;
}

} // namespace

// Pixel centres have whole coordinates, so a side lies half a pixel away. Each side facing
// background gives one point: a lone pixel gives four, two side by side six.
void TSpriteArt::MakeOutline()
{
    for (const TPixel& p : FPixels) {
        if (!Drawn(p.X - 1, p.Y))
            FOutline.push_back({p.X - 0.5, double(p.Y)});
        if (!Drawn(p.X + 1, p.Y))
            FOutline.push_back({p.X + 0.5, double(p.Y)});
        if (!Drawn(p.X, p.Y - 1))
            FOutline.push_back({double(p.X), p.Y - 0.5});
        if (!Drawn(p.X, p.Y + 1))
            FOutline.push_back({double(p.X), p.Y + 0.5});
    }
}

void TSpriteArt::PrepareOutlineDistance() const
{
    // Threads that arrive together wait for a single build, and later calls find it done.
    std::call_once(FField->Made, [this] {
        if (FPixels.empty())
            return;
        // A pixel centre inside lies half a pixel within the edge of the nearest
        // pixel outside, and one outside half a pixel beyond the nearest drawn one.
        TOutlineField& field = *FField;
        const int width = FWidth + 2 * DistancePad, height = FHeight + 2 * DistancePad;
        std::vector<std::uint8_t> drawn(std::size_t(width) * height, 0);
        for (const TPixel& p : FPixels)
            drawn[std::size_t(p.Y + DistancePad) * width + p.X + DistancePad] = 1;
        std::vector<std::uint8_t> empty(drawn.size());
        for (std::size_t i = 0; i < drawn.size(); ++i)
            empty[i] = !drawn[i];
        const std::vector<float> toDrawn = DistanceTo(drawn, width, height);
        const std::vector<float> toEmpty = DistanceTo(empty, width, height);
        field.Distance.resize(drawn.size());
        // Pixels on either side of an edge get -0.5 and 0.5, so the edge itself is 0. The next
        // pixel in gets 0.5 - 2 = -1.5, just deep enough for InsideDepth in the fit.
        for (std::size_t i = 0; i < drawn.size(); ++i)
            field.Distance[i] = std::min(OutlineReach, drawn[i] ? 0.5f - toEmpty[i] : toDrawn[i] - 0.5f);
        field.Width = width;
        field.Height = height;
    });
}

double TSpriteArt::DistanceToDrawing(double x, double y) const
{
    // Measured to pixel centres, so never negative inside a drawing; without pixels it stays
    // infinite.
    double best = std::numeric_limits<double>::infinity();
    for (const TPixel& p : FPixels)
        best = std::min(best, (p.X - x) * (p.X - x) + (p.Y - y) * (p.Y - y));
    return std::sqrt(best);
}
