/*
 * Pins down how S16 sprite files are read, held in memory, converted between 5-6-5 and 5-5-5
 * pixels, and written back. Most tests describe a file as a TS16FileLayout, have the writer put it
 * in a temporary folder, load it through TS16File and compare the sprites with the layout. Damaged
 * files are made by altering the layout or trimming its bytes, and these tests check both the
 * error and what the list still holds afterwards. The last two tests turn to the writer, comparing
 * it with hand-written bytes and with what the reader takes back.
 */
#include "sprites/unitS16Handler.h"

#include "sprites/S16Writer.h"
#include "tests/support/ErrorMessage.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Each call overwrites the same f.s16, so a test can load several layouts in turn; sprites
// returned earlier are already in memory and don't change. A load error passes straight through to
// the test, so this helper suits layouts that are expected to load.
TS16File Load(const TTempDir& dir, const TS16FileLayout& layout)
{
    WriteS16(dir.File("f.s16"), layout);
    TS16File file;
    file.LoadFromFile(dir.File("f.s16"));
    return file;
}

} // namespace

TEST(S16Helpers, ScaleTables)
{
    // Both scales must reach exactly 0 and 255 and round in between: 20 of 31 is 164.5 and gives
    // 165, while 62 of 63 is 250.95 and gives 251.
    const std::pair<int, int> scale5[] = {{0, 0}, {1, 8}, {11, 90}, {20, 165}, {31, 255}};
    for (auto [v, expected] : scale5)
        EXPECT_EQ(Scale5(v), expected) << v;
    const std::pair<int, int> scale6[] = {{0, 0}, {1, 4}, {21, 85}, {42, 170}, {62, 251}, {63, 255}};
    for (auto [v, expected] : scale6)
        EXPECT_EQ(Scale6(v), expected) << v;
    // Red sits in the lowest byte and blue in the third, so colour constants in these tests read
    // as blue, green, red from left to right.
    EXPECT_EQ(MakeColour(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
}

TEST(S16Helpers, Conversions)
{
    // Five-bit green gains a zero low bit on its way to six bits, so white 0x7FFF becomes 0xFFDF
    // with green 62, not 63. Bit 15 carries no colour and is dropped.
    const std::pair<std::uint16_t, std::uint16_t> to565[] = {{0x7FFF, 0xFFDF}, {0x8000, 0}, {0x001F, 0x001F}};
    for (auto [p, expected] : to565)
        EXPECT_EQ(ConvertTo565(p), expected) << std::hex << p;
    // Six-bit greens 1, 2 and 3 (0x0020, 0x0040, 0x0060) all become five-bit green 1, so the
    // faintest green doesn't turn black.
    const std::pair<std::uint16_t, std::uint16_t> to555[] = {
        {0xFFFF, 0x7FFF}, {0x0020, 0x0020}, {0x0040, 0x0020}, {0x0060, 0x0020}, {0x0000, 0x0000}};
    for (auto [p, expected] : to555)
        EXPECT_EQ(ConvertTo555(p), expected) << std::hex << p;
}

TEST(S16Sprite, PixelColoursInBothForms)
{
    struct Case {
        bool is555;
        std::uint16_t pixel;
        std::int32_t colour;
    };
    // Pure red 0xF800 comes out as 0x0000FF because red is the low byte. The same mid grey differs
    // by form: 0x8410 has green 32 of 63, giving 0x82 beside 0x84 for red and blue, while 0x4210
    // has 16 of 31 in all three and gives 0x848484. The last case shows that bit 15 adds nothing
    // to a 5-5-5 colour.
    const Case cases[] = {
        {false, 0xFFFF, 0xFFFFFF}, {false, 0xF800, 0x0000FF}, {false, 0x001F, 0xFF0000}, {false, 0x07E0, 0x00FF00},
        {false, 0x0040, 0x000800}, {false, 0x0020, 0x000400}, {false, 0x8410, 0x848284}, {true, 0x7FFF, 0xFFFFFF},
        {true, 0x4210, 0x848484},  {true, 0x8000, 0},
    };
    for (const Case& c : cases) {
        TS16Sprite sprite;
        // Both sizes have to be set before the pixel is stored, since Pixels has room for width
        // times height entries.
        sprite.SetWidth(1);
        sprite.SetHeight(1);
        sprite.Is555 = c.is555;
        sprite.Pixels[0] = c.pixel;
        EXPECT_EQ(sprite.GetPixel(0, 0), c.colour) << std::hex << c.pixel << (c.is555 ? " 555" : " 565");
    }
}

TEST(S16Sprite, GetPixelErrorsInTheirOrder)
{
    TS16Sprite sprite;
    sprite.SetWidth(10);
    sprite.SetHeight(10);
    struct Case {
        int x, y;
        const char* message;
    };
    // The right edge is tested first, then the bottom, then negative values. The point (10, -1)
    // breaks two rules and must report the right edge.
    const Case cases[] = {
        {10, -1, "Pixel Reference off right of image"},
        {3, 10, "Pixel Reference Off bottom of image"},
        {-1, 5, "Negative Pixel Reference in Sprite Access"},
        {5, -1, "Negative Pixel Reference in Sprite Access"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf([&] { sprite.GetPixel(c.x, c.y); }), c.message) << c.x << "," << c.y;
    EXPECT_NO_THROW(sprite.GetPixel(9, 9));

    // With a width of 0 even x = 0 is past the right edge, so a sprite without pixels reports that
    // error before anything is indexed.
    TS16Sprite empty;
    for (int x : {0, 1, 100})
        EXPECT_EQ(MessageOf([&] { empty.GetPixel(x, 0); }), "Pixel Reference off right of image");
}

TEST(S16File, LoadsSpritesAndFormatFromFlags)
{
    TTempDir dir;
    struct Case {
        std::uint32_t flags;
        bool is555;
    };
    // Only bit 0 of the flags picks the form: 0xFFFFFFFE has every other bit set and still loads
    // as 5-5-5.
    for (Case c : {Case{0x00000001, false}, Case{0x00000000, true}, Case{0xFFFFFFFE, true}}) {
        TS16FileLayout layout{c.flags, {{2, 1, {0x1234, 0x4321}, 0}, FlatSprite(3, 2, 0x7FFF)}};
        TS16File file = Load(dir, layout);
        ASSERT_EQ(file.Count(), 2);
        EXPECT_EQ(file.Is555, c.is555) << std::hex << c.flags;
        EXPECT_EQ(file.GetSprite(1).Is555, c.is555);
        EXPECT_EQ(file.GetSprite(0).Pixels, (std::vector<std::uint16_t>{0x1234, 0x4321}));
        EXPECT_EQ(file.GetSprite(1).Width, 3);
        EXPECT_EQ(file.GetSprite(1).Height, 2);
    }
}

TEST(S16File, SkippedDirectoryValuesDoNotMatter)
{
    TTempDir dir;
    TS16FileLayout layout{1, {{1, 1, {0xAAAA}, 0}, {1, 1, {0xBBBB}, 0}}};
    // Neither offset points at its sprite's pixels. The load still succeeds because pixel data is
    // taken in directory order, straight after the directory, so the reader must not start seeking
    // to these values.
    layout.Sprites[0].Offset = 0xDEADBEEF;
    layout.Sprites[1].Offset = 1;
    TS16File file = Load(dir, layout);
    EXPECT_EQ(file.GetSprite(0).Pixels[0], 0xAAAA);
    EXPECT_EQ(file.GetSprite(1).Pixels[0], 0xBBBB);
}

TEST(S16File, GetSpriteBounds)
{
    TTempDir dir;
    TS16File none = Load(dir, TS16FileLayout{1, {}});
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(MessageOf([&] { none.GetSprite(0); }), "List Index Out of Bounds");
    TS16File two = Load(dir, TS16FileLayout{1, {FlatSprite(1, 1, 1), FlatSprite(1, 1, 2)}});
    for (int index : {-1, 2, 1000})
        EXPECT_EQ(MessageOf([&] { two.GetSprite(index); }), "List Index Out of Bounds") << index;
}

TEST(S16File, CutShortInPixelDataLoadsWithMissingBytesBlack)
{
    TTempDir dir;
    TS16FileLayout layout{1, {FlatSprite(2, 2, 0xFFFF), FlatSprite(2, 1, 0xFFFF)}};
    // The header is 6 bytes and each directory entry 8, so pixels start at byte 22 and the cut
    // falls at 29. The first sprite needs 8 bytes and gets 7; the second gets none but keeps its
    // size.
    const std::size_t header = S16HeaderSize + 2 * S16DirectoryEntrySize;
    layout.CutAt = header + 3 * 2 + 1; // three pixels and the low byte of the fourth
    TS16File file = Load(dir, layout);
    ASSERT_EQ(file.Count(), 2);
    EXPECT_EQ(file.GetSprite(0).Pixels, (std::vector<std::uint16_t>{0xFFFF, 0xFFFF, 0xFFFF, 0x00FF}));
    EXPECT_EQ(file.GetSprite(1).Pixels, (std::vector<std::uint16_t>{0, 0}));
    EXPECT_EQ(file.GetSprite(1).Width, 2);
}

// Regression: the byte a file gives of its last, half-supplied pixel was dropped,
// so that pixel showed black where the file gives a colour.
TEST(S16File, TheLastByteOfAFileCutInsideAPixelIsThatPixelsLowByte)
{
    TTempDir dir;
    TS16SpriteLayout row{20, 2, {}, 0};
    for (std::uint16_t i = 0; i < 40; ++i)
        row.Pixels.push_back(static_cast<std::uint16_t>(0x4000 + i));
    // The two bytes differ, so losing the low byte or taking the high one would show. The file
    // ends at 6 + 8 + 36 + 1 = 51 bytes, just after 0x97.
    row.Pixels[18] = 0xAB97;
    TS16FileLayout layout{1, {row}};
    layout.CutAt = S16HeaderSize + S16DirectoryEntrySize + 18 * 2 + 1;
    TS16File file = Load(dir, layout);
    ASSERT_EQ(file.Count(), 1);
    const TS16Sprite& sprite = file.GetSprite(0);
    for (std::size_t i = 0; i < 18; ++i)
        EXPECT_EQ(sprite.Pixels[i], 0x4000 + i) << i;
    EXPECT_EQ(sprite.Pixels[18], 0x0097);
    // 0x0097 read as 5-6-5 is red 0, green 4 and blue 0x17.
    EXPECT_EQ(sprite.GetPixel(18, 0), MakeColour(0, Scale6(0x04), Scale5(0x17)));
    for (std::size_t i = 19; i < 40; ++i)
        EXPECT_EQ(sprite.Pixels[i], 0) << i;
}

TEST(S16File, CutShortInHeaderOrDirectoryIsAnIOErrorThatKeepsTheEntriesBegun)
{
    TTempDir dir;
    struct TSize {
        int Width, Height;
    };
    struct TCase {
        std::size_t Cut;
        std::vector<TSize> Kept;
    };
    // Each entry's sprite joins the list before its fields are read, and keeps
    // the sizes read before the file ran out.
    const TCase cases[] = {
        {0, {}},
        {3, {}},
        {5, {}},
        {6, {{0, 0}}},
        {6 + 7, {{1, 0}}},
        {6 + 8, {{1, 2}, {0, 0}}},
        {6 + 8 + 4, {{1, 2}, {0, 0}}},
        {6 + 8 + 6, {{1, 2}, {5, 0}}},
        {6 + 8 + 7, {{1, 2}, {5, 0}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("cut at " + std::to_string(c.Cut));
        TS16FileLayout layout{1, {FlatSprite(1, 2, 1), FlatSprite(5, 3, 1)}};
        layout.CutAt = c.Cut;
        WriteS16(dir.File("f.s16"), layout);
        TS16File file;
        EXPECT_THROW(file.LoadFromFile(dir.File("f.s16")), EInOutError);
        ASSERT_EQ(file.Count(), static_cast<int>(c.Kept.size()));
        for (std::size_t i = 0; i < c.Kept.size(); ++i) {
            const TS16Sprite& sprite = file.GetSprite(static_cast<int>(i));
            EXPECT_EQ(sprite.Width, c.Kept[i].Width) << i;
            EXPECT_EQ(sprite.Height, c.Kept[i].Height) << i;
            // The pixel list must match the sizes even after a failed load, or GetPixel could pass
            // its bounds checks and index beyond the list.
            EXPECT_EQ(sprite.Pixels.size(), std::size_t(sprite.Width) * sprite.Height) << i;
        }
    }
}

TEST(S16File, MissingFileNamesThePathAsPassed)
{
    TS16File file;
    EXPECT_EQ(MessageOf([&] { file.LoadFromFile("no/such/a43j.s16"); }), "Unable to open file no/such/a43j.s16");
}

// Regression: a folder under the file's name opened, and the load failed later
// with an I/O error about the end of the file.
TEST(S16File, AFolderUnderTheNameCannotBeOpened)
{
    TTempDir dir;
    std::filesystem::create_directory(dir.File("a43j.s16"));
    TS16File file;
    try {
        file.LoadFromFile(dir.File("a43j.s16"));
        FAIL() << "no error";
    } catch (const ESpriteError& e) {
        // The type matters as well as the text: an EInOutError would escape this catch and fail
        // the test.
        EXPECT_EQ(e.Message, "Unable to open file " + dir.File("a43j.s16"));
    }
    EXPECT_EQ(file.Count(), 0);
}

TEST(S16File, HostileSizesAreRefusedBeforeAllocating)
{
    TTempDir dir;
    // 20 bytes: a directory of 65535 sprites of 65535 x 65535, two of them spelled out.
    TS16FileLayout layout{1, {{65535, 65535, {}, 0}, {65535, 65535, {}, 0}}};
    layout.Count = 65535;
    // The 20 bytes are the header, the first entry and the second entry's offset and width. The
    // first entry alone asks for 2 * 65535 * 65535 bytes, about 8.6 GB, so the load has to stop
    // there.
    const std::string bytes = BuildS16(layout).substr(0, 20);
    ASSERT_EQ(bytes.size(), 20u);
    WriteFileBytes(dir.File("f.s16"), bytes);
    TS16File file;
    try {
        file.LoadFromFile(dir.File("f.s16"));
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message.find("more pixel data"), std::string::npos) << e.Message;
    }
    // The refused entry's sprite stays in the list as far as it was read, without pixels.
    ASSERT_EQ(file.Count(), 1);
    EXPECT_EQ(file.GetSprite(0).Width, 65535);
    EXPECT_EQ(file.GetSprite(0).Height, 0);
    EXPECT_TRUE(file.GetSprite(0).Pixels.empty());
    // The second argument caps the bytes of pixel data, here one short of what the first sprite
    // needs. The ull suffix keeps the product from overflowing a 32-bit int.
    EXPECT_THROW(file.LoadFromFile(dir.File("f.s16"), 2ull * 65535 * 65535 - 1), EInOutError) << "a smaller budget";
    // 6 + 4 pixels take 20 bytes, so the cap counts all sprites together and is inclusive: 19
    // fails and 20 loads.
    WriteS16(dir.File("g.s16"), TS16FileLayout{1, {FlatSprite(3, 2, 1), FlatSprite(2, 2, 1)}});
    EXPECT_THROW(file.LoadFromFile(dir.File("g.s16"), 19), EInOutError);
    EXPECT_NO_THROW(file.LoadFromFile(dir.File("g.s16"), 20)) << "a budget the file meets exactly";
}

TEST(S16File, SetFormatConvertsOnceAnd555WhiteBecomesGreen251)
{
    TTempDir dir;
    TS16File file = Load(dir, TS16FileLayout{0, {FlatSprite(1, 1, 0x7FFF)}});
    EXPECT_EQ(file.GetSprite(0).GetPixel(0, 0), 0xFFFFFF);
    file.SetFormat(false);
    EXPECT_FALSE(file.Is555);
    EXPECT_EQ(file.GetSprite(0).Pixels[0], 0xFFDF);
    // Green 62 scales to 251, or 0xFB, so white loses a little green on conversion.
    EXPECT_EQ(file.GetSprite(0).GetPixel(0, 0), 0xFFFBFF);
    // Converting a second time would treat 5-6-5 bits as 5-5-5 and shift red and green again.
    file.SetFormat(false);
    EXPECT_EQ(file.GetSprite(0).Pixels[0], 0xFFDF) << "same format again converts nothing";
}

TEST(S16File, ASecondLoadReplacesTheFirst)
{
    TTempDir dir;
    WriteS16(dir.File("a.s16"), TS16FileLayout{0, {FlatSprite(1, 1, 1), FlatSprite(1, 1, 1)}});
    WriteS16(dir.File("b.s16"), TS16FileLayout{1, {FlatSprite(2, 2, 2)}});
    TS16File file;
    file.LoadFromFile(dir.File("a.s16"));
    file.LoadFromFile(dir.File("b.s16"));
    // One sprite, not three: loading clears the list instead of adding to it, and the form follows
    // the second file.
    EXPECT_EQ(file.Count(), 1);
    EXPECT_FALSE(file.Is555);
}

// The writer's bytes, field by field, and the reader taking back what LayoutOf gives
// of a file in either form.
TEST(S16Writer, WritesBothFormsAndLayoutOfWritesALoadedFileBack)
{
    TTempDir dir;
    const TS16FileLayout small{1, {{2, 1, {0x1234, 0xF800}, 0}, {0, 3, {}, 0}}};
    // The length is given because the text contains zero bytes; without it the string would end
    // after the first byte. The layout leaves both offsets at 0 and the writer fills in 6 + 2 * 8
    // = 22, then 22 + 4 = 26.
    const std::string expected{"\x01\x00\x00\x00"                 // flags: 5-6-5
                               "\x02\x00"                         // two sprites
                               "\x16\x00\x00\x00\x02\x00\x01\x00" // offset 22, 2 x 1
                               "\x1A\x00\x00\x00\x00\x00\x03\x00" // offset 26, 0 x 3
                               "\x34\x12\x00\xF8",
                               26};
    EXPECT_EQ(BuildS16(small), expected);

    for (bool is555 : {false, true}) {
        SCOPED_TRACE(is555 ? "5-5-5" : "5-6-5");
        // Every bit pattern the form can hold, bit 15 of a 5-5-5 pixel included,
        // and a sprite without pixels.
        TS16FileLayout layout(is555 ? 0 : 1, {{3, 2, {0x0000, 0x7FFF, 0x8001, 0xFFFF, 0x0020, 0x001F}, 0},
                                              FlatSprite(0, 4, 0),
                                              FlatSprite(5, 1, 0x4210)});
        const std::string path = dir.File("form.s16");
        SaveS16(path, layout);
        TS16File file;
        file.LoadFromFile(path);
        EXPECT_EQ(file.Is555, is555);
        ASSERT_EQ(file.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(file.GetSprite(i).Width, layout.Sprites[i].Width);
            EXPECT_EQ(file.GetSprite(i).Height, layout.Sprites[i].Height);
            EXPECT_EQ(file.GetSprite(i).Pixels, layout.Sprites[i].Pixels);
        }
        // Comparing whole files also covers the flags, count and offsets, which the checks on each
        // sprite don't see.
        EXPECT_EQ(BuildS16(LayoutOf(file)), ReadFileBytes(path));
    }
}

TEST(S16Writer, SaveS16ReplacesWholeOrLeavesEverythingAsItWas)
{
    TTempDir dir;
    const std::string path = dir.File("a43j.s16");
    SaveS16(path, TS16FileLayout{1, {FlatSprite(2, 2, 1)}});
    // The second file is shorter than the first, so bytes left over from the old one would show in
    // the comparison.
    SaveS16(path, TS16FileLayout{0, {FlatSprite(1, 1, 7)}});
    EXPECT_EQ(ReadFileBytes(path), BuildS16(TS16FileLayout{0, {FlatSprite(1, 1, 7)}}));
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"a43j.s16"}) << "no temporary file left";
    // A folder that does not exist: an error naming the file, and nothing made.
    EXPECT_THROW(SaveS16(dir.File("missing/b.s16"), TS16FileLayout{1, {FlatSprite(1, 1, 1)}}), EInOutError);
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"a43j.s16"});
}
