// The rules of sprites made from pictures and back: colours, transparency, sizes,
// counts and the sheet's layout, without any picture file.
#include "tools/SpriteFrames.h"

#include "partset/Parts.h"
#include "platform/Exception.h"
#include "platform/TBitmap.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

namespace {

// Each channel of a colour 0xRRGGBB.
int Channel(std::uint32_t colour, int shift)
{
    // Shifts of 16, 8 and 0 give red, green and blue. The mask drops whatever lies above the
    // channel, so pixels with alpha in the top byte can be passed too. The result is a signed int,
    // so two channels can be subtracted.
    return int(colour >> shift) & 0xFF;
}

} // namespace

// Export then import is exact: every pixel that shows goes back to itself, in both
// forms; a 5-5-5 pixel with bit 15 set shows as the pixel without it.
TEST(SpriteColours, EveryVisiblePixelComesBackFromTheColourItShows)
{
    for (bool is555 : {false, true}) {
        int mismatches = 0;
        // Starts at 1 because pixel 0 is the transparent one and shows no colour. The counter is
        // 32 bits wide: a 16-bit one would wrap at 0xFFFF and never end the loop.
        for (std::uint32_t p = 1; p <= (is555 ? 0x7FFFu : 0xFFFFu); ++p)
            mismatches += NearestPixel(ShownColour(std::uint16_t(p), is555), is555) != p;
        EXPECT_EQ(mismatches, 0) << (is555 ? "5-5-5" : "5-6-5");
    }
    // The colours the editor shows: 5-5-5 green widened as the editor's 5-6-5 does.
    EXPECT_EQ(ShownColour(0x8410, false), 0x848284u);
    // Green 31 of 31 is widened to 62 of 63, which shows as 0xFB and not 0xFF; red and blue reach
    // 0xFF.
    EXPECT_EQ(ShownColour(0x7FFF, true), 0xFFFBFFu);
    EXPECT_EQ(ShownColour(0xFFFF, true), 0xFFFBFFu);
}

