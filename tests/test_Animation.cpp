// Frames of a played sequence: anchored on the body so that it stays put, laid
// side by side in a strip, and onion skins of the neighbouring frames under the
// current one.
#include "view/Animation.h"

#include "view/CreaturePicture.h"
#include "view/PartPicture.h"
#include "view/Zoom.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Blue = 0xFF0000;

std::uint32_t Brighter(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t c = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        c |= std::max((a >> shift) & 0xFF, (b >> shift) & 0xFF) << shift;
    return c;
}

std::string Grid(const TBitmap& bitmap)
{
    // The skins of a white pixel before ('b'), after ('a') and both ('x').
    const std::map<std::uint32_t, char> legend{
        {0, '.'},
        {White, 'W'},
        {Blue, 'B'},
        {OnionColour(White, OnionBeforeColour), 'b'},
        {OnionColour(White, OnionAfterColour), 'a'},
        {Brighter(OnionColour(White, OnionBeforeColour), OnionColour(White, OnionAfterColour)), 'x'}};
    std::ostringstream out;
    for (int y = 0; y < bitmap.Height(); ++y) {
        out << "  ";
        for (int x = 0; x < bitmap.Width(); ++x) {
            const auto it = legend.find(bitmap.GetPixel(x, y));
            out << (it == legend.end() ? '?' : it->second);
        }
        out << '\n';
    }
    return out.str();
}

TBitmap Picture(const std::vector<std::string>& rows, TPixelFormat format = TPixelFormat::pf24bit)
{
    TBitmap bitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), format);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            bitmap.SetPixel(x, y, c == 'W' ? White : c == 'B' ? Blue : 0);
        }
    return bitmap;
}

std::string Grid(const std::vector<std::string>& rows)
{
    std::string grid;
    for (const std::string& row : rows)
        grid += "  " + row + "\n";
    return grid;
}

// A part set of small drawn sprites: every part an opaque 4 x 6 block of its own
// shade (the body 8 x 4, the head 6 x 6), joined so that limbs reach out in
// slots 0 to 3 and hang in 4 to 7.
void FillPartSet(TAttManager& m)
{
    for (int part = 0; part < PartCount; ++part) {
        TS16File& file = *m.SpriteFiles[static_cast<std::size_t>(part)];
        const int w = part == Body ? 8 : part == Head ? 6 : 4, h = part == Body ? 4 : 6;
        for (int i = 0; i < SpriteCount(part); ++i) {
            auto sprite = std::make_unique<TS16Sprite>();
            sprite->SetWidth(static_cast<std::uint16_t>(w));
            sprite->SetHeight(static_cast<std::uint16_t>(h));
            for (std::uint16_t& p : sprite->Pixels)
                p = ColourTo565(0x102030 * static_cast<std::uint32_t>(part + 1) + 0x404040);
            file.Sprites.push_back(std::move(sprite));
        }
    }
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        const int reach = slot % 4;
        m.BodyPoints[static_cast<std::size_t>(slot)] = {{{4, 0}, {1, 3}, {6, 3}, {1, 1}, {6, 1}, {0, 1}}};
        for (int part = 0; part < PartCount; ++part)
            m.PartPoints[static_cast<std::size_t>(part)][static_cast<std::size_t>(slot)] = {
                {{1 + reach % 2, 0}, {reach, 5}}};
        m.PartPoints[Head][static_cast<std::size_t>(slot)] = {{{3, 5}, {3, 0}}};
    }
    m.DisplayParts.fill(true);
    m.Awake = true;
}

} // namespace

