#include "view/CreaturePicture.h"
#include "view/PartPicture.h"
#include "view/SlotSheet.h"
#include "view/Zoom.h"

#include "tools/DemoCreature.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

// Colours hold red in the low byte, green in the middle one and blue above it, so 0xFFFF00 is blue
// plus green, which is cyan, not yellow.
constexpr std::uint32_t Red = 0x0000FF;
constexpr std::uint32_t Cyan = 0xFFFF00;
constexpr std::uint32_t Magenta = 0xFF00FF;
constexpr std::uint32_t Yellow = 0x00FFFF;

// The letters a picture grid shows each colour with; other colours show '?'.
const std::map<std::uint32_t, char> Legend{{0, '.'}, {Red, 'R'}, {Cyan, 'C'}, {Magenta, 'M'}, {Yellow, 'Y'}};

// Both Grid overloads must write the same layout (two spaces, the letters, a newline), because
// ExpectPicture compares their texts. A difference in width or height changes the text as well, so
// the size needs no check of its own.
std::string Grid(const TBitmap& bitmap)
{
    std::ostringstream out;
    for (int y = 0; y < bitmap.Height(); ++y) {
        out << "  ";
        for (int x = 0; x < bitmap.Width(); ++x) {
            const auto it = Legend.find(bitmap.GetPixel(x, y));
            // No expected grid contains '?', so a colour outside Legend, such as one blended by a
            // filter, fails the comparison instead of passing as a near match.
            out << (it == Legend.end() ? '?' : it->second);
        }
        out << '\n';
    }
    return out.str();
}

std::string Grid(const std::vector<std::string>& rows)
{
    std::ostringstream out;
    for (const std::string& row : rows)
        out << "  " << row << '\n';
    return out.str();
}

// Each row written twice, each pixel twice: a picture at twice its size.
std::vector<std::string> Doubled(const std::vector<std::string>& rows)
{
    // Stands for the picture FilterTable[0] is expected to give at twice the size, where pixels
    // repeat without blending: the row "CR" becomes "CCRR", written twice.
    std::vector<std::string> doubled;
    for (const std::string& row : rows) {
        std::string wide;
        for (char c : row)
            wide += std::string(2, c);
        doubled.push_back(wide);
        doubled.push_back(wide);
    }
    return doubled;
}

void ExpectPicture(const TBitmap& bitmap, const std::vector<std::string>& expected)
{
    EXPECT_EQ(Grid(bitmap), Grid(expected)) << "expected\n" << Grid(expected) << "actual\n" << Grid(bitmap);
}

// A black sprite with a red pixel at (1, 1): black is copied as it is, and the
// sprite shows where no cross covers it.
std::unique_ptr<TS16Sprite> Sprite(int width, int height)
{
    auto sprite = std::make_unique<TS16Sprite>();
    sprite->SetWidth(static_cast<std::uint16_t>(width));
    sprite->SetHeight(static_cast<std::uint16_t>(height));
    // In row order (1, 1) has the index width + 1, which is 6 for a sprite 5 wide. A 1 x 1 sprite
    // has no such pixel, and the guard keeps the write inside Pixels.
    if (width > 1 && height > 1)
        sprite->Pixels[static_cast<std::size_t>(width + 1)] = ColourTo565(Red);
    return sprite;
}

// A manager whose part under edit has a 5 x 5 sprite in pose slot 3, as Compose
// leaves it; attachment points are set by each test.
struct TPartUnderEdit {
    // SpriteIndex picks sprite 1, the 5 x 5 one, behind a 1 x 1 sprite 0, so a draw that ignored
    // the index would give a picture of the wrong size. PartPose 3 makes row 3 of the point tables
    // the one in use.
    explicit TPartUnderEdit(int part)
    {
        m.CurrentPart = static_cast<std::uint8_t>(part);
        m.PartPose[static_cast<std::size_t>(part)] = 3;
        m.SpriteIndex[static_cast<std::size_t>(part)] = 1;
        m.SpriteFiles[static_cast<std::size_t>(part)]->Sprites.push_back(Sprite(1, 1));
        m.SpriteFiles[static_cast<std::size_t>(part)]->Sprites.push_back(Sprite(5, 5));
    }
    TAttManager m;
};

// A picture with hard edges, on which every filter leaves its own mark.
TBitmap Stripes(int width, int height)
{
    TBitmap bitmap(width, height, TPixelFormat::pf16bit);
    // In row 0, x = 0 is white (0 / 2 + 0 is 0), x = 2 is black (1, and an even x + y) and x = 3
    // is 0x3080C0 (1, and an odd x + y). The white pairs move two columns to the left with each
    // row.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, (x / 2 + y) % 3 == 0 ? 0xFFFFFF : (x + y) % 2 ? 0x3080C0 : 0);
    return bitmap;
}

} // namespace