// An exported frame has the colours the window and render show: every 16-bit pixel
// widened as a 16-bit picture widens to 24 bits (0x18E3 is 24, 28, 24, where a
// rounding of its own gave 25, 28, 25).
TEST(SpriteColours, ExportedColoursAreTheColoursA24BitPictureShows)
{
    TBitmap picture(256, 256, TPixelFormat::pf16bit);
    for (int p = 0; p <= 0xFFFF; ++p) {
        picture.ScanLine(p / 256)[2 * (p % 256)] = static_cast<std::uint8_t>(p);
        picture.ScanLine(p / 256)[2 * (p % 256) + 1] = static_cast<std::uint8_t>(p >> 8);
    }
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    int differ = 0;
    for (int p = 0; p <= 0xFFFF; ++p) {
        const std::uint32_t shown = picture.GetPixel(p % 256, p / 256); // red + 256 green + 65536 blue
        const std::uint32_t rgb = (shown & 0xFF) << 16 | (shown & 0xFF00) | (shown >> 16);
        differ += ShownColour(std::uint16_t(p), false) != rgb;
        // A 5-5-5 pixel as the 5-6-5 pixel the editor turns it into.
        if (p <= 0x7FFF)
            differ += ShownColour(std::uint16_t(p), true) != ShownColour(ConvertTo565(std::uint16_t(p)), false);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(ShownColour(0x18E3, false), 0x181C18u);
}

// One colour and the two answers expected for it. Nearest may be 0, the transparent pixel; Visible
// is what an opaque picture pixel must become, so it is not 0 in any case below.
struct TColourCase {
    const char* Name;
    bool Is555;
    std::uint32_t Colour;
    std::uint16_t Nearest;
    std::uint16_t Visible;
};

TEST(SpriteColours, NearestAndNearestVisible)
{
    // In 5-6-5 the first green level shows as 4. A green of 2 is a tie and goes down to 0, while 3
    // is nearer 4 and gives 0x0020. Where the nearest pixel is 0, the visible one is a first step
    // up in the channel that has some colour, or in green for pure black.
    const TColourCase cases[] = {
        {"white", false, 0xFFFFFF, 0xFFFF, 0xFFFF},
        {"mid grey", false, 0x828282, 0x8410, 0x8410},
        {"the editor's 5-5-5 white", true, 0xFFFBFF, 0x7FFF, 0x7FFF},
        {"black becomes the darkest green", false, 0x000000, 0, 0x0020},
        {"black in 5-5-5 too", true, 0x000000, 0, 0x0020},
        {"a red half a step up stays red", false, 0x040000, 0, 0x0800},
        {"a blue half a step up stays blue", true, 0x000004, 0, 0x0001},
        {"a green half a step up", false, 0x000200, 0, 0x0020},
        {"a step of green is the first colour up", false, 0x000300, 0x0020, 0x0020},
    };
    for (const TColourCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(NearestPixel(c.Colour, c.Is555), c.Nearest);
        EXPECT_EQ(NearestVisiblePixel(c.Colour, c.Is555), c.Visible);
    }
}

TEST(SpriteFrames, FrameOfSpriteIsTransparentExactlyWhereTheEditorIs)
{
    TS16Sprite sprite;
    sprite.SetWidth(4);
    sprite.SetHeight(1);
    sprite.Pixels = {0x0000, 0xF800, 0x0020, 0x8000};
    // Pixels that show get alpha 0xFF, and pixel 0 becomes 0 in all four bytes. Here 0x8000 is red
    // level 16 of 31, shown as 0x84.
    EXPECT_EQ(FrameOfSprite(sprite, false).Pixels, (std::vector<std::uint32_t>{0, 0xFFFF0000, 0xFF000400, 0xFF840000}));
    // Bit 15 alone is 0 once the editor has the file in 5-6-5 form.
    sprite.Pixels = {0x0000, 0x7C00, 0x0020, 0x8000};
    // The same 0x0020 is brighter than in 5-6-5: green level 1 is widened to 2 of 63 and shows as
    // 8, not 4.
    EXPECT_EQ(FrameOfSprite(sprite, true).Pixels, (std::vector<std::uint32_t>{0, 0xFFFF0000, 0xFF000800, 0}));
}

TEST(SpriteFrames, AlphaBelowHalfIsTransparentAndOpaqueBlackIsCountedWhereItFirstIs)
{
    // 3 x 2: row 0 alpha 127 (white), alpha 128 (red), opaque black; row 1 opaque
    // white, fully transparent, opaque black.
    const TRgbaFrame frame{3, 2, {0x7FFFFFFF, 0x80FF0000, 0xFF000000, 0xFFFFFFFF, 0x00000000, 0xFF000000}};
    for (bool is555 : {false, true}) {
        SCOPED_TRACE(is555 ? "5-5-5" : "5-6-5");
        TS16Builder builder(is555);
        // Takes index 0, so that the frame under test is sprite 1 and the index in FirstBlackened
        // is really checked.
        builder.Add(TRgbaFrame{1, 1, {0xFFFFFFFF}}, "first.png");
        builder.Add(frame, "frames/1.png");
        const TS16SpriteLayout& sprite = builder.Layout().Sprites.at(1);
        const std::uint16_t white = is555 ? 0x7FFF : 0xFFFF, red = is555 ? 0x7C00 : 0xF800;
        // Alpha 127 gives 0 and alpha 128 gives red, so the cut lies between them. Opaque black
        // cannot stay 0, which would be transparent, and becomes 0x0020.
        EXPECT_EQ(sprite.Pixels, (std::vector<std::uint16_t>{0, red, 0x0020, white, 0, 0x0020}));
        EXPECT_EQ(builder.Layout().Flags, is555 ? 0u : 1u);
        // Only the opaque blacks at 2, 0 and 2, 1 count; the fully transparent pixel is black too
        // but is left out.
        EXPECT_EQ(builder.Blackened, 2u);
        EXPECT_EQ(builder.FirstBlackened, "sprite 1 (frames/1.png) at 2, 0");
    }
}

// A picture without alpha is drawn on black, as a sprite is: whatever comes out as
// black is transparent there, and nothing is made the darkest green.
TEST(SpriteFrames, InAFrameWithoutAlphaBlackIsTransparent)
{
    // Black, a near black that rounds to it, a dark red that does not, white.
    const TRgbaFrame drawnOnBlack{4, 1, {0xFF000000, 0xFF030203, 0xFF050000, 0xFFFFFFFF}, false};
    TS16Builder builder(false);
    builder.Add(TRgbaFrame{1, 1, {0xFF000000}}, "with-alpha.png");
    builder.Add(drawnOnBlack, "on-black.bmp");
    EXPECT_EQ(builder.Layout().Sprites.at(1).Pixels, (std::vector<std::uint16_t>{0, 0, 0x0800, 0xFFFF}));
    EXPECT_EQ(builder.Blackened, 1u) << "only the picture with alpha";
    EXPECT_EQ(builder.BlackTransparent, 1);
    EXPECT_EQ(builder.FirstBlackTransparent, "on-black.bmp");
}

// Whether new drawings replace the ones points were placed on: sizes and drawn
// pixels count, colours do not.
TEST(SpriteFrames, DrawingsDifferInTheirShapeNotInTheirColours)
{
    const auto file = [](std::uint16_t first, std::uint16_t width) {
        TS16File f;
        for (int i = 0; i < PoseSlotCount; ++i) {
            f.Sprites.push_back(std::make_unique<TS16Sprite>());
            f.Sprites.back()->SetWidth(width);
            f.Sprites.back()->SetHeight(2);
            f.Sprites.back()->Pixels[1] = 0x0841;
        }
        f.Sprites[3]->Pixels[0] = first;
        return f;
    };
    const TS16File old = file(0, 2);
    EXPECT_FALSE(DrawingsDiffer(old, file(0, 2), LeftThigh));
    EXPECT_FALSE(DrawingsDiffer(file(0x1234, 2), file(0xF800, 2), LeftThigh)) << "another colour";
    EXPECT_TRUE(DrawingsDiffer(old, file(0xF800, 2), LeftThigh)) << "a pixel more";
    EXPECT_TRUE(DrawingsDiffer(old, file(0, 3), LeftThigh)) << "another size";
}

// Import then export gives every pixel back within half a step of its channel,
// transparency exactly, and a second round changes nothing.
TEST(SpriteFrames, ImportThenExportRoundsEachColourToItsNearestLevel)
{
    // A fixed seed gives the same picture on each run, so a failure can be repeated.
    std::mt19937 random(29);
    TRgbaFrame picture{40, 30, std::vector<std::uint32_t>(40 * 30)};
    for (std::uint32_t& p : picture.Pixels)
        p = random();
    // The indexes run from 0 to 703 in steps of 37, inside the 1200 pixels and without repeats.
    // The mask keeps red and blue at 3 or less and green at 2 or less, too dark to reach a first
    // level in either form.
    for (int i = 0; i < 20; ++i)
        picture.Pixels[std::size_t(i * 37)] = 0xFF000000 | (random() & 0x030203); // black to the nearest level
    for (bool is555 : {false, true}) {
        SCOPED_TRACE(is555 ? "5-5-5" : "5-6-5");
        TS16Builder first(is555);
        first.Add(picture, "p");
        TS16File file;
        file.Sprites.push_back(std::make_unique<TS16Sprite>());
        file.Sprites[0]->Width = 40, file.Sprites[0]->Height = 30;
        // The builder's layout and the file are different types, so the pixels are copied into a
        // file sprite of the same size before they can be exported.
        file.Sprites[0]->Pixels = first.Layout().Sprites[0].Pixels;
        const TRgbaFrame exported = FrameOfSprite(*file.Sprites[0], is555);
        int wrong = 0;
        for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
            const std::uint32_t in = picture.Pixels[i], out = exported.Pixels[i];
            if ((in >> 24) < 128) {
                // The whole value must be 0: colour left under a transparent pixel counts as
                // wrong.
                wrong += out != 0;
                continue;
            }
            wrong += (out >> 24) != 0xFF || (out & 0xFFFFFF) == 0;
            // These pixels are checked apart because lifting them out of black can move a channel
            // further than half a step. Black in 5-5-5 comes out with green 8, over the limit of 4
            // used below.
            if (NearestPixel(in & 0xFFFFFF, is555) == 0) {
                // Would be black: one first step up in one channel.
                const std::uint16_t steps[3] = {std::uint16_t(is555 ? 0x0400 : 0x0800), 0x0020, 0x0001};
                wrong += std::none_of(std::begin(steps), std::end(steps),
                                      [&](std::uint16_t s) { return ShownColour(s, is555) == (out & 0xFFFFFF); });
                continue;
            }
            // Within half of each channel's widest step: 9 in five bits, 5 in six, 9 for
            // 5-5-5 green as the editor widens it.
            const int halfStep[3] = {4, is555 ? 4 : 2, 4};
            for (int c = 0; c < 3; ++c)
                wrong += std::abs(Channel(in, 16 - 8 * c) - Channel(out, 16 - 8 * c)) > halfStep[c];
        }
        EXPECT_EQ(wrong, 0);
        TS16Builder second(is555);
        second.Add(exported, "again");
        EXPECT_EQ(second.Layout().Sprites[0].Pixels, first.Layout().Sprites[0].Pixels);
        EXPECT_EQ(second.Blackened, 0u) << "what came out black the first time shows now";
        // At least the 20 dark pixels planted above; random ones may add to them.
        EXPECT_GE(first.Blackened, 20u);
    }
}