TEST(Animation, FramesAreLaidOutWithTheirAnchorsOnOnePixel)
{
    struct TCase {
        const char* Name;
        std::vector<TFrameExtent> Frames;
        int Width, Height;
        std::vector<TAttPoint> At;
    };
    const TCase cases[] = {
        {"none", {}, 0, 0, {}},
        {"one frame is its own canvas", {{5, 3, {2, 1}}}, 5, 3, {{0, 0}}},
        {"a frame reaching further up and left moves the others",
         {{4, 3, {1, 1}}, {2, 5, {0, 3}}},
         4,
         5,
         {{0, 2}, {1, 0}}},
        {"the same size, anchors apart", {{3, 3, {0, 0}}, {3, 3, {2, 2}}}, 5, 5, {{2, 2}, {0, 0}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFrameLayout layout = LayOutFrames(c.Frames);
        EXPECT_EQ(layout.Width, c.Width);
        EXPECT_EQ(layout.Height, c.Height);
        EXPECT_EQ(layout.At, c.At);
        for (std::size_t i = 0; i < c.Frames.size(); ++i) {
            // Every frame lies inside the canvas, its anchor on the same pixel.
            EXPECT_GE(layout.At[i].X, 0);
            EXPECT_LE(layout.At[i].X + c.Frames[i].Width, layout.Width);
            EXPECT_LE(layout.At[i].Y + c.Frames[i].Height, layout.Height);
            EXPECT_EQ(layout.At[i].X + c.Frames[i].Anchor.X, layout.At[0].X + c.Frames[0].Anchor.X);
            EXPECT_EQ(layout.At[i].Y + c.Frames[i].Anchor.Y, layout.At[0].Y + c.Frames[0].Anchor.Y);
        }
    }
}

TEST(Animation, AStripHoldsEachFrameInItsCellAndRefusesOneTooLarge)
{
    const TBitmap wide = Picture({"WB", "BW"}), tall = Picture({"W", "B", "W"}, TPixelFormat::pf16bit);
    const TFrameLayout layout = LayOutFrames({{2, 2, {0, 0}}, {1, 3, {0, 1}}});
    TBitmap strip = EmptyStrip(layout);
    PlaceFrame(wide, layout, 0, strip, true);
    PlaceFrame(tall, layout, 1, strip, true);
    EXPECT_EQ(Grid(strip), Grid({
                               "..W.",
                               "WBB.",
                               "BWW.",
                           }));
    TBitmap alone(layout.Width, layout.Height, TPixelFormat::pf24bit);
    alone.Fill(0);
    PlaceFrame(tall, layout, 1, alone, false);
    EXPECT_EQ(Grid(alone), Grid({"W.", "B.", "W."}));

    TFrameLayout huge;
    huge.Width = 8192;
    huge.Height = 4096;
    huge.At.resize(3);
    EXPECT_THROW(EmptyStrip(huge), Exception);
}

// The skins of the frames before and after, each anchored where the current
// frame's anchor is, under the current picture; the canvas grows to hold them.
TEST(Animation, OnionSkinsLieUnderTheCurrentPictureOnTheirAnchors)
{
    for (const TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf16bit}) {
        const TAnimationFrame current{Picture({"WW.", "W.B"}, format), {0, 0}};
        const TAnimationFrame before{Picture({"WWW", "WWW"}), {1, 0}};
        const TAnimationFrame after{Picture({"W", "W", "W"}), {0, 0}};
        const TBitmap kept = current.Picture;
        TBitmap picture;
        EXPECT_EQ(DrawOnionSkins(current, &before, &after, picture), (TAttPoint{1, 0}));
        EXPECT_EQ(picture.PixelFormat(), format);
        // A 16-bit picture stays 16-bit, its skins cut to 5-6-5 like any colour.
        if (format == TPixelFormat::pf24bit) {
            EXPECT_EQ(Grid(picture), Grid({
                                         "bWW.",
                                         "bWbB",
                                         ".a..",
                                     }));
        }
        // The current picture is left as it was: what "Save Image" writes from it
        // holds no skin.
        EXPECT_EQ(current.Picture.ToBmp(), kept.ToBmp());

        TBitmap alone;
        EXPECT_EQ(DrawOnionSkins(current, nullptr, nullptr, alone), (TAttPoint{0, 0}));
        EXPECT_EQ(alone.ToBmp(), kept.ToBmp());
    }
    // Where both skins meet, each channel shows the brighter.
    const TAnimationFrame dot{Picture({"."}), {0, 0}}, white{Picture({"W"}), {0, 0}};
    TBitmap picture;
    DrawOnionSkins(dot, &white, &white, picture);
    EXPECT_EQ(Grid(picture), Grid({"x"}));
}

TEST(Animation, AnOnionSkinIsAFaintTintShadedByLightness)
{
    EXPECT_EQ(OnionColour(0, OnionBeforeColour), 0u);
    for (const std::uint32_t tint : {OnionBeforeColour, OnionAfterColour}) {
        std::uint32_t previous = 0;
        for (const std::uint32_t colour : {0x010101u, 0x404040u, 0x808080u, White}) {
            const std::uint32_t skin = OnionColour(colour, tint);
            EXPECT_NE(skin, 0u) << "a dark line still shows";
            // Lighter pixels give lighter skins, every channel below its tint.
            for (int shift = 0; shift <= 16; shift += 8) {
                EXPECT_GE((skin >> shift) & 0xFF, (previous >> shift) & 0xFF);
                EXPECT_LE((skin >> shift) & 0xFF, ((tint >> shift) & 0xFF) * OnionStrength / 256);
            }
            previous = skin;
        }
    }
    // Before and after are told apart: red leads in one, green in the other.
    const std::uint32_t before = OnionColour(White, OnionBeforeColour), after = OnionColour(White, OnionAfterColour);
    EXPECT_GT(before & 0xFF, (before >> 8) & 0xFF);
    EXPECT_GT((after >> 8) & 0xFF, after & 0xFF);
}

// At every zoom of the creature and every magnification of the part picture:
// the current picture unchanged on top at the offset returned, skins only where
// it draws black, and both neighbours' anchors on the current one's.
TEST(Animation, OnionSkinsAtEveryZoomAndMagnification)
{
    TAttManager m;
    FillPartSet(m);
    const char* const poses[] = {"220000000000000", "221111111111111", "223333333333333"};

    auto check = [](const std::vector<TAnimationFrame>& frames, const char* what, int size) {
        SCOPED_TRACE(std::string(what) + " " + std::to_string(size));
        TBitmap picture;
        const TBitmap kept = frames[1].Picture;
        const TAttPoint at = DrawOnionSkins(frames[1], &frames[0], &frames[2], picture);
        EXPECT_EQ(frames[1].Picture.ToBmp(), kept.ToBmp());
        const TBitmap& top = frames[1].Picture;
        int drawn = 0, skins = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const int cx = x - at.X, cy = y - at.Y;
                const bool inside = cx >= 0 && cy >= 0 && cx < top.Width() && cy < top.Height();
                const std::uint32_t c = picture.GetPixel(x, y);
                if (inside && top.GetPixel(cx, cy) != 0) {
                    ASSERT_EQ(c, top.GetPixel(cx, cy)) << x << "," << y;
                    ++drawn;
                } else if (c != 0) {
                    // Faint: no channel above the stronger tint's share.
                    for (int shift = 0; shift <= 16; shift += 8)
                        ASSERT_LE((c >> shift) & 0xFF, 255u * OnionStrength / 256 + 1) << x << "," << y;
                    ++skins;
                }
            }
        EXPECT_GT(drawn, 0);
        EXPECT_GT(skins, 0) << "the neighbours reach beyond the current picture";
        // The canvas is the smallest box that holds all three with their
        // anchors on one pixel: each picture spans [-anchor, size - anchor)
        // around it.
        std::int64_t left = 0, upper = 0, right = 0, bottom = 0;
        for (const TAnimationFrame& f : frames) {
            left = std::min<std::int64_t>(left, -f.Anchor.X);
            upper = std::min<std::int64_t>(upper, -f.Anchor.Y);
            right = std::max<std::int64_t>(right, f.Picture.Width() - f.Anchor.X);
            bottom = std::max<std::int64_t>(bottom, f.Picture.Height() - f.Anchor.Y);
        }
        EXPECT_EQ(picture.Width(), right - left);
        EXPECT_EQ(picture.Height(), bottom - upper);
        EXPECT_EQ(at.X, -left - frames[1].Anchor.X);
        EXPECT_EQ(at.Y, -upper - frames[1].Anchor.Y);
        // Every drawn pixel of a neighbour shows at its place from the anchor.
        for (const std::size_t n : {std::size_t{0}, std::size_t{2}}) {
            const TAnimationFrame& f = frames[n];
            for (int y = 0; y < f.Picture.Height(); ++y)
                for (int x = 0; x < f.Picture.Width(); ++x)
                    if (f.Picture.GetPixel(x, y) != 0) {
                        ASSERT_NE(picture.GetPixel(static_cast<int>(x - f.Anchor.X - left),
                                                   static_cast<int>(y - f.Anchor.Y - upper)),
                                  0u)
                            << "neighbour " << n << " at " << x << "," << y;
                    }
        }
    };

    for (const int percent : ZoomPercent) {
        std::vector<TAnimationFrame> frames;
        TCreaturePicture creature;
        for (const char* pose : poses) {
            m.PoseString = pose;
            m.Compose();
            TAnimationFrame frame;
            creature.Draw(*m.Composite, percent, FilterTable[5], frame.Picture);
            const TFrameExtent extent = CreatureExtent(m, percent);
            EXPECT_EQ(extent.Width, frame.Picture.Width());
            EXPECT_EQ(extent.Height, frame.Picture.Height());
            frame.Anchor = extent.Anchor;
            frames.push_back(std::move(frame));
        }
        check(frames, "zoom", percent);
    }

    for (const int magnification : PartMagnifications) {
        std::vector<TAnimationFrame> frames;
        TPartPicture part;
        m.CurrentPart = LeftThigh;
        for (const int slot : {0, 1, 3}) {
            m.PartPose[LeftThigh] = static_cast<std::uint8_t>(slot);
            m.SpriteIndex[LeftThigh] = slot;
            TAnimationFrame frame;
            part.Draw(m, magnification, FilterTable[5], frame.Picture);
            frame.Anchor = PartAnchor(m, LeftThigh, slot, magnification);
            frames.push_back(std::move(frame));
        }
        check(frames, "magnification", magnification);
    }
}