// 75 at 50% is 37.5 and goes up to 38, while 101 at 50% is 50.5 and goes down to 50. A side of 1
// at 50% gives 0, so a size that was not empty can become empty.
TEST(Zoom, TheTableAndHalvesToTheEvenNeighbour)
{
    EXPECT_EQ(ZoomPercent, (std::array<int, 6>{50, 100, 150, 200, 400, 600}));
    EXPECT_EQ(ZoomPercent[1], FullSizePercent); // the form starts at "100% (Full Size)"
    const struct {
        int Side, Percent, Expected;
    } cases[] = {{75, 50, 38}, {101, 50, 50}, {75, 150, 112}, {101, 150, 152}, {3, 50, 2},
                 {3, 150, 4},  {5, 50, 2},    {5, 150, 8},    {1, 50, 0},      {40, 600, 240}};
    for (const auto& c : cases)
        EXPECT_EQ(ZoomedSize(c.Side, c.Percent), c.Expected) << c.Side << " at " << c.Percent;
}

// The fit key's zoom: the largest item whose picture, at the device pixels it
// is drawn at, lies within the box.
TEST(Zoom, TheFittingItemIsTheLargestWithinTheBox)
{
    const struct {
        int BoxWidth, BoxHeight, Width, Height;
        double Ratio;
        int Expected;
    } cases[] = {
        {1900, 815, 70, 100, 1, 5},  // a maximised window: 600 %
        {209, 169, 100, 80, 1, 3},   // 200 % fills it exactly in height and width
        {200, 160, 100, 80, 1, 3},   // exactly the box: it fits
        {199, 160, 100, 80, 1, 2},   // a pixel short across: 150 %
        {209, 169, 150, 120, 1, 1},  // only full size
        {40, 40, 100, 100, 1, 0},    // nothing fits: the smallest item
        {209, 169, 100, 80, 2, 3},   // 418 x 338 device pixels: 200 % is 400 x 320
        {209, 169, 100, 80, 1.5, 3}, // 313 x 253: 200 % is 300 x 240
        {209, 169, 110, 80, 1.5, 2}, // 200 % would be 330 across
    };
    for (const auto& c : cases)
        EXPECT_EQ(FittingZoomItem(c.BoxWidth, c.BoxHeight, c.Width, c.Height, c.Ratio), c.Expected)
            << c.Width << " x " << c.Height << " in " << c.BoxWidth << " x " << c.BoxHeight << " at " << c.Ratio;
}

// The sprite point under a place of the picture stays under it when the
// magnification changes: its position on the new picture.
TEST(Zoom, APositionIsKeptOnThePictureAtAnotherMagnification)
{
    const struct {
        int Position;
        double Ratio;
        int OldPixels, NewPixels, Expected;
    } cases[] = {{10, 1, 2, 4, 21}, {0, 1, 2, 4, 1}, {21, 1, 4, 2, 10}, {5, 2, 4, 8, 10}, {7, 1.5, 3, 6, 14}};
    for (const auto& c : cases)
        EXPECT_EQ(KeptPosition(c.Position, c.Ratio, c.OldPixels, c.NewPixels), c.Expected)
            << c.Position << " from " << c.OldPixels << " to " << c.NewPixels << " at " << c.Ratio;
}

TEST(CreaturePicture, FullSizeIsTheCompositeItself)
{
    TBitmap composite = Stripes(7, 5);
    // The target starts with another size and another pixel format, so the equal bytes below show
    // that Draw replaced both.
    TBitmap picture(30, 30, TPixelFormat::pf24bit);
    for (const TFilterEntry& filter : FilterTable) {
        TCreaturePicture().Draw(composite, FullSizePercent, filter, picture);
        EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf16bit);
        EXPECT_EQ(picture.ToBmp(), composite.ToBmp()) << filter.Name;
        EXPECT_EQ(composite.PixelFormat(), TPixelFormat::pf16bit);
    }
}

