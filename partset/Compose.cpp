// Posing the part set into a skeleton layout and painting the composite picture.

#include "partset/Pose.h"
#include "partset/unitAttFiles.h"

#include <algorithm>

namespace {

// A real creature is a few hundred pixels across. Attachment points that spread
// it wider come from a damaged file, and a canvas of their size could exhaust
// memory.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr std::int64_t MaxCanvasSide = 8192;
#else
// The fuzz build refuses earlier, so that the fuzzer spends its time on layouts
// and not on clearing large pictures; the refusal itself is the same code.
constexpr std::int64_t MaxCanvasSide = 1024;
#endif

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t OutlineColour = 0xFF00FF;   // magenta
constexpr std::uint32_t BodyPointColour = 0x00FFFF; // yellow
constexpr std::uint32_t RootLinkColour = 0xFF00FF;  // magenta
constexpr std::uint32_t NextLinkColour = 0xFFFF00;  // cyan

// Painting order by facing ('0' away, '1' toward the camera, '2' right, '3' left):
// a later part covers an earlier one. The side views are not mirror images.
constexpr std::array<std::array<int, PartCount>, 4> DrawOrder{{
    {Head, LeftHumerus, LeftRadius, RightHumerus, RightRadius, LeftShin, RightShin, LeftThigh, RightThigh, LeftFoot,
     RightFoot, Body, TailRoot, TailTip},
    {LeftShin, RightShin, LeftThigh, RightThigh, LeftFoot, RightFoot, TailTip, TailRoot, Body, LeftHumerus, LeftRadius,
     RightHumerus, RightRadius, Head},
    {LeftHumerus, LeftRadius, LeftThigh, LeftShin, LeftFoot, Body, TailRoot, TailTip, Head, RightFoot, RightShin,
     RightThigh, RightHumerus, RightRadius},
    {RightHumerus, RightRadius, RightThigh, RightShin, RightFoot, Body, TailRoot, TailTip, Head, LeftThigh, LeftShin,
     LeftFoot, LeftHumerus, LeftRadius},
}};

// How each part hangs from its parent: a part joined to the body puts its root
// link on a body point, any other part on its parent's next link. Parents come
// before their children, so one pass in this order places every part.
struct TJoint {
    int Part;
    int Parent;
    int BodyLink; // used when Parent is the body
};

constexpr std::array<TJoint, PartCount - 1> Skeleton{{
    {Head, Body, HeadLink},
    {TailRoot, Body, TailLink},
    {TailTip, TailRoot, 0},
    {RightThigh, Body, RightLegLink},
    {RightShin, RightThigh, 0},
    {RightFoot, RightShin, 0},
    {LeftThigh, Body, LeftLegLink},
    {LeftShin, LeftThigh, 0},
    {LeftFoot, LeftShin, 0},
    {LeftHumerus, Body, LeftArmLink},
    {LeftRadius, LeftHumerus, 0},
    {RightHumerus, Body, RightArmLink},
    {RightRadius, RightHumerus, 0},
}};

// Positions before the canvas exists are kept in 64 bits: two chained links of
// hostile 32-bit points would overflow 32 bits.
struct TPos64 {
    std::int64_t X = 0;
    std::int64_t Y = 0;
};

TPos64 operator+(TPos64 a, TAttPoint b)
{
    return {a.X + b.X, a.Y + b.Y};
}
TPos64 operator-(TPos64 a, TAttPoint b)
{
    return {a.X - b.X, a.Y - b.Y};
}

// Sets a pixel when it lies inside the picture.
void PutPixel(TBitmap& bitmap, std::int64_t x, std::int64_t y, std::uint32_t colour)
{
    if (x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height())
        bitmap.SetPixel(static_cast<int>(x), static_cast<int>(y), colour);
}

// Paints one sprite with its top-left pixel at (x, y) into a 16-bit 5-6-5
// picture. Black is the transparent colour of part sprites.
void DrawPartSprite(TBitmap& target, int x, int y, std::int32_t index, const TS16File& file)
{
    const TS16Sprite& sprite = file.GetSprite(index);
    if (sprite.Is555) {
        for (int sx = 0; sx < sprite.Width; ++sx)
            for (int sy = 0; sy < sprite.Height; ++sy) {
                const std::int32_t colour = sprite.GetPixel(sx, sy);
                if (colour != 0)
                    PutPixel(target, std::int64_t{x} + sx, std::int64_t{y} + sy, static_cast<std::uint32_t>(colour));
            }
        return;
    }
    // A 5-6-5 pixel's colour, reduced to 5-6-5 again, is the pixel itself, and
    // only the pixel 0 has the colour black: the stored values are copied as
    // they are, 0 left out. This is the redraw's inner loop.
    const int left = std::max(0, -x), top = std::max(0, -y);
    const int right = static_cast<int>(std::min<std::int64_t>(sprite.Width, std::int64_t{target.Width()} - x));
    const int bottom = static_cast<int>(std::min<std::int64_t>(sprite.Height, std::int64_t{target.Height()} - y));
    for (int sy = top; sy < bottom; ++sy) {
        const std::uint16_t* src = sprite.Pixels.data() + static_cast<std::size_t>(sy) * sprite.Width;
        std::uint8_t* row = target.ScanLine(y + sy);
        for (int sx = left; sx < right; ++sx) {
            const std::uint16_t p = src[sx];
            if (p != 0) {
                const std::ptrdiff_t at = 2 * (std::ptrdiff_t{x} + sx);
                row[at] = static_cast<std::uint8_t>(p);
                row[at + 1] = static_cast<std::uint8_t>(p >> 8);
            }
        }
    }
}

// A cross whose centre lies more than its arm's length outside the picture has
// no pixel inside it; such centres may not even fit an int.
void DrawCrossAt(TBitmap& bitmap, std::int64_t x, std::int64_t y, std::uint32_t colour)
{
    if (x < -2 || y < -2 || x > std::int64_t{bitmap.Width()} + 1 || y > std::int64_t{bitmap.Height()} + 1)
        return;
    DrawPointCross(bitmap, static_cast<int>(x), static_cast<int>(y), colour);
}

} // namespace