// A sequence as an animation: with the body alone shown, every frame is the
// same picture at every zoom and filter, though the limbs (hidden, but counted)
// spread each composite differently: the body stays on one pixel.
TEST(Animation, TheBodyStaysOnOnePixelInEveryFrameAtEveryZoomAndFilter)
{
    TAttManager m;
    FillPartSet(m);
    m.DisplayParts.fill(false);
    m.DisplayParts[Body] = true;
    // The left thigh reaches out by a different amount in each slot.
    const TAttPoint reach[] = {{0, 0}, {7, 0}, {-9, 3}, {3, -11}};
    for (int slot = 0; slot < 4; ++slot)
        m.PartPoints[LeftThigh][static_cast<std::size_t>(slot)][RootLink] = reach[slot];
    const std::vector<std::string> poses = {"220000000000000", "221111111111111", "223333333333333", "222222222222222"};
    std::set<std::pair<int, int>> sizes;
    for (const std::string& pose : poses) {
        m.PoseString = pose;
        m.Compose();
        sizes.insert({m.Composite->Width(), m.Composite->Height()});
    }
    ASSERT_EQ(sizes.size(), poses.size()) << "the fixture's frames differ in size";
    for (const int percent : ZoomPercent)
        for (const TFilterEntry& filter : FilterTable) {
            SCOPED_TRACE(std::to_string(percent) + " % " + filter.Name);
            TSequenceFrames frames(m, poses, percent, filter);
            ASSERT_EQ(frames.Count(), poses.size());
            TBitmap first, other;
            frames.Draw(0, first);
            ASSERT_EQ(first.PixelFormat(), TPixelFormat::pf24bit);
            EXPECT_EQ(first.Width(), frames.Width());
            EXPECT_EQ(first.Height(), frames.Height());
            bool drawn = false;
            for (int y = 0; y < first.Height() && !drawn; ++y)
                for (int x = 0; x < first.Width() && !drawn; ++x)
                    drawn = first.GetPixel(x, y) != 0;
            EXPECT_TRUE(drawn);
            for (std::size_t i = 1; i < poses.size(); ++i) {
                frames.Draw(i, other);
                EXPECT_EQ(other.ToBmp(), first.ToBmp()) << "frame " << i << " differs from frame 0";
            }
            // The strip: the same frames side by side.
            const TBitmap strip = frames.Strip();
            ASSERT_EQ(strip.Width(), frames.Width() * static_cast<int>(poses.size()));
            for (int y = 0; y < strip.Height(); ++y)
                for (int x = 0; x < strip.Width(); ++x)
                    ASSERT_EQ(strip.GetPixel(x, y), first.GetPixel(x % frames.Width(), y)) << x << "," << y;
        }
}

