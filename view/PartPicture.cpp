/*
 * Draws the sprite of the part under edit, enlarged, with its attachment-point crosses, and works
 * out which enlargements a sprite can have. Draw copies the sprite to a 16-bit bitmap, puts the
 * crosses on it at sprite size, enlarges that by resampling or by blocks, and then lays hollow
 * crosses, square, ring and initials over the 24-bit result. The sizing functions share PartPixels
 * with Draw, so they measure in the same device pixels that are drawn. The sprite copy and row
 * buffers are members that the next Draw overwrites, so one object serves one drawing at a time.
 */
#include "view/PartPicture.h"

#include "platform/Exception.h"
#include "view/CreaturePicture.h"
#include "view/SlotSheet.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Colours hold blue in the high byte and red in the low one, so 0xFFFF00 is blue plus green.
// Replicate splits a colour the same way.
constexpr std::uint32_t BodyCrossColour = 0xFFFF00; // cyan
constexpr std::uint32_t RootCrossColour = 0xFF00FF; // magenta
constexpr std::uint32_t NextCrossColour = 0x00FFFF; // yellow

// The body's points in the order their crosses are drawn.
constexpr TBodyLink BodyCrossOrder[BodyPointCount] = {HeadLink,    TailLink,     LeftLegLink,
                                                      LeftArmLink, RightLegLink, RightArmLink};

const TS16Sprite& CurrentSprite(const TAttManager& m)
{
    // The part under edit must have its sprite file loaded, because the pointer is followed
    // untested.
    const std::size_t part = m.CurrentPart;
    return m.SpriteFiles[part]->GetSprite(m.SpriteIndex[part]);
}

// The sprite copied into a 16-bit picture, black pixels too: nothing is
// transparent here.
void CopySprite(const TS16Sprite& sprite, TBitmap& bitmap)
{
    bitmap.SetPixelFormat(TPixelFormat::pf16bit);
    bitmap.SetSize(sprite.Width, sprite.Height);
    for (int y = 0; y < sprite.Height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < sprite.Width; ++x) {
            // A 5-5-5 sprite is converted because Replicate reads the pixels back as 5-6-5; other
            // sprites are copied as they stand.
            const std::uint16_t pixel = sprite.Is555 ? ColourTo565(static_cast<std::uint32_t>(sprite.GetPixel(x, y)))
                                                     : sprite.Pixels[static_cast<std::size_t>(y) * sprite.Width + x];
            // Low byte first, the order in which Replicate puts the two bytes together again.
            row[2 * x] = static_cast<std::uint8_t>(pixel);
            row[2 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
        }
    }
}

// A channel pulled toward the grid's channel by GridStrength.
std::uint8_t GridBlend(std::uint32_t channel, std::uint32_t grid)
{
    // The masks let callers pass a colour merely shifted down, with higher channels still in it.
    channel &= 0xFF;
    grid &= 0xFF;
    // The weights add up to 256 and the 128 rounds, so the result stays within 0 to 255. With
    // strength 64 and grid channel 128, 255 becomes 57280 >> 8 = 223 and 0 becomes 8320 >> 8 = 32.
    return static_cast<std::uint8_t>((channel * (256 - GridStrength) + grid * GridStrength + 128) >> 8);
}

} // namespace

std::vector<TCross> PartCrosses(const TAttManager& m)
{
    const std::size_t part = m.CurrentPart;
    // The points come from the slot this part is posed in now, so the crosses change with its
    // pose.
    const std::size_t slot = m.PartPose[part];
    std::vector<TCross> crosses;
    if (part == Body) {
        for (const TBodyLink link : BodyCrossOrder)
            crosses.push_back({m.BodyPoints[slot][link], BodyCrossColour});
    } else {
        crosses.push_back({m.PartPoints[part][slot][RootLink], RootCrossColour});
        crosses.push_back({m.PartPoints[part][slot][NextLink], NextCrossColour});
    }
    return crosses;
}