TEST(SpriteFrames, FramesTheFileCannotHoldAreRefusedByName)
{
    TS16Builder builder(false);
    // CheckRoom takes only the sizes, so pictures far too big to build can be tried without any
    // pixels.
    EXPECT_EQ(MessageOf([&] { builder.CheckRoom(65536, 1, "wide.png"); }),
              "wide.png is 65536 x 1 pixels; a sprite is at most 65535 pixels a side");
    EXPECT_EQ(MessageOf([&] { builder.CheckRoom(3, 70000, "tall.png"); }),
              "tall.png is 3 x 70000 pixels; a sprite is at most 65535 pixels a side");
    // Each side is within its limit here, so it is the total that is refused: 65535 x 65535 is
    // 4,294,836,225 pixels.
    EXPECT_NE(MessageOf([&] { builder.CheckRoom(65535, 65535, "huge.png"); }).find("huge.png makes the sprites larger"),
              std::string::npos);
    // Fills indexes 0 to 65534; the next frame would be index 65535, the number the message gives.
    for (int i = 0; i < MaxSpriteCount; ++i)
        builder.Add(TRgbaFrame{1, 1, {0xFFFFFFFF}}, "f");
    EXPECT_EQ(MessageOf([&] {
                  builder.Add(TRgbaFrame{1, 1, {0xFFFFFFFF}}, "last.png");
              }),
              "last.png would be sprite 65535; an S16 file holds at most 65535 sprites");
    // The refused frame must leave the builder as it was.
    EXPECT_EQ(builder.Layout().Sprites.size(), std::size_t(MaxSpriteCount));
}