void DrawPointCross(TBitmap& bitmap, int x, int y, std::uint32_t colour)
{
    const std::int64_t cx = x, cy = y;
    PutPixel(bitmap, cx - 1, cy, colour);
    PutPixel(bitmap, cx - 2, cy, colour);
    PutPixel(bitmap, cx + 1, cy, colour);
    PutPixel(bitmap, cx + 2, cy, colour);
    PutPixel(bitmap, cx, cy - 1, colour);
    PutPixel(bitmap, cx, cy - 2, colour);
    PutPixel(bitmap, cx, cy + 1, colour);
    PutPixel(bitmap, cx, cy + 2, colour);
}

void TAttManager::Compose()
{
    // Refused before anything changes, so the last picture stays on show.
    const TPose posed = TPose::ForCompose(PoseString);
    if (CurrentPart >= PartCount)
        throw Exception("There is no body part " + std::to_string(CurrentPart) + " to edit");

    // The layout is worked out in locals and stored only once it is known to fit.
    const TSlotOfEachPart pose = posed.Slots(PartPose);
    const int facing = posed.Facing();

    // Sprites follow the pose slots; the head's also the eyes and the emotion.
    std::array<std::int32_t, PartCount> index{};
    for (int part = 0; part < PartCount; ++part)
        index[part] = pose[part];
    index[Head] = HeadSpriteIndex(pose[Head], Awake, Emotion);

    std::array<TPos64, PartCount> pos{};
    const auto& bodyRow = BodyPoints[pose[Body]];
    for (const TJoint& joint : Skeleton) {
        const auto& own = PartPoints[joint.Part][pose[joint.Part]];
        const TPos64 anchor = joint.Parent == Body
                                  ? pos[Body] + bodyRow[joint.BodyLink]
                                  : pos[joint.Parent] + PartPoints[joint.Parent][pose[joint.Parent]][NextLink];
        pos[joint.Part] = anchor - own[RootLink];
    }

    // The extent counts hidden parts too, so hiding a part never moves the others.
    std::array<const TS16Sprite*, PartCount> sprites{};
    try {
        for (int part = 0; part < PartCount; ++part)
            sprites[part] = &SpriteFiles[part]->GetSprite(index[part]);
    } catch (const ESpriteError&) {
        // A part set without the sprite asked for: the new pose and the chained
        // positions are kept, the picture is not touched.
        PartPose = pose;
        SpriteIndex = index;
        for (int part = 0; part < PartCount; ++part)
            PartPos[part] = {static_cast<std::int32_t>(pos[part].X), static_cast<std::int32_t>(pos[part].Y)};
        throw;
    }
    std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int part = 0; part < PartCount; ++part) {
        minX = std::min(minX, pos[part].X);
        minY = std::min(minY, pos[part].Y);
        maxX = std::max(maxX, pos[part].X + sprites[part]->Width);
        maxY = std::max(maxY, pos[part].Y + sprites[part]->Height);
    }
    // One column and one row more than the parts cover, for the outline's right
    // and bottom edges.
    const std::int64_t width = maxX - minX + 1;
    const std::int64_t height = maxY - minY + 1;
    if (width > MaxCanvasSide || height > MaxCanvasSide)
        throw Exception("The attachment points spread the creature over " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels, more than the " + std::to_string(MaxCanvasSide) + " x " +
                        std::to_string(MaxCanvasSide) + " a composite picture may have");

    PartPose = pose;
    SpriteIndex = index;
    for (int part = 0; part < PartCount; ++part)
        PartPos[part] = {static_cast<std::int32_t>(pos[part].X - minX), static_cast<std::int32_t>(pos[part].Y - minY)};

    // A freshly sized picture is black all over.
    TBitmap& canvas = *Composite;
    canvas.SetSize(0, 0);
    canvas.SetPixelFormat(TPixelFormat::pf16bit);
    canvas.SetSize(static_cast<int>(width), static_cast<int>(height));
    canvas.Fill(Black);

    for (const int part : DrawOrder[static_cast<std::size_t>(facing)])
        if (DisplayParts[part])
            DrawPartSprite(canvas, PartPos[part].X, PartPos[part].Y, SpriteIndex[part], *SpriteFiles[part]);

    const int current = CurrentPart;
    if (Hilite) {
        const std::int64_t x = PartPos[current].X, y = PartPos[current].Y;
        const int w = sprites[current]->Width, h = sprites[current]->Height;
        for (int i = 0; i <= w; ++i)
            PutPixel(canvas, x + i, y, OutlineColour);
        for (int i = 0; i <= w; ++i)
            PutPixel(canvas, x + i, y + h, OutlineColour);
        for (int j = 0; j <= h; ++j)
            PutPixel(canvas, x, y + j, OutlineColour);
        for (int j = 0; j <= h; ++j)
            PutPixel(canvas, x + w, y + j, OutlineColour);
    }

    if (SpotLite) {
        const TPos64 body{PartPos[Body].X, PartPos[Body].Y};
        for (const int link : {HeadLink, TailLink, LeftArmLink, LeftLegLink, RightArmLink, RightLegLink}) {
            const TPos64 at = body + BodyPoints[PartPose[Body]][link];
            DrawCrossAt(canvas, at.X, at.Y, BodyPointColour);
        }
        if (current != Body) {
            const TPos64 origin{PartPos[current].X, PartPos[current].Y};
            const auto& links = PartPoints[current][PartPose[current]];
            const TPos64 root = origin + links[RootLink];
            const TPos64 next = origin + links[NextLink];
            DrawCrossAt(canvas, root.X, root.Y, RootLinkColour);
            DrawCrossAt(canvas, next.X, next.Y, NextLinkColour);
        }
    }
}