void TPartPicture::Draw(const TAttManager& manager, int magnification, const TFilterEntry& filter, TBitmap& picture,
                        const TPartMarks& marks, double ratio)
{
    // This check and CheckScaledSize both come before the first write, so a refused size leaves
    // picture and FSprite as they were.
    if (std::find(PartMagnifications.begin(), PartMagnifications.end(), magnification) == PartMagnifications.end())
        throw Exception("The part picture is not drawn at " + std::to_string(magnification) + " times its size");
    const TS16Sprite& sprite = CurrentSprite(manager);
    // Sizes from here on count in pixels, while magnification still decides on resampler, grid and
    // initials. At magnification 6 and ratio 1.5 a sprite pixel takes 9 picture pixels but gets no
    // grid, as 6 is below GridMagnification.
    const int pixels = PartPixels(magnification, ratio);
    const int width = pixels * sprite.Width, height = pixels * sprite.Height;
    CheckScaledSize(sprite.Width, sprite.Height, width, height);
    // Crosses drawn at the sprite's size and then replicated are the crosses
    // drawn after magnification, each of their pixels a block.
    CopySprite(sprite, FSprite);
    for (const TCross& cross : PartCrosses(manager))
        DrawPointCross(FSprite, cross.At.X, cross.At.Y, cross.Colour);
    // Must come before either way of enlarging: neither is told the target size, both rely on the
    // picture having it.
    SizeForResampler(picture, width, height);
    if (magnification == FilteredMagnification)
        FResampler.Resample(FSprite, picture, filter.Kernel, filter.Support);
    else
        Replicate(pixels, magnification >= GridMagnification, picture);
    // The marks go straight onto the enlarged picture, so a later one covers an earlier one:
    // square over hollow crosses, ring over square, initials over these.
    for (const TCross& cross : marks.Suggested)
        DrawHollowCross(picture, cross, pixels);
    if (marks.Keys)
        DrawSquare(picture, *marks.Keys, pixels);
    if (marks.Place)
        DrawRing(picture, *marks.Place, pixels);
    // Glyphs grow by whole steps, so the ratio is rounded, one at least: 1.25 gives scale 1 and
    // 1.5 gives 2.
    if (magnification >= InitialsMagnification && manager.CurrentPart == Body)
        DrawInitials(manager, picture, pixels, std::max(1, static_cast<int>(std::lround(ratio))));
}

void TPartPicture::DrawRing(TBitmap& picture, TAttPoint at, int magnification)
{
    // A circle through the blocks just beyond the cross's arms, two pixels thick.
    const double m = magnification;
    // The added half puts the centre in the middle of the block. With 8 pixels to a block, the
    // point (10, 10) has its centre at 84 and a radius of 22; the cross's arm ends at 104, and the
    // ring runs around 106.
    const double cx = (at.X + 0.5) * m, cy = (at.Y + 0.5) * m, radius = 2.5 * m + 2;
    // The box around the ring is cut to the picture. A point far outside leaves an empty range,
    // and nothing is drawn.
    const int left = static_cast<int>(std::max(0.0, std::floor(cx - radius - 2)));
    const int right = static_cast<int>(std::min(double(picture.Width()), std::ceil(cx + radius + 2)));
    const int top = static_cast<int>(std::max(0.0, std::floor(cy - radius - 2)));
    const int bottom = static_cast<int>(std::min(double(picture.Height()), std::ceil(cy + radius + 2)));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            // Distances are taken from pixel centres, and the band reaches one pixel to either
            // side of the radius.
            const double distance = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (distance >= radius - 1 && distance < radius + 1)
                picture.SetPixel(x, y, RingColour);
        }
}

void TPartPicture::DrawSquare(TBitmap& picture, TAttPoint at, int magnification)
{
    // A square outline as far out as the ring, two pixels thick: a ring and a
    // square on one cross stay apart at their corners.
    const std::int64_t m = magnification;
    // The ring's radius in whole pixels: 22 for blocks of 8, as there, but 9 against the ring's
    // 9.5 for blocks of 3.
    const std::int64_t half = (5 * m) / 2 + 2;
    const std::int64_t cx = at.X * m + m / 2, cy = at.Y * m + m / 2;
    const std::int64_t left = cx - half, right = cx + half, top = cy - half, bottom = cy + half;
    // Only the loop is clipped; the edge test uses the unclipped sides. A square running off the
    // picture is therefore left open there, not closed along the border.
    for (std::int64_t y = std::max<std::int64_t>(0, top); y <= std::min<std::int64_t>(picture.Height() - 1, bottom);
         ++y)
        for (std::int64_t x = std::max<std::int64_t>(0, left); x <= std::min<std::int64_t>(picture.Width() - 1, right);
             ++x) {
            const bool edge = x <= left + 1 || x >= right - 1 || y <= top + 1 || y >= bottom - 1;
            if (edge)
                picture.SetPixel(static_cast<int>(x), static_cast<int>(y), KeysMarkColour);
        }
}