TEST(CreaturePicture, EveryZoomAndFilterIsTheResamplersPicture)
{
    TCreaturePicture creature;
    // The same picture is drawn into at each zoom and filter without being cleared, so a size or
    // pixels left over from the pass before would show in the comparison.
    TBitmap picture;
    for (const int percent : ZoomPercent) {
        // At full size the filter changes nothing, as the test above shows, so the count of
        // distinct pictures below would be one.
        if (percent == FullSizePercent)
            continue;
        std::set<std::vector<std::uint8_t>> distinct;
        for (const TFilterEntry& filter : FilterTable) {
            SCOPED_TRACE(std::to_string(percent) + "% " + filter.Name);
            TBitmap composite = Stripes(25, 19);
            creature.Draw(composite, percent, filter, picture);
            // At 50% the sides 12.5 and 9.5 go to the even neighbour, 12 x 10. These are ASSERTs
            // because the expected picture below takes its size from this one.
            ASSERT_EQ(picture.Width(), ZoomedSize(25, percent));
            ASSERT_EQ(picture.Height(), ZoomedSize(19, percent));

            // The source is built afresh instead of being taken from composite, so nothing Draw
            // might do to its input can carry over into the expected picture.
            TBitmap source = Stripes(25, 19);
            TBitmap expected;
            expected.SetSize(picture.Width(), picture.Height());
            ResampleBitmap(source, expected, filter.Kernel, filter.Support);
            EXPECT_EQ(picture.ToBmp(), expected.ToBmp());
            distinct.insert(picture.ToBmp());
        }
        // Each "Resizing Method" row reaches the resampler: no two give the same picture.
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(FilterCount)) << percent << "%";
    }
}

TEST(CreaturePicture, AZoomOverTheBudgetLeavesThePictureAsItWas)
{
    // At 600% this would be 24000 x 4800, or 115,200,000 pixels. Comparing the bytes before and
    // after shows that the refusal comes before the target is touched.
    TBitmap composite(4000, 800, TPixelFormat::pf16bit);
    TBitmap picture = Stripes(4, 4);
    const std::vector<std::uint8_t> before = picture.ToBmp();
    EXPECT_THROW(TCreaturePicture().Draw(composite, 600, FilterTable[0], picture), Exception);
    EXPECT_EQ(picture.ToBmp(), before);
}

TEST(PartPicture, TheBodyShowsItsSixPointsInCyanWhateverSpotLiteSays)
{
    for (const bool spotLite : {false, true}) {
        TPartUnderEdit edit(Body);
        edit.m.SpotLite = spotLite;
        auto& row = edit.m.BodyPoints[3];
        row[HeadLink] = {2, 2};
        // A cross has arms two pixels long and leaves its centre uncovered, which is why (0, 0)
        // and (2, 2) are '.' below. At the corner only the arms inside the sprite remain: (1, 0),
        // (2, 0), (0, 1) and (0, 2).
        row[LeftLegLink] = row[RightLegLink] = {0, 0};
        row[LeftArmLink] = row[RightArmLink] = row[TailLink] = {2, 2};
        edit.m.BodyPoints[2][HeadLink] = {4, 4}; // another slot's point is not drawn
        TBitmap picture;
        TPartPicture().Draw(edit.m, FilteredMagnification, FilterTable[0], picture);
        ExpectPicture(picture, Doubled({
                                   ".CC..",
                                   "CRC..",
                                   "CC.CC",
                                   "..C..",
                                   "..C..",
                               }));
    }
}

TEST(PartPicture, ALimbShowsItsRootInMagentaAndThenItsNextInYellow)
{
    TPartUnderEdit edit(LeftShin);
    auto& links = edit.m.PartPoints[LeftShin][3];
    // The root's upright arms run through column 1 from (1, 0) to (1, 4) and hide the sprite's red
    // pixel at (1, 1), so no 'R' is expected.
    links[RootLink] = {1, 2};
    links[NextLink] = {3, 2};
    TBitmap picture;
    TPartPicture().Draw(edit.m, FilteredMagnification, FilterTable[0], picture);
    // The next link's arms cover the root's centre and arm; the next link's own
    // centre keeps the root's arm.
    ExpectPicture(picture, Doubled({
                               ".M.Y.",
                               ".M.Y.",
                               "MYYMY",
                               ".M.Y.",
                               ".M.Y.",
                           }));
    EXPECT_EQ(PartCrosses(edit.m).size(), 2u);
}

