/*
 * Lines up pictures of different sizes on one shared pixel, their anchor, and draws them on a
 * common canvas. LayOutFrames finds the canvas size and each picture's top-left corner; a strip
 * then goes through EmptyStrip and PlaceFrame, while DrawOnionSkins makes its own layout, draws
 * the tinted neighbours and covers them with the current picture. The pixel loops rely on the
 * layout having been made from the same sizes and anchors as the pictures drawn. Colours travel as
 * numbers with red in the low byte, but 24-bit rows store blue first.
 */
#include "view/Animation.h"

#include "platform/Exception.h"
#include "view/CreaturePicture.h"
#include "view/Zoom.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

// Shift 0 is red, 8 green and 16 blue: from 0x4848FF they give 0xFF, 0x48 and 0x48.
std::uint8_t Channel(std::uint32_t colour, int shift)
{
    return static_cast<std::uint8_t>((colour >> shift) & 0xFF);
}

// 0 to 255, by the channels' weights in the eye.
int Lightness(std::uint32_t colour)
{
    // The weights add up to 256, so the shift brings white back to exactly 255. Very dark colours
    // can round to 0: a blue of 8 gives 232 >> 8.
    return (77 * Channel(colour, 0) + 150 * Channel(colour, 8) + 29 * Channel(colour, 16)) >> 8;
}

// The box a picture covers once its anchor sits on the origin.
struct TBox {
    int Left, Top, Right, Bottom;
};

TBox BoxOf(int width, int height, TAttPoint anchor)
{
    // Right and Bottom are exclusive. A picture 10 wide with its anchor at 3 covers -3 up to, but
    // not including, 7.
    return {-anchor.X, -anchor.Y, width - anchor.X, height - anchor.Y};
}

// A 24-bit row's pixel in colour form, and back.
std::uint32_t Get24(const std::uint8_t* row, int x)
{
    return row[3 * x + 2] | (row[3 * x + 1] << 8) | (static_cast<std::uint32_t>(row[3 * x]) << 16);
}

void Put24(std::uint8_t* row, int x, std::uint32_t colour)
{
    row[3 * x] = Channel(colour, 16);
    row[3 * x + 1] = Channel(colour, 8);
    row[3 * x + 2] = Channel(colour, 0);
}

// Draws the skin of frame onto the 24-bit canvas, its anchor at origin, keeping
// the brighter channel where a skin is already drawn.
void DrawSkin(const TAnimationFrame& frame, std::uint32_t tint, TAttPoint origin, TBitmap& canvas)
{
    const TBitmap& picture = frame.Picture;
    const int left = origin.X - frame.Anchor.X, top = origin.Y - frame.Anchor.Y;
    const bool wide = picture.PixelFormat() == TPixelFormat::pf24bit;
    // The skin depends on the pixel's lightness alone: one entry a lightness.
    std::array<std::uint32_t, 256> skins{};
    // A grey with three equal channels has that same value as its lightness, so entry 100 is made
    // from 0x646464. Entry 0 stays unused.
    for (std::uint32_t lightness = 1; lightness < 256; ++lightness)
        skins[lightness] = OnionColour(lightness * 0x010101, tint);
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = canvas.ScanLine(top + y);
        const std::uint8_t* from = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t colour = wide ? Get24(from, x) : picture.GetPixel(x, y);
            // Black is background and must leave alone what the other skin has drawn there.
            if (colour == 0)
                continue;
            // A drawn pixel can have lightness 0 without being black; raising it to 1 keeps it
            // visible in the skin.
            const std::uint32_t skin = skins[std::max(1, Lightness(colour))];
            std::uint8_t* to = row + 3 * (left + x);
            // B, G, R bytes against the skin's channels.
            to[0] = std::max(to[0], Channel(skin, 16));
            to[1] = std::max(to[1], Channel(skin, 8));
            to[2] = std::max(to[2], Channel(skin, 0));
        }
    }
}

} // namespace

TAttPoint CreatureAnchor(const TAttManager& manager, int percent)
{
    const TAttPoint body = manager.PartPos[Body];
    if (percent == FullSizePercent)
        return body;
    return {ZoomedSize(body.X, percent), ZoomedSize(body.Y, percent)};
}

TAttPoint PartAnchor(const TAttManager& manager, int part, int slot, int magnification)
{
    if (part == Body)
        return {0, 0};
    // A root link at (5, 7) magnified 3 times lies at (15, 21), the top-left of its enlarged
    // pixel.
    const TAttPoint root = manager.PartPoints[static_cast<std::size_t>(part)][static_cast<std::size_t>(slot)][RootLink];
    return {root.X * magnification, root.Y * magnification};
}

TFrameExtent CreatureExtent(const TAttManager& manager, int percent)
{
    const TBitmap& composite = *manager.Composite;
    if (percent == FullSizePercent)
        return {composite.Width(), composite.Height(), CreatureAnchor(manager, percent)};
    // Uses the same ZoomedSize as TCreaturePicture::Draw, so the extent matches the picture drawn
    // later. If the two differed, frames would no longer fit the places laid out for them.
    return {ZoomedSize(composite.Width(), percent), ZoomedSize(composite.Height(), percent),
            CreatureAnchor(manager, percent)};
}