void TPartPicture::DrawHollowCross(TBitmap& picture, const TCross& cross, int magnification)
{
    // The outline just outside the blocks a cross at the point would fill, so
    // the sprite and any real cross under it stay visible inside; thicker on
    // large blocks, where one pixel is easily lost.
    const std::int64_t m = magnification, t = m >= 6 ? 2 : 1;
    const std::int64_t x = cross.At.X, y = cross.At.Y;
    struct TBox {
        std::int64_t Left, Top, Right, Bottom; // right and bottom exclusive
        bool Holds(std::int64_t px, std::int64_t py, std::int64_t grow) const
        {
            return px >= Left - grow && px < Right + grow && py >= Top - grow && py < Bottom + grow;
        }
    };
    // The cross is two bars of five blocks by one. With blocks of 8 and the point (10, 10), across
    // covers 64 to 104 by 80 to 88, and down the same with the axes exchanged.
    const TBox across{(x - 2) * m, y * m, (x + 3) * m, (y + 1) * m};
    const TBox down{x * m, (y - 2) * m, (x + 1) * m, (y + 3) * m};
    // The horizontal bar reaches farthest sideways and the vertical one farthest up and down, so
    // their ends bound both.
    const std::int64_t left = std::max<std::int64_t>(0, across.Left - t);
    const std::int64_t right = std::min<std::int64_t>(picture.Width(), across.Right + t);
    const std::int64_t top = std::max<std::int64_t>(0, down.Top - t);
    const std::int64_t bottom = std::min<std::int64_t>(picture.Height(), down.Bottom + t);
    for (std::int64_t py = top; py < bottom; ++py)
        for (std::int64_t px = left; px < right; ++px) {
            // Leaving out both bars, not just the one being outlined, keeps the outline of one
            // from cutting through the other where they meet.
            const bool inside = across.Holds(px, py, 0) || down.Holds(px, py, 0);
            if (!inside && (across.Holds(px, py, t) || down.Holds(px, py, t)))
                picture.SetPixel(static_cast<int>(px), static_cast<int>(py), cross.Colour);
        }
}

std::vector<TCross> SuggestedCrosses(int part, const std::vector<TAttPoint>& points)
{
    std::vector<TCross> crosses;
    // The position in points picks the colour, so for parts other than the body the root link must
    // come first.
    for (std::size_t i = 0; i < points.size(); ++i)
        crosses.push_back({points[i], part == Body ? BodyCrossColour : i == 0 ? RootCrossColour : NextCrossColour});
    return crosses;
}

void TPartPicture::DrawInitials(const TAttManager& manager, TBitmap& picture, int magnification, int textScale)
{
    const auto& row = manager.BodyPoints[manager.PartPose[Body]];
    for (int link = 0; link < BodyPointCount; ++link) {
        const TAttPoint at = row[static_cast<std::size_t>(link)];
        // Right of the cross's arm and above its middle, outlined in black so
        // that it reads on any colour.
        const int k = textScale;
        // The arm ends with block X + 2, so the label starts one block later. With blocks of 8 and
        // scale 1, the point (10, 10) puts the label at (104, 76).
        const std::int64_t x = (std::int64_t{at.X} + 3) * magnification, y = std::int64_t{at.Y} * magnification - 4 * k;
        // Labels well outside the picture are dropped before a bitmap is made for them; one partly
        // outside is clipped pixel by pixel below.
        if (x < -16 * k || y < -8 * k || x >= picture.Width() || y >= picture.Height())
            continue;
        const std::string text = BodyPointInitials[static_cast<std::size_t>(link)];
        // The extra two columns and rows of text pixels leave room for the outline. The text
        // starts at k because DrawSheetText does not guard against negative coordinates.
        TBitmap label((static_cast<int>(text.size()) * SheetGlyphAdvance + 2) * k, 9 * k, TPixelFormat::pf24bit);
        // This near-black marks untouched pixels. It has to differ from the outline's pure black,
        // or the copy below could not tell outline from background.
        label.Fill(0x010101);
        DrawSheetText(label, k, k, text, 0, k);
        // Eight shifted black copies make the outline. They must come before the coloured text,
        // which they would otherwise cover.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy)
                    DrawSheetText(label, k + dx * k, k + dy * k, text, 0, k);
        DrawSheetText(label, k, k, text, BodyCrossColour, k);
        for (int ly = 0; ly < label.Height(); ++ly)
            for (int lx = 0; lx < label.Width(); ++lx) {
                const std::int64_t px = x + lx, py = y + ly;
                const std::uint32_t c = label.GetPixel(lx, ly);
                if (c != 0x010101 && px >= 0 && py >= 0 && px < picture.Width() && py < picture.Height())
                    picture.SetPixel(static_cast<int>(px), static_cast<int>(py), c);
            }
    }
}