TEST(PartPicture, EveryFilterIsTheResamplersDoubling)
{
    TPartUnderEdit edit(TailTip);
    edit.m.PartPoints[TailTip][3] = {TAttPoint{0, 1}, TAttPoint{4, 3}};
    // The crosses go onto the picture at sprite size, before the resampling, so a filter blends
    // them with the sprite. Drawn onto the doubled picture they would have other edges.
    TBitmap marked;
    marked.SetPixelFormat(TPixelFormat::pf16bit);
    marked.SetSize(5, 5);
    // Has to come before the crosses: the magenta one at (0, 1) reaches (1, 1) and (2, 1) and
    // covers the red pixel, just as Draw puts its marks over the sprite.
    marked.SetPixel(1, 1, Red);
    DrawPointCross(marked, 0, 1, Magenta);
    DrawPointCross(marked, 4, 3, Yellow);

    TPartPicture part;
    TBitmap picture;
    std::set<std::vector<std::uint8_t>> distinct;
    for (const TFilterEntry& filter : FilterTable) {
        SCOPED_TRACE(filter.Name);
        part.Draw(edit.m, FilteredMagnification, filter, picture);
        TBitmap source;
        source.Assign(marked);
        TBitmap expected;
        expected.SetSize(10, 10);
        ResampleBitmap(source, expected, filter.Kernel, filter.Support);
        EXPECT_EQ(picture.ToBmp(), expected.ToBmp());
        distinct.insert(picture.ToBmp());
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(FilterCount));
}

TEST(PartPicture, RefusesWhatItDoesNotDrawAndLeavesThePicture)
{
    TPartUnderEdit edit(Head);
    TBitmap picture = Stripes(3, 3);
    const std::vector<std::uint8_t> before = picture.ToBmp();
    // 5 lies between the steps 4 and 6 and is no magnification that Draw accepts, although a 5 x 5
    // sprite would be far within the budget.
    EXPECT_THROW(TPartPicture().Draw(edit.m, 5, FilterTable[0], picture), Exception);
    EXPECT_EQ(picture.ToBmp(), before);

    // A sprite whose doubled picture would exceed the budget.
    TS16Sprite& sprite = edit.m.SpriteFiles[Head]->GetSprite(1);
    // Doubled, this is 4200 x 4000, or 16,800,000 pixels, only a little more than the 4096 x 4096
    // that MagnificationFits still accepts in a later test.
    sprite.SetWidth(2100);
    sprite.SetHeight(2000);
    EXPECT_THROW(TPartPicture().Draw(edit.m, FilteredMagnification, FilterTable[0], picture), Exception);
    EXPECT_EQ(picture.ToBmp(), before);
}

TEST(PartPicture, APositionMapsToTheSpritePixelUnderIt)
{
    // Every position of the doubled 5 x 5 picture lies on the pixel it was drawn from.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(SpritePixelAt(x, y, FilteredMagnification), (TAttPoint{x / 2, y / 2})) << x << "," << y;
}

namespace {

// The reverse of Legend, and it has to stay in step with it. Looking up a letter that is missing
// here with at() throws and fails the test.
const std::map<char, std::uint32_t> Colours{{'.', 0}, {'R', Red}, {'C', Cyan}, {'M', Magenta}, {'Y', Yellow}};

// The pixel a faint grid line leaves over a colour.
std::uint32_t Lined(std::uint32_t colour)
{
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const std::uint32_t c = (colour >> shift) & 0xFF, g = (GridColour >> shift) & 0xFF;
        // Each channel is mixed by itself. The weights add up to 256 and the 128 rounds to the
        // nearest value; a full channel under a full grid gives (65280 + 128) >> 8 = 255, so
        // nothing carries into the next channel.
        out |= ((c * (256 - GridStrength) + g * GridStrength + 128) >> 8) << shift;
    }
    return out;
}

} // namespace