// Composing aside leaves the manager's pose, layout and picture as they were,
// also when the compose in between fails.
TEST(Animation, ComposingAsideLeavesThePoseShown)
{
    TAttManager m;
    FillPartSet(m);
    m.PoseString = "221111111111111";
    m.Compose();
    const auto pose = m.PartPose;
    const auto pos = m.PartPos;
    const std::vector<std::uint8_t> picture = m.Composite->ToBmp();
    // Slot 3 of the left thigh joins 20,000 pixels out: its pose does not compose.
    m.PartPoints[LeftThigh][3][RootLink] = {-20000, 0};
    for (const char* other : {"220000000000000", "223333333333333"}) {
        SCOPED_TRACE(other);
        {
            const TComposedAside aside(m);
            m.PoseString = other;
            try {
                m.Compose();
            } catch (const Exception&) {
            }
            EXPECT_EQ(aside.Shown().ToBmp(), picture);
        }
        EXPECT_EQ(m.PoseString, "221111111111111");
        EXPECT_EQ(m.PartPose, pose);
        EXPECT_EQ(m.PartPos, pos);
        EXPECT_EQ(m.Composite->ToBmp(), picture);
    }
}

// Anchors and layouts from points at the ends of 32 bits: worked out in 64 bits
// (the sanitizers stop an overflow), a layout no picture can hold refused, a
// skin out of reach left out.
TEST(Animation, AnchorsAtTheEndsOfTheRange)
{
    TAttManager m;
    FillPartSet(m);
    m.PartPoints[LeftThigh][0][RootLink] = {INT32_MAX, INT32_MIN};
    EXPECT_EQ(PartAnchor(m, LeftThigh, 0, 16), (TAttPoint{INT32_MAX, INT32_MIN}));
    m.PartPoints[LeftThigh][0][RootLink] = {INT32_MAX / 4, -3};
    EXPECT_EQ(PartAnchor(m, LeftThigh, 0, 2), (TAttPoint{INT32_MAX / 4 * 2, -6}));

    EXPECT_THROW(LayOutFrames({{4, 4, {INT32_MIN, 0}}, {4, 4, {INT32_MAX, 0}}}), Exception);
    EXPECT_THROW(LayOutFrames({{INT32_MAX, 4, {0, 0}}, {1, 4, {1, 0}}}), Exception);
    const TFrameLayout far = LayOutFrames({{4, 4, {INT32_MIN + 8, 0}}, {4, 4, {0, 0}}});
    EXPECT_EQ(far.Width, std::int64_t{4} - (INT32_MIN + 8));

    const TAnimationFrame current{Picture({"W.", ".W"}), {0, 0}};
    for (const TAttPoint anchor :
         {TAttPoint{INT32_MIN, INT32_MIN}, TAttPoint{INT32_MAX, INT32_MAX}, TAttPoint{INT32_MIN, INT32_MAX}}) {
        const TAnimationFrame skin{Picture({"WW"}), anchor};
        TBitmap picture;
        EXPECT_EQ(DrawOnionSkins(current, &skin, &skin, picture), (TAttPoint{0, 0}));
        EXPECT_EQ(Grid(picture), Grid({"W.", ".W"}));
    }
}