TEST(SpriteFrames, FrameNamesSortInIndexOrderAndReadBack)
{
    // Index, count and name. The number is padded to the digits of the last index, not of the
    // count: 10 frames end at 9 and need one digit, 11 end at 10 and need two, 120 end at 119 and
    // need three.
    const std::tuple<int, int, const char*> names[] = {{0, 1, "0.png"},    {0, 10, "0.png"},    {9, 10, "9.png"},
                                                       {10, 11, "10.png"}, {5, 120, "005.png"}, {119, 120, "119.png"}};
    for (auto [index, count, name] : names) {
        EXPECT_EQ(FrameFileName(index, count), name);
        EXPECT_EQ(FrameIndexOfName(name), index);
    }
    // Ten digits are refused even though 1234567890 would fit in a 32-bit int.
    for (const char* notFrame : {"walk.png", ".png", "3a.png", "-1.png", "1234567890.png"})
        EXPECT_EQ(FrameIndexOfName(notFrame), std::nullopt) << notFrame;
    EXPECT_EQ(FrameIndexOfName("12.bmp"), 12);
}

TEST(SpriteFrames, SheetRowsAreAsHighAsTheirHighestSprite)
{
    TS16File file;
    for (auto [w, h] : {std::pair{3, 2}, std::pair{4, 5}, std::pair{0, 0}, std::pair{2, 1}, std::pair{6, 1}}) {
        file.Sprites.push_back(std::make_unique<TS16Sprite>());
        file.Sprites.back()->Width = std::uint16_t(w), file.Sprites.back()->Height = std::uint16_t(h);
    }
    // Two sprites a row gives rows of 3 + 4, 0 + 2 and 6 pixels, so the sheet is 7 wide, with row
    // heights 5, 1 and 1.
    const TSheetLayout rows = LayOutSheet(file, 2);
    EXPECT_EQ(rows.Width, 7);
    EXPECT_EQ(rows.Height, 5 + 1 + 1);
    // X, Y, width and height, in file order. The empty sprite keeps its cell but takes no width,
    // so the one after it also starts at 0, 5.
    const std::vector<std::tuple<int, int, int, int>> cells{
        {0, 0, 3, 2}, {3, 0, 4, 5}, {0, 5, 0, 0}, {0, 5, 2, 1}, {0, 6, 6, 1}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const TSheetCell& c = rows.Cells[i];
        EXPECT_EQ(std::tuple(c.X, c.Y, c.Width, c.Height), cells[i]) << i;
    }
    // Zero sprites a row means all in one row, as high as the highest sprite; the last starts at 3
    // + 4 + 0 + 2 = 9.
    const TSheetLayout oneRow = LayOutSheet(file, 0);
    EXPECT_EQ(oneRow.Width, 3 + 4 + 2 + 6);
    EXPECT_EQ(oneRow.Height, 5);
    EXPECT_EQ(oneRow.Cells[4].X, 9);
}