TEST(PartPicture, AboveTwoEachSpritePixelIsABlockAndFromEightUpTheGridIsFaint)
{
    TPartUnderEdit edit(LeftShin);
    auto& links = edit.m.PartPoints[LeftShin][3];
    links[RootLink] = {1, 2};
    links[NextLink] = {3, 2};
    const std::vector<std::string> sprite = {
        ".M.Y.", ".M.Y.", "MYYMY", ".M.Y.", ".M.Y.",
    };
    TPartPicture part;
    TBitmap picture;
    for (const int m : PartMagnifications) {
        if (m == FilteredMagnification)
            continue;
        SCOPED_TRACE("magnification " + std::to_string(m));
        part.Draw(edit.m, m, FilterTable[5], picture); // the filter plays no part
        ASSERT_EQ(picture.Width(), 5 * m);
        ASSERT_EQ(picture.Height(), 5 * m);
        int wrong = 0;
        for (int y = 0; y < 5 * m; ++y)
            for (int x = 0; x < 5 * m; ++x) {
                // Dividing by m finds the sprite pixel whose block covers the position: at 6x, x =
                // 13 falls in column 2.
                const std::uint32_t colour =
                    Colours.at(sprite[static_cast<std::size_t>(y / m)][static_cast<std::size_t>(x / m)]);
                // A grid line takes the first column and row of a block and adds no pixels between
                // blocks, so the picture stays 5 * m wide. At 12x the lines lie at 0, 12, 24, 36
                // and 48.
                const bool onGrid = m >= GridMagnification && (x % m == 0 || y % m == 0);
                const std::uint32_t expected = onGrid ? Lined(colour) : colour;
                // The counter rises on a mismatch only, and three are reported for each
                // magnification. At 16x the picture has 6400 pixels, which could otherwise flood
                // the output.
                if (picture.GetPixel(x, y) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << picture.GetPixel(x, y)
                                  << " instead of " << expected;
            }
        // The comparison as text works only without the grid, because a lined pixel has a colour
        // that Legend does not know and would print as '?'.
        if (m < GridMagnification)
            ExpectPicture(picture, [&] {
                std::vector<std::string> rows;
                for (const std::string& row : sprite) {
                    std::string wide;
                    for (char c : row)
                        wide += std::string(static_cast<std::size_t>(m), c);
                    rows.insert(rows.end(), static_cast<std::size_t>(m), wide);
                }
                return rows;
            }());
    }
    // The grid is faint: a black pixel stays dark, a cross stays bright.
    EXPECT_LT(Lined(0) & 0xFF, 0x30u);
    EXPECT_GT(Lined(Yellow) & 0xFF, 0xD0u);
}

TEST(PartPicture, PositionsOnBlockEdgesAndBeyondThePictureRoundDown)
{
    for (const int m : PartMagnifications) {
        for (int k = -2; k <= 4; ++k) {
            // The first x and the last y of block k. For m = 4 and k = -1 they are -4 and -1, both
            // in block -1; plain integer division would turn -1 into 0 and put a position outside
            // the picture on its first pixel.
            EXPECT_EQ(SpritePixelAt(k * m, k * m + m - 1, m), (TAttPoint{k, k})) << "m " << m << ", block " << k;
            // One position to the left of the block and one below it. For m = 4 and k = 0 that is
            // x = -1 in block -1 and y = 4 in block 1.
            EXPECT_EQ(SpritePixelAt(k * m - 1, k * m + m, m), (TAttPoint{k - 1, k + 1}))
                << "m " << m << ", block " << k;
        }
    }
}

TEST(PartPicture, MagnificationStepsSkipWhatExceedsTheBudget)
{
    struct TRow {
        int Current, Steps, Width, Height, Expected;
    };
    // For 1000 x 300 a step from 6 to 8 would give 8000 x 2400, or 19,200,000 pixels, so 6 stays.
    // Three steps from 12 run past the table's end and leave 12 rather than stopping at 16, and 7,
    // which is not in the table, stays 7.
    const TRow rows[] = {
        {2, 1, 50, 60, 3},     {3, 1, 50, 60, 4},   {4, 1, 50, 60, 6},    {6, 1, 50, 60, 8},     {8, 1, 50, 60, 12},
        {12, 1, 50, 60, 16},   {16, 1, 50, 60, 16}, {16, -1, 50, 60, 12}, {3, -1, 50, 60, 2},    {2, -1, 50, 60, 2},
        {4, 2, 50, 60, 8},     {12, 3, 50, 60, 12}, {8, 1, 300, 300, 12}, {12, 1, 300, 300, 12}, {6, 1, 1000, 300, 6},
        {6, -2, 1000, 300, 3}, {7, 1, 50, 60, 7},
    };
    for (const TRow& r : rows)
        EXPECT_EQ(SteppedMagnification(r.Current, r.Steps, r.Width, r.Height), r.Expected)
            << r.Current << " by " << r.Steps << " for " << r.Width << " x " << r.Height;
    // 4096 x 4096 is 16,777,216 pixels and still fits. One more sprite column adds 16 x 4096 =
    // 65,536 pixels and does not.
    EXPECT_TRUE(MagnificationFits(256, 256, 16));
    EXPECT_FALSE(MagnificationFits(257, 256, 16));
}

TEST(PartPicture, AMagnificationALargerSpriteCannotTakeStepsDownAndCtrlZeroFitsTheBox)
{
    // A magnification that fits is kept, otherwise the next lower ones are tried: 1000 x 300 fails
    // at 12 and 8 and fits at 6 with 10,800,000 pixels. The floor is 2 even where that is still
    // over the budget, as for 4096 x 4096, so the result alone does not mean that the picture
    // fits.
    const struct {
        int Current, Width, Height, Expected;
    } fitting[] = {{16, 50, 60, 16},   {16, 300, 300, 12}, {12, 1000, 300, 6}, {8, 300, 300, 8},
                   {3, 5000, 5000, 2}, {6, 4096, 1, 6},    {4, 4096, 4096, 2}};
    for (const auto& r : fitting)
        EXPECT_EQ(FittingMagnification(r.Current, r.Width, r.Height), r.Expected)
            << r.Current << " for " << r.Width << " x " << r.Height;
    // 26 x 21 at 8x is 208 x 168 and just fits the box, while 26 x 22 would be 176 high and drops
    // to 6x. In the 9000 box 300 x 300 would have room at 16x, but the budget holds it to 12x. A
    // box too small for any step gives 2.
    const struct {
        int BoxWidth, BoxHeight, Width, Height, Expected;
    } largest[] = {{209, 169, 10, 8, 16}, {209, 169, 40, 30, 4},   {209, 169, 26, 21, 8},
                   {209, 169, 26, 22, 6}, {209, 169, 300, 300, 2}, {9000, 9000, 300, 300, 12}};
    for (const auto& r : largest)
        EXPECT_EQ(LargestMagnificationIn(r.BoxWidth, r.BoxHeight, r.Width, r.Height), r.Expected)
            << r.Width << " x " << r.Height << " in " << r.BoxWidth << " x " << r.BoxHeight;
}

TEST(PartPicture, TheMarksAtEveryMagnificationAndTheBodysInitialsFromEight)
{
    TPartUnderEdit edit(Body);
    auto& sprite = *edit.m.SpriteFiles[Body]->Sprites[1];
    sprite.SetWidth(40);
    sprite.SetHeight(40);
    // 40 x 40 black pixels, so the colours counted below can come only from the crosses, the marks
    // and the initials.
    sprite.Pixels.assign(1600, 0);
    auto& row = edit.m.BodyPoints[3];
    // Two points differ by at least 13 pixels in x or in y, so the windows that near counts in, 9
    // sprite pixels wide, do not overlap.
    const TAttPoint at[BodyPointCount] = {{5, 5}, {5, 20}, {20, 20}, {5, 33}, {20, 33}, {33, 5}};
    for (int k = 0; k < BodyPointCount; ++k)
        row[k] = at[k];
    TPartPicture part;
    for (const int m : PartMagnifications) {
        SCOPED_TRACE("magnification " + std::to_string(m));
        TBitmap plain, marked;
        part.Draw(edit.m, m, FilterTable[5], plain);
        // The braces fill the marks in order: the point with the ring, the point with the keys'
        // square, and no suggested crosses.
        part.Draw(edit.m, m, FilterTable[5], marked, {at[RightLegLink], at[HeadLink], {}});
        // The ring round the double click's point, the square round the keys'
        // point: each of its colour near its own cross only.
        auto near = [&](const TBitmap& picture, TAttPoint p, std::uint32_t colour) {
            // Counts exact matches from four sprite pixels before the point to four after it, cut
            // to the picture. For (5, 5) at 8x the window runs from 8 to 79 both ways.
            int count = 0;
            for (int y = std::max(0, (p.Y - 4) * m); y < std::min(picture.Height(), (p.Y + 5) * m); ++y)
                for (int x = std::max(0, (p.X - 4) * m); x < std::min(picture.Width(), (p.X + 5) * m); ++x)
                    count += picture.GetPixel(x, y) == colour;
            return count;
        };
        EXPECT_GT(near(marked, at[RightLegLink], RingColour), 0);
        EXPECT_EQ(near(plain, at[RightLegLink], RingColour), 0);
        EXPECT_EQ(near(marked, at[LeftLegLink], RingColour), 0);
        EXPECT_EQ(near(marked, at[HeadLink], RingColour), 0);
        EXPECT_GT(near(marked, at[HeadLink], KeysMarkColour), 4 * m);
        EXPECT_EQ(near(marked, at[RightLegLink], KeysMarkColour), 0);
        EXPECT_EQ(near(plain, at[HeadLink], KeysMarkColour), 0);
        // Away from the marks the two pictures are the same.
        EXPECT_EQ(marked.GetPixel(at[TailLink].X * m, at[TailLink].Y * m),
                  plain.GetPixel(at[TailLink].X * m, at[TailLink].Y * m));
        // The checks below want exact colours in single blocks, and at this magnification the
        // picture goes through the filter, which may blend neighbouring pixels.
        if (m == FilteredMagnification)
            continue;
        // The cross itself stays: its centre's arm blocks keep their colour.
        EXPECT_EQ(marked.GetPixel((at[RightLegLink].X + 1) * m + m / 2, at[RightLegLink].Y * m + m / 2), 0xFFFF00u);
        // The initials: cyan text right of each cross from 8x, none below.
        for (int k = 0; k < BodyPointCount; ++k) {
            int cyan = 0;
            // Starts just past the cross's right arm, which ends at X + 2, so the cross's own cyan
            // is not counted. The window is 14 x 9 picture pixels at any magnification: for (5, 5)
            // at 8x, x from 64 to 77 and y from 36 to 44.
            const int x0 = (at[k].X + 3) * m, y0 = at[k].Y * m - 4;
            for (int y = std::max(0, y0); y < y0 + 9; ++y)
                for (int x = x0; x < x0 + 14 && x < plain.Width(); ++x)
                    cyan += plain.GetPixel(x, y) == 0xFFFF00u;
            if (m >= InitialsMagnification)
                EXPECT_GT(cyan, 4) << BodyPointInitials[k];
            else
                EXPECT_EQ(cyan, 0) << BodyPointInitials[k];
        }
    }
    // A limb carries no initials: nothing cyan at all.
    TPartUnderEdit limb(LeftShin);
    TBitmap shin;
    // The body does show its initials at 16x, so their absence here is due to the part and not to
    // the magnification.
    part.Draw(limb.m, 16, FilterTable[5], shin);
    int cyan = 0;
    for (int y = 0; y < shin.Height(); ++y)
        for (int x = 0; x < shin.Width(); ++x)
            cyan += shin.GetPixel(x, y) == 0xFFFF00u;
    EXPECT_EQ(cyan, 0);
}

TEST(PartPicture, SuggestedPointsAreHollowCrossesInTheirCrossesColours)
{
    TPartUnderEdit edit(LeftShin);
    auto& sprite = *edit.m.SpriteFiles[LeftShin]->Sprites[edit.m.SpriteIndex[LeftShin]];
    sprite.SetWidth(30);
    sprite.SetHeight(30);
    sprite.Pixels.assign(900, 0x1234);
    const std::vector<TAttPoint> suggested{{8, 8}, {20, 21}};
    // The place in the list decides the colour: a limb's first point takes the root's magenta and
    // its second the next link's yellow, whereas the body's second is cyan.
    const std::vector<TCross> crosses = SuggestedCrosses(LeftShin, suggested);
    ASSERT_EQ(crosses.size(), 2u);
    EXPECT_EQ(crosses[0].Colour, Magenta);
    EXPECT_EQ(crosses[1].Colour, Yellow);
    EXPECT_EQ(SuggestedCrosses(Body, {{1, 1}, {2, 2}})[1].Colour, Cyan);
    TPartPicture part;
    for (const int m : PartMagnifications) {
        SCOPED_TRACE("magnification " + std::to_string(m));
        TBitmap plain, marked;
        part.Draw(edit.m, m, FilterTable[5], plain);
        // Only Suggested differs between the two draws, so comparing them shows what the hollow
        // crosses change. The crosses of the part's own points are in both.
        TPartMarks marks;
        marks.Suggested = crosses;
        part.Draw(edit.m, m, FilterTable[5], marked, marks);
        for (const TCross& cross : crosses) {
            // This is the top left of the centre block, so the distances are uneven: the right
            // outline lies at cx + 3m, the left one at cx - 2m - 1. For x = 8 at 4x these are 44
            // and 23.
            const int cx = cross.At.X * m, cy = cross.At.Y * m;
            // Hollow: the blocks a cross would fill keep the sprite, the
            // outline just beyond the arm's end has the cross's colour.
            EXPECT_EQ(marked.GetPixel(cx, cy), plain.GetPixel(cx, cy));
            EXPECT_EQ(marked.GetPixel(cx + 2 * m, cy), plain.GetPixel(cx + 2 * m, cy));
            EXPECT_EQ(marked.GetPixel(cx + 3 * m, cy), cross.Colour);
            EXPECT_EQ(marked.GetPixel(cx, cy - 2 * m - 1), cross.Colour);
            EXPECT_EQ(marked.GetPixel(cx - 2 * m - 1, cy + m - 1), cross.Colour);
            // Beside the arms, inside the cross's square, the sprite shows.
            EXPECT_EQ(marked.GetPixel(cx - 2 * m + 1, cy - 2 * m + 1), plain.GetPixel(cx - 2 * m + 1, cy - 2 * m + 1));
        }
        EXPECT_EQ(marked.GetPixel(14 * m, 2 * m), plain.GetPixel(14 * m, 2 * m)) << "away from the marks";
    }
}

TEST(SlotSheet, LabelsGiveALimbsLengthAgainstItsCounterpartsAndMarkWhatDiffers)
{
    // The left thigh 30 long in every slot; the right thigh 30 but 27 in slot
    // 5 and 28 in slot 6 (at the tolerance, not past it).
    TPartPoints points{};
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        // The left thigh runs down and the right one across from a negative x, so the lengths
        // agree only if the distance between the two points is measured, not one coordinate.
        points[LeftThigh][slot] = {TAttPoint{1, 1}, TAttPoint{1, 31}};
        const int length = slot == 5 ? 27 : slot == 6 ? 28 : 30;
        points[RightThigh][slot] = {TAttPoint{-4, 0}, TAttPoint{-4 + length, 0}};
    }
    // The part's own length comes first, so slot 5 reads 30.0/27.0 for the left thigh and
    // 27.0/30.0 for the right, and both are marked. The foot and the body are expected to show the
    // slot's name alone.
    const struct {
        int Part;
        int Slot;
        std::string Text;
        bool Marked;
    } cases[] = {
        {LeftThigh, 0, "0 RIGHT FAR DOWN\n30.0/30.0", false},
        {LeftThigh, 5, "5 LEFT DOWN\n30.0/27.0", true},
        {LeftThigh, 6, "6 LEFT STRAIGHT\n30.0/28.0", false},
        {RightThigh, 5, "5 LEFT DOWN\n27.0/30.0", true},
        {LeftFoot, 5, "5 LEFT DOWN", false},
        {Body, 9, "9 AWAY", false},
    };
    for (const auto& c : cases) {
        const TSheetLabel label = SlotSheetLabels(points, c.Part)[static_cast<std::size_t>(c.Slot)];
        EXPECT_EQ(label.Text, c.Text) << PartNames[c.Part] << ", slot " << c.Slot;
        EXPECT_EQ(label.Marked, c.Marked) << PartNames[c.Part] << ", slot " << c.Slot;
    }
}