void TPartPicture::Replicate(int pixels, bool grid, TBitmap& picture)
{
    // The picture must already be 24-bit and exactly m times the sprite's size, since whole rows
    // are copied into it without a check.
    const int m = pixels;
    // Each sprite row becomes one picture row (and its grid row), which is then
    // copied down the block.
    FRow.resize(static_cast<std::size_t>(FSprite.Width()) * static_cast<std::size_t>(m) * 3);
    FGridRow.resize(FRow.size());
    for (int sy = 0; sy < FSprite.Height(); ++sy) {
        const std::uint8_t* src = FSprite.ScanLine(sy);
        std::uint8_t* row = FRow.data();
        std::uint8_t* gridRow = FGridRow.data();
        for (int sx = 0; sx < FSprite.Width(); ++sx) {
            const std::uint32_t c = ColourFrom565(static_cast<std::uint16_t>(src[2 * sx] | (src[2 * sx + 1] << 8)));
            // 24-bit rows store blue first.
            const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                         static_cast<std::uint8_t>(c)};
            const std::uint8_t lined[3] = {GridBlend(bgr[0], GridColour >> 16), GridBlend(bgr[1], GridColour >> 8),
                                           GridBlend(bgr[2], GridColour)};
            for (int i = 0; i < m; ++i, row += 3, gridRow += 3) {
                // The first column of a block carries the grid line, so the line lies inside the
                // block and adds no width.
                const std::uint8_t* inBlock = grid && i == 0 ? lined : bgr;
                std::copy(inBlock, inBlock + 3, row);
                std::copy(lined, lined + 3, gridRow);
            }
        }
        for (int i = 0; i < m; ++i) {
            // The first row of a block is the horizontal line. With blocks of 8, 15 of the 64
            // pixels are tinted and 49 keep the sprite's colour.
            const std::vector<std::uint8_t>& from = grid && i == 0 ? FGridRow : FRow;
            std::copy(from.begin(), from.end(), picture.ScanLine(sy * m + i));
        }
    }
}

int FittingMagnification(int current, int width, int height, double ratio)
{
    // The table ascends, so the last entry that passes is the largest. The starting value is
    // returned even when it is over the budget itself.
    int best = FilteredMagnification;
    for (int m : PartMagnifications)
        if (m <= current && MagnificationFits(width, height, m, ratio))
            best = m;
    return best;
}

int LargestMagnificationIn(int boxWidth, int boxHeight, int width, int height, double ratio)
{
    // The box in device pixels, as the picture is drawn.
    const double deviceWidth = boxWidth * ratio, deviceHeight = boxHeight * ratio;
    int best = FilteredMagnification;
    for (int m : PartMagnifications) {
        // Compared in device pixels. A 100 x 80 sprite in a 500 x 400 box at ratio 1.5 has 750 x
        // 600 to fill: magnification 4 takes 600 x 480 and fits, 6 would need 900 across. The
        // answer is 4 if the budget allows it.
        const std::int64_t pixels = PartPixels(m, ratio);
        if (double(width * pixels) <= deviceWidth && double(height * pixels) <= deviceHeight &&
            MagnificationFits(width, height, m, ratio))
            best = m;
    }
    return best;
}

int PartPixels(int magnification, double ratio)
{
    // Halves round up: magnification 2 at ratio 1.25 is 2.5 and gives 3 pixels.
    return std::max(1, static_cast<int>(std::lround(magnification * ratio)));
}

bool MagnificationFits(int width, int height, int magnification, double ratio)
{
    const std::int64_t pixels = PartPixels(magnification, ratio);
    // The first factor is 64-bit, which carries the whole product into 64 bits; large sprites
    // could overflow an int here.
    return std::int64_t{width} * pixels * std::int64_t{height} * pixels <= MaxScaledPixels;
}

int SteppedMagnification(int current, int steps, int width, int height, double ratio)
{
    const auto at = std::find(PartMagnifications.begin(), PartMagnifications.end(), current);
    if (at == PartMagnifications.end() || steps == 0)
        return current;
    const int direction = steps > 0 ? 1 : -1;
    int result = current;
    int left = steps * direction;
    for (auto i = at - PartMagnifications.begin() + direction;
         left > 0 && i >= 0 && i < static_cast<std::ptrdiff_t>(PartMagnifications.size()); i += direction) {
        const int candidate = PartMagnifications[static_cast<std::size_t>(i)];
        // An entry over the budget is passed over without using up a step.
        if (!MagnificationFits(width, height, candidate, ratio))
            continue;
        result = candidate;
        --left;
    }
    // Steps are taken in full or not at all: two steps up from 12 find only 16 and return 12,
    // while two down from 4 give 2.
    return left == 0 ? result : current;
}