TEST(SpriteFrames, PartCountsComeFromTheNameAndIncludeTheHeadsEmotions)
{
    const std::pair<const char*, std::optional<int>> names[] = {
        {"a43j.s16", Head},         {"c43k-longer.s16", LeftThigh}, {"n00a.s16", TailTip},   {"base.s16", std::nullopt},
        {"o43j.s16", std::nullopt}, {"c83j.s16", std::nullopt},     {"c4.s16", std::nullopt}};
    for (auto [name, part] : names)
        EXPECT_EQ(PartOfFileName(name), part) << name;
    EXPECT_EQ(SpriteCountProblem(Head, HeadSpriteCount), "");
    // 10 pose slots x 2 for awake and asleep x 6 emotions = 120. The 10 that is too few here is
    // right for the thigh below.
    EXPECT_EQ(SpriteCountProblem(Head, 10),
              "a Head file needs 120 sprites (each pose slot awake and asleep for each of the six emotions), not 10");
    EXPECT_EQ(SpriteCountProblem(LeftThigh, 10), "");
    EXPECT_EQ(SpriteCountProblem(RightRadius, 11),
              "a Right Radius file needs 10 sprites (one for each pose slot), not 11");
}

TEST(SpriteFrames, SizeDifferencesNameEachSpriteAndTheCount)
{
    TS16File like;
    for (auto [w, h] : {std::pair{3, 2}, std::pair{4, 5}, std::pair{1, 1}}) {
        like.Sprites.push_back(std::make_unique<TS16Sprite>());
        like.Sprites.back()->Width = std::uint16_t(w), like.Sprites.back()->Height = std::uint16_t(h);
    }
    // One sprite short, and sprite 1 a pixel too high. The count is reported first, then the
    // sprites both sides have; the missing third gets no line of its own.
    const TS16FileLayout made{1, {FlatSprite(3, 2, 1), FlatSprite(4, 6, 1)}};
    EXPECT_EQ(SizeDifferences(made, {"0.png", "1.png"}, like, "c43j.s16"),
              (std::vector<std::string>{"2 sprites where c43j.s16 has 3",
                                        "sprite 1 (1.png) is 4 x 6 pixels; in c43j.s16 it is 4 x 5"}));
    // Only sizes are set on the sprites compared with, so equal sizes are enough for no
    // differences.
    const TS16FileLayout same{1, {FlatSprite(3, 2, 1), FlatSprite(4, 5, 1), FlatSprite(1, 1, 1)}};
    EXPECT_TRUE(SizeDifferences(same, {"a", "b", "c"}, like, "c43j.s16").empty());
}