// The slot sheet's word on a part whose points do not agree with its drawings:
// every part of the demo agrees; a shin hung away from the thigh's end is off
// its own drawing and leaves a gap, which the thigh's cell shows as its gap.
TEST(SlotSheet, ArtWarningNamesLinksOffTheDrawingAndGapsAtTheJoints)
{
    const TDemoPartSet set = DrawDemoPartSet(4, 3, 'j');
    TAttManager manager;
    for (int part = 0; part < PartCount; ++part) {
        // The manager owns its sprites through unique pointers, so the set's sprites are copied in
        // their order, and later changes to the manager leave the set as it was.
        manager.SpriteFiles[std::size_t(part)] = std::make_unique<TS16File>();
        for (const TS16Sprite& s : set.Sprites[std::size_t(part)])
            manager.SpriteFiles[std::size_t(part)]->Sprites.push_back(std::make_unique<TS16Sprite>(s));
    }
    manager.BodyPoints = set.BodyPoints;
    manager.PartPoints = set.PartPoints;
    // The words the window keeps between draws follow every change of points
    // (and of sprites, once told).
    TSheetArtWarnings kept;
    // Asks the plain function and the kept words on each call, so every expectation below also
    // checks that the kept word is not out of date.
    auto word = [&](int part, int slot) {
        const std::string fresh = SheetArtWarning(manager, part, slot);
        EXPECT_EQ(kept.Of(manager, part, slot), fresh) << PartNames[part] << " slot " << slot << ", kept";
        return fresh;
    };
    // This pass also asks kept once for each part and slot, so the checks after it show that a
    // changed point replaces an earlier answer.
    for (int part = 0; part < PartCount; ++part)
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            EXPECT_EQ(word(part, slot), "") << PartNames[part] << " slot " << slot;

    // Only the joint between thigh and shin in slot 3 is broken, so those two parts get a word
    // there, while the shin's slot 2 and the foot stay empty.
    manager.PartPoints[LeftShin][3][RootLink].Y -= 14;
    EXPECT_EQ(word(LeftShin, 3), "OFF ART/GAP");
    EXPECT_EQ(word(LeftThigh, 3), "GAP");
    EXPECT_EQ(word(LeftShin, 2), "");
    EXPECT_EQ(word(LeftFoot, 3), "");
    // The root goes back before the next link moves, so the second case has a single cause: the
    // joint to the foot. The thigh's joint is whole again and its word is gone.
    manager.PartPoints[LeftShin][3][RootLink].Y += 14;
    manager.PartPoints[LeftShin][3][NextLink].X += 30;
    EXPECT_EQ(word(LeftShin, 3), "OFF ART/GAP") << "the foot hangs off it";
    EXPECT_EQ(word(LeftThigh, 3), "");

    manager.SpriteFiles[LeftShin]->Sprites.clear();
    // Has to come between clearing the sprites and asking again: no point has changed since the
    // last word, so kept would have nothing to notice.
    kept.Invalidate();
    EXPECT_EQ(word(LeftShin, 3), "") << "no sprite, nothing to see";
}