TFrameLayout LayOutFrames(const std::vector<TFrameExtent>& frames)
{
    TFrameLayout layout;
    // Without frames the limits below would keep their starting values, and subtracting them would
    // overflow.
    if (frames.empty())
        return layout;
    // Starts inside out, so the first frame's box replaces all four sides.
    TBox all{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const TFrameExtent& frame : frames) {
        const TBox box = BoxOf(frame.Width, frame.Height, frame.Anchor);
        all = {std::min(all.Left, box.Left), std::min(all.Top, box.Top), std::max(all.Right, box.Right),
               std::max(all.Bottom, box.Bottom)};
    }
    layout.Width = all.Right - all.Left;
    layout.Height = all.Bottom - all.Top;
    // Frames 10 and 8 wide with anchors at 3 and 5 cover -3 to 7 and -5 to 3. The canvas is 12
    // wide, the frames start at 2 and 0, and both anchors land on 5.
    for (const TFrameExtent& frame : frames)
        layout.At.push_back({-all.Left - frame.Anchor.X, -all.Top - frame.Anchor.Y});
    return layout;
}

TBitmap EmptyStrip(const TFrameLayout& layout)
{
    // Counted in 64 bits because the product may not fit an int. The second test below guards the
    // cast to int even when a small height keeps the pixel count low.
    const std::int64_t width = std::int64_t{layout.Width} * static_cast<std::int64_t>(layout.At.size());
    if (width * layout.Height > MaxStripPixels || width > INT_MAX)
        throw Exception("A strip of " + std::to_string(layout.At.size()) + " frames of " +
                        std::to_string(layout.Width) + " x " + std::to_string(layout.Height) +
                        " pixels is larger than a strip may be (" + std::to_string(MaxStripPixels) +
                        " pixels): write fewer frames, a smaller zoom or an animated file");
    TBitmap strip(static_cast<int>(width), layout.Height, TPixelFormat::pf24bit);
    // PlaceFrame fills only each picture's own rectangle, so the rest of a cell keeps this black.
    strip.Fill(0);
    return strip;
}

void PlaceFrame(const TBitmap& picture, const TFrameLayout& layout, std::size_t index, TBitmap& canvas, bool inStrip)
{
    // With cells 40 wide, frame 2 at X 5 starts at 85.
    const int left = layout.At[index].X + (inStrip ? static_cast<int>(index) * layout.Width : 0);
    const int top = layout.At[index].Y;
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = canvas.ScanLine(top + y);
        if (picture.PixelFormat() == TPixelFormat::pf24bit) {
            // Both rows hold the same three bytes a pixel, so they are copied whole, black
            // included.
            std::copy_n(picture.ScanLine(y), 3 * picture.Width(), row + 3 * left);
            continue;
        }
        for (int x = 0; x < picture.Width(); ++x)
            Put24(row, left + x, picture.GetPixel(x, y));
    }
}

std::uint32_t OnionColour(std::uint32_t colour, std::uint32_t tint)
{
    if (colour == 0)
        return 0;
    const int lightness = Lightness(colour);
    // A quarter of the tint at the darkest, so a black outline still shows.
    const int shade = 64 + lightness * 191 / 255;
    std::uint32_t skin = 0;
    // For a tint channel of 255, white gives 255 * 112 / 256 = 111 and the darkest pixel 64 * 112
    // / 256 = 28.
    for (int shift = 0; shift <= 16; shift += 8)
        skin |= static_cast<std::uint32_t>(Channel(tint, shift) * shade / 255 * OnionStrength / 256) << shift;
    return skin;
}

TAttPoint DrawOnionSkins(const TAnimationFrame& current, const TAnimationFrame* before, const TAnimationFrame* after,
                         TBitmap& picture)
{
    // The current frame goes first, so At[0] is its place whichever skins are missing.
    std::vector<TFrameExtent> extents{{current.Picture.Width(), current.Picture.Height(), current.Anchor}};
    for (const TAnimationFrame* skin : {before, after})
        if (skin)
            extents.push_back({skin->Picture.Width(), skin->Picture.Height(), skin->Anchor});
    const TFrameLayout layout = LayOutFrames(extents);
    // Adding a frame's anchor to its top-left gives the same canvas pixel for every frame, so both
    // skins can use this origin.
    const TAttPoint origin{layout.At[0].X + current.Anchor.X, layout.At[0].Y + current.Anchor.Y};

    SizeForResampler(picture, layout.Width, layout.Height);
    // DrawSkin keeps the brighter channel, so leftovers of an earlier picture would shine through
    // without this.
    picture.Fill(0);
    if (before)
        DrawSkin(*before, OnionBeforeColour, origin, picture);
    if (after)
        DrawSkin(*after, OnionAfterColour, origin, picture);
    // DrawSkin writes three bytes a pixel, so the canvas narrows only after the skins are drawn.
    // It must happen before the copy below, which needs both pictures in one format.
    if (current.Picture.PixelFormat() == TPixelFormat::pf16bit)
        picture.SetPixelFormat(TPixelFormat::pf16bit);

    // The current picture on top, byte for byte, its black left transparent.
    const TBitmap& top = current.Picture;
    const int bytes = top.BytesPerPixel();
    const TAttPoint at = layout.At[0];
    for (int y = 0; y < top.Height(); ++y) {
        const std::uint8_t* from = top.ScanLine(y);
        std::uint8_t* to = picture.ScanLine(at.Y + y) + bytes * at.X;
        for (int x = 0; x < top.Width(); ++x, from += bytes, to += bytes)
            if (std::any_of(from, from + bytes, [](std::uint8_t b) { return b != 0; }))
                std::copy_n(from, bytes, to);
    }
    return at;
}
