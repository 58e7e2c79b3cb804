/*
 * Lines up pictures of different sizes on one fixed point, the anchor, and draws them as onion
 * skins, strips or frames of equal size. Sizes and anchors are gathered first, turned into boxes
 * around the anchor, and joined into one canvas on which each picture gets its place. The boxes
 * are kept in 64 bits and are checked or cut before they become pixel positions. TSequenceFrames
 * composes each pose once to lay the frames out and again to draw it, so the manager's settings
 * have to stay the same in between. It leaves the manager in the last pose composed; a
 * TComposedAside around it puts the earlier state back.
 */
#include "view/Animation.h"

#include "platform/Exception.h"
#include "view/CreaturePicture.h"
#include "view/Zoom.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace {

// The colour form holds red in the lowest byte, green at shift 8 and blue at shift 16: 0x4848FF is
// red 255, green 72, blue 72.
std::uint8_t Channel(std::uint32_t colour, int shift)
{
    return static_cast<std::uint8_t>((colour >> shift) & 0xFF);
}

// 0 to 255, by the channels' weights in the eye.
int Lightness(std::uint32_t colour)
{
    // The weights add up to 256, so white gives exactly 255 and a grey gives its own value. A dark
    // colour can still round down to 0: blue 8 alone gives 232 >> 8 = 0.
    return (77 * Channel(colour, 0) + 150 * Channel(colour, 8) + 29 * Channel(colour, 16)) >> 8;
}

// The box a picture covers once its anchor sits on the origin, in 64 bits:
// anchors come from points in files and may lie anywhere in 32 bits.
struct TBox {
    // Right and Bottom lie one past the last pixel, so Right - Left is the width.
    std::int64_t Left, Top, Right, Bottom;
};

// A picture of 40 x 30 with its anchor at (10, 5) covers -10 to 30 across and -5 to 25 down.
TBox BoxOf(int width, int height, TAttPoint anchor)
{
    return {-std::int64_t{anchor.X}, -std::int64_t{anchor.Y}, std::int64_t{width} - anchor.X,
            std::int64_t{height} - anchor.Y};
}

// The result also covers the gap between the two boxes, and an empty box would still stretch it,
// so a box that may be empty has to be tested first.
TBox Union(const TBox& a, const TBox& b)
{
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// Boxes that do not meet give a box with Left >= Right or Top >= Bottom: 0 to 10 and 20 to 30 give
// Left 20 and Right 10. The callers test for that before they use the result.
TBox Intersection(const TBox& a, const TBox& b)
{
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

std::int32_t Clamped(std::int64_t value)
{
    // A plain cast could wrap a point far to the right round to the far left.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// A pixel in colour form into a 24-bit row.
void Put24(std::uint8_t* row, int x, std::uint32_t colour)
{
    // A 24-bit row holds blue, green, red, the reverse of the colour form's order.
    row[3 * x] = Channel(colour, 16);
    row[3 * x + 1] = Channel(colour, 8);
    row[3 * x + 2] = Channel(colour, 0);
}

// Draws the skin of frame onto the 24-bit canvas, its anchor at origin, keeping
// the brighter channel where a skin is already drawn; what lies beyond the
// canvas is cut.
void DrawSkin(const TAnimationFrame& frame, std::uint32_t tint, TAttPoint origin, TBitmap& canvas)
{
    const TBitmap& picture = frame.Picture;
    // Placing the anchor on origin puts the top-left corner here, perhaps far off the canvas. It
    // stays in 64 bits until the cut below has brought it within the canvas.
    const std::int64_t left = std::int64_t{origin.X} - frame.Anchor.X, top = std::int64_t{origin.Y} - frame.Anchor.Y;
    const TBox on = Intersection({left, top, left + picture.Width(), top + picture.Height()},
                                 {0, 0, canvas.Width(), canvas.Height()});
    if (on.Left >= on.Right || on.Top >= on.Bottom)
        return;
    // The skin depends on the pixel's lightness alone: one entry a lightness,
    // as B, G, R bytes.
    std::array<std::array<std::uint8_t, 3>, 256> skins{};
    // Entry 0 stays black, which changes nothing on the canvas when the brighter channel is kept.
    // lightness * 0x010101 is the grey of that lightness, so its skin is that of every colour
    // equally light.
    for (std::uint32_t lightness = 1; lightness < 256; ++lightness) {
        const std::uint32_t skin = OnionColour(lightness * 0x010101, tint);
        skins[lightness] = {Channel(skin, 16), Channel(skin, 8), Channel(skin, 0)};
    }
    // Each row's skin is worked out once into skin, then laid with the brighter
    // channel kept; a row like the one before (the part picture's blocks)
    // keeps the skin it gave.
    const bool wide = picture.PixelFormat() == TPixelFormat::pf24bit;
    // x0 is the first picture column that lands on the canvas: with left at -5 it is column 5.
    const int x0 = static_cast<int>(on.Left - left), count = static_cast<int>(on.Right - on.Left);
    std::vector<std::uint8_t> skin(3 * static_cast<std::size_t>(count));
    const std::uint8_t* last = nullptr;
    for (auto cy = on.Top; cy < on.Bottom; ++cy) {
        const int y = static_cast<int>(cy - top);
        const std::uint8_t* from = picture.ScanLine(y) + (wide ? 3 * x0 : 2 * x0);
        const std::size_t rowBytes = static_cast<std::size_t>(count) * (wide ? 3 : 2);
        // Only the part of the row that shows is compared. last points into the picture itself,
        // which is not changed here.
        if (!last || std::memcmp(last, from, rowBytes) != 0) {
            for (int i = 0; i < count; ++i) {
                int lightness = 0;
                // Both formats lift a drawn pixel to lightness 1 at least. Without that, a very
                // dark one would round to 0 and be taken for background.
                if (wide) {
                    const std::uint8_t* p = from + 3 * i;
                    lightness = (p[0] | p[1] | p[2]) == 0 ? 0 : std::max(1, (77 * p[2] + 150 * p[1] + 29 * p[0]) >> 8);
                } else if (const std::uint32_t colour = picture.GetPixel(x0 + i, y); colour != 0) {
                    lightness = std::max(1, Lightness(colour));
                }
                std::copy_n(skins[static_cast<std::size_t>(lightness)].data(), 3, skin.data() + 3 * i);
            }
            last = from;
        }
        std::uint8_t* to = canvas.ScanLine(static_cast<int>(cy)) + 3 * on.Left;
        // Where a white pixel of both skins meets, (111, 31, 31) and (31, 111, 31) in red, green,
        // blue give (111, 111, 31). Since the larger value wins, it does not matter which skin is
        // laid first.
        for (std::size_t i = 0; i < skin.size(); ++i)
            to[i] = std::max(to[i], skin[i]);
    }
}

} // namespace

TAttPoint CreatureAnchor(const TAttManager& manager, int percent)
{
    // Compose sets the body's place, so until it has run this still belongs to the pose before.
    // The zoom rounds the anchor with the same ZoomedSize that CreatureExtent uses for the sizes.
    const TAttPoint body = manager.PartPos[Body];
    if (percent == FullSizePercent)
        return body;
    return {ZoomedSize(body.X, percent), ZoomedSize(body.Y, percent)};
}

TAttPoint PartAnchor(const TAttManager& manager, int part, int slot, int magnification)
{
    if (part == Body)
        return {0, 0};
    // part and slot are used as indices without a check, so both have to be in range.
    const TAttPoint root = manager.PartPoints[static_cast<std::size_t>(part)][static_cast<std::size_t>(slot)][RootLink];
    // The product is made in 64 bits: 1073741824 times 4 would wrap to 0 in 32 bits, where here it
    // is held at 2147483647.
    return {Clamped(std::int64_t{root.X} * magnification), Clamped(std::int64_t{root.Y} * magnification)};
}

TFrameExtent CreatureExtent(const TAttManager& manager, int percent)
{
    const TBitmap& composite = *manager.Composite;
    if (percent == FullSizePercent)
        return {composite.Width(), composite.Height(), CreatureAnchor(manager, percent)};
    return {ZoomedSize(composite.Width(), percent), ZoomedSize(composite.Height(), percent),
            CreatureAnchor(manager, percent)};
}

// Frames of 40 x 30 anchored at (10, 5) and 50 x 30 anchored at (20, 5) join into a canvas of 50 x
// 30. The first goes to (10, 0), the second to (0, 0), and both anchors fall on pixel (20, 5).
TFrameLayout LayOutFrames(const std::vector<TFrameExtent>& frames)
{
    TFrameLayout layout;
    if (frames.empty())
        return layout;
    // Starts from a real frame and not from an empty box at 0, which would pull the anchor's pixel
    // into the canvas even when it lies outside every picture.
    TBox all = BoxOf(frames[0].Width, frames[0].Height, frames[0].Anchor);
    for (const TFrameExtent& frame : frames)
        all = Union(all, BoxOf(frame.Width, frame.Height, frame.Anchor));
    // Has to come before the casts below. Once the canvas fits an int, so does each frame's place,
    // which lies between 0 and the canvas's size.
    if (all.Right - all.Left > INT_MAX || all.Bottom - all.Top > INT_MAX)
        throw Exception("The frames' anchors spread them over " + std::to_string(all.Right - all.Left) + " x " +
                        std::to_string(all.Bottom - all.Top) + " pixels, more than one picture can hold");
    layout.Width = static_cast<int>(all.Right - all.Left);
    layout.Height = static_cast<int>(all.Bottom - all.Top);
    for (const TFrameExtent& frame : frames)
        layout.At.push_back({static_cast<std::int32_t>(-all.Left - frame.Anchor.X),
                             static_cast<std::int32_t>(-all.Top - frame.Anchor.Y)});
    return layout;
}

TBitmap EmptyStrip(const TFrameLayout& layout)
{
    const std::int64_t width = std::int64_t{layout.Width} * static_cast<std::int64_t>(layout.At.size());
    // The limit itself is allowed: eight frames of 1024 x 8192 just fit. The test of the width
    // alone counts when the height is 0 and the product says nothing.
    if (width * layout.Height > MaxStripPixels || width > INT_MAX)
        throw Exception("A strip of " + std::to_string(layout.At.size()) + " frames of " +
                        std::to_string(layout.Width) + " x " + std::to_string(layout.Height) +
                        " pixels is larger than a strip may be (" + std::to_string(MaxStripPixels) +
                        " pixels): write fewer frames, a smaller zoom or an animated file");
    TBitmap strip(static_cast<int>(width), layout.Height, TPixelFormat::pf24bit);
    strip.Fill(0);
    return strip;
}

void PlaceFrame(const TBitmap& picture, const TFrameLayout& layout, std::size_t index, TBitmap& canvas, bool inStrip)
{
    // In a strip with cells 50 wide, frame 2 placed at 10 starts at column 110.
    const int left = layout.At[index].X + (inStrip ? static_cast<int>(index) * layout.Width : 0);
    const int top = layout.At[index].Y;
    // Nothing is cut here. The picture must have the size its layout was made from, and the canvas
    // must be 24-bit, or the rows would land in the wrong place.
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = canvas.ScanLine(top + y);
        if (picture.PixelFormat() == TPixelFormat::pf24bit) {
            std::copy_n(picture.ScanLine(y), 3 * picture.Width(), row + 3 * left);
            continue;
        }
        for (int x = 0; x < picture.Width(); ++x)
            Put24(row, left + x, picture.GetPixel(x, y));
    }
}

std::uint32_t OnionColour(std::uint32_t colour, std::uint32_t tint)
{
    // Without this the background would get the darkest shade too, and the skin would show as a
    // tinted rectangle.
    if (colour == 0)
        return 0;
    const int lightness = Lightness(colour);
    // A quarter of the tint at the darkest, so a black outline still shows.
    const int shade = 64 + lightness * 191 / 255;
    // With the tint 0x4848FF, white has shade 255 and gives red 255 * 112 / 256 = 111. The darkest
    // drawn pixel has shade 64 and gives red 64 * 112 / 256 = 28.
    std::uint32_t skin = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        skin |= static_cast<std::uint32_t>(Channel(tint, shift) * shade / 255 * OnionStrength / 256) << shift;
    return skin;
}

TAttPoint DrawOnionSkins(const TAnimationFrame& current, const TAnimationFrame* before, const TAnimationFrame* after,
                         TBitmap& picture)
{
    const TBitmap& top = current.Picture;
    // The canvas: current's box and the skins', each cut to the reach.
    const TBox own = BoxOf(top.Width(), top.Height(), current.Anchor);
    std::int64_t reach = std::max(top.Width(), top.Height());
    for (const TAnimationFrame* skin : {before, after})
        if (skin)
            reach = std::max<std::int64_t>({reach, skin->Picture.Width(), skin->Picture.Height()});
    // The canvas is thus at most three times the longest side each way: 300 pixels when no picture
    // is longer than 100.
    const TBox within{own.Left - reach, own.Top - reach, own.Right + reach, own.Bottom + reach};
    TBox all = own;
    for (const TAnimationFrame* skin : {before, after})
        if (skin) {
            const TBox box = Intersection(BoxOf(skin->Picture.Width(), skin->Picture.Height(), skin->Anchor), within);
            // A skin wholly out of reach leaves the canvas as it is, and DrawSkin then finds
            // nothing of it to draw.
            if (box.Left < box.Right && box.Top < box.Bottom)
                all = Union(all, box);
        }
    // The canvas's pixel of the anchor, and current's top-left on it.
    const TAttPoint origin{static_cast<std::int32_t>(-all.Left), static_cast<std::int32_t>(-all.Top)};
    // The joined box holds current's own box, so neither coordinate is negative.
    const TAttPoint at{static_cast<std::int32_t>(own.Left - all.Left), static_cast<std::int32_t>(own.Top - all.Top)};

    SizeForResampler(picture, static_cast<int>(all.Right - all.Left), static_cast<int>(all.Bottom - all.Top));
    // DrawSkin keeps the brighter channel, so pixels left from an earlier drawing would show
    // through.
    picture.Fill(0);
    if (before)
        DrawSkin(*before, OnionBeforeColour, origin, picture);
    if (after)
        DrawSkin(*after, OnionAfterColour, origin, picture);
    // Waits until both skins are laid, since DrawSkin writes three bytes a pixel. From here on
    // both pictures have one format and pixels can be copied as bytes.
    if (top.PixelFormat() == TPixelFormat::pf16bit)
        picture.SetPixelFormat(TPixelFormat::pf16bit);

    // The current picture on top, byte for byte, its black left transparent.
    const int bytes = top.BytesPerPixel();
    for (int y = 0; y < top.Height(); ++y) {
        const std::uint8_t* from = top.ScanLine(y);
        std::uint8_t* to = picture.ScanLine(at.Y + y) + bytes * at.X;
        if (bytes == 3) {
            for (int x = 0; x < top.Width(); ++x, from += 3, to += 3)
                if ((from[0] | from[1] | from[2]) != 0) {
                    to[0] = from[0];
                    to[1] = from[1];
                    to[2] = from[2];
                }
            continue;
        }
        // A pixel counts as drawn when either byte is set: the 16-bit value 0x001F has one byte of
        // zero and is not black.
        for (int x = 0; x < top.Width(); ++x, from += bytes, to += bytes)
            if (std::any_of(from, from + bytes, [](std::uint8_t b) { return b != 0; }))
                std::copy_n(from, bytes, to);
    }
    return at;
}

TComposedAside::TComposedAside(TAttManager& manager)
    : FManager(manager), FPoseString(manager.PoseString), FPartPose(manager.PartPose),
      FSpriteIndex(manager.SpriteIndex), FPartPos(manager.PartPos), FComposite(std::make_unique<TBitmap>())
{
    // Only the pointers change hands. The manager gets the new, empty bitmap to compose into, and
    // the shown picture stays untouched here, readable through Shown().
    std::swap(FManager.Composite, FComposite);
}

TComposedAside::~TComposedAside()
{
    // Puts the saved values back without composing again, so no pose can fail here. The bitmap
    // used meanwhile goes with this object. Other settings changed on the manager in between are
    // not restored.
    std::swap(FManager.Composite, FComposite);
    FManager.PoseString = std::move(FPoseString);
    FManager.PartPose = FPartPose;
    FManager.SpriteIndex = FSpriteIndex;
    FManager.PartPos = FPartPos;
}

void PlaceComposite(const TBitmap& composite, TAttPoint at, int width, int height, TBitmap& canvas)
{
    // Emptied first, so that the change of format has no old pixels to convert.
    canvas.SetSize(0, 0);
    canvas.SetPixelFormat(TPixelFormat::pf16bit);
    canvas.SetSize(width, height);
    canvas.Fill(0);
    // The place may be negative: a composite 40 wide at -5 loses its first five columns, and
    // columns 5 to 39 land on 0 to 34.
    const TBox on =
        Intersection({at.X, at.Y, std::int64_t{at.X} + composite.Width(), std::int64_t{at.Y} + composite.Height()},
                     {0, 0, width, height});
    if (on.Left >= on.Right || on.Top >= on.Bottom)
        return;
    const bool wide = composite.PixelFormat() == TPixelFormat::pf24bit;
    for (auto y = on.Top; y < on.Bottom; ++y) {
        const int from = static_cast<int>(y - at.Y);
        // Rows of 16 bits are copied as they are, two bytes a pixel; a 24-bit composite goes over
        // pixel by pixel through its colour form.
        if (!wide) {
            std::copy_n(composite.ScanLine(from) + 2 * (on.Left - at.X), 2 * (on.Right - on.Left),
                        canvas.ScanLine(static_cast<int>(y)) + 2 * on.Left);
            continue;
        }
        for (auto x = on.Left; x < on.Right; ++x)
            canvas.SetPixel(static_cast<int>(x), static_cast<int>(y),
                            composite.GetPixel(static_cast<int>(x - at.X), from));
    }
}

TSequenceFrames::TSequenceFrames(TAttManager& manager, std::vector<std::string> poses, int percent,
                                 const TFilterEntry& filter)
    : FManager(manager), FPoses(std::move(poses)), FPercent(percent), FFilter(filter)
{
    // This pass keeps only sizes and anchors, not pictures. The manager and the filter are held by
    // reference and have to outlive this object.
    std::vector<TFrameExtent> extents;
    for (const std::string& pose : FPoses) {
        FManager.PoseString = pose;
        FManager.Compose();
        extents.push_back(CreatureExtent(FManager, FullSizePercent));
    }
    FFullSize = LayOutFrames(extents);
    FWidth = percent == FullSizePercent ? FFullSize.Width : ZoomedSize(FFullSize.Width, percent);
    FHeight = percent == FullSizePercent ? FFullSize.Height : ZoomedSize(FFullSize.Height, percent);
    // An empty sequence has no frame whose size could be checked.
    if (!FPoses.empty())
        CheckScaledSize(FFullSize.Width, FFullSize.Height, FWidth, FHeight);
}

void TSequenceFrames::Draw(std::size_t index, TBitmap& picture)
{
    // The pose is composed anew, so only one frame is in memory at a time. index is not checked
    // and has to be below Count().
    FManager.PoseString = FPoses[index];
    FManager.Compose();
    PlaceComposite(*FManager.Composite, FFullSize.At[index], FFullSize.Width, FFullSize.Height, FCanvas);
    FCreature.Draw(FCanvas, FPercent, FFilter, picture);
    // Full size gives the 16-bit composite; frames are 24-bit at every zoom.
    if (picture.PixelFormat() != TPixelFormat::pf24bit)
        picture.SetPixelFormat(TPixelFormat::pf24bit);
}

TBitmap TSequenceFrames::Strip()
{
    TFrameLayout cells;
    cells.Width = FWidth;
    cells.Height = FHeight;
    // Each frame already has the size of its cell with the body in place, so nothing is shifted
    // within a cell.
    cells.At.assign(FPoses.size(), {0, 0});
    // Made before the first Draw, so a sequence too long for a strip fails before any frame is
    // drawn.
    TBitmap strip = EmptyStrip(cells);
    TBitmap frame;
    for (std::size_t i = 0; i < FPoses.size(); ++i) {
        Draw(i, frame);
        PlaceFrame(frame, cells, i, strip, true);
    }
    return strip;
}
