#include "partset/unitAttFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <sstream>

namespace {

constexpr std::uint16_t Magenta565 = 0xF81F;
constexpr std::uint16_t Yellow565 = 0xFFE0;
constexpr std::uint16_t Cyan565 = 0x07FF;

std::uint16_t Pixel565(const TBitmap& bitmap, int x, int y)
{
    const std::uint8_t* row = bitmap.ScanLine(y);
    return static_cast<std::uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
}

// The letters a picture grid shows each 5-6-5 value with; other values show '?'.
using TLegend = std::map<std::uint16_t, char>;
const TLegend MarkLegend{{0, '.'}, {Magenta565, 'M'}, {Yellow565, 'Y'}, {Cyan565, 'C'}};

std::vector<std::string> Grid(const TBitmap& bitmap, const TLegend& legend)
{
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x) {
            const auto it = legend.find(Pixel565(bitmap, x, y));
            row += it == legend.end() ? '?' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

std::string Show(const std::vector<std::string>& rows)
{
    std::ostringstream out;
    for (const std::string& row : rows)
        out << "  " << row << '\n';
    return out.str();
}

void ExpectPicture(const TBitmap& bitmap, const std::vector<std::string>& expected, const TLegend& legend)
{
    ASSERT_EQ(bitmap.PixelFormat(), TPixelFormat::pf16bit);
    const std::vector<std::string> actual = Grid(bitmap, legend);
    if (actual != expected)
        ADD_FAILURE() << "expected picture:\n" << Show(expected) << "actual picture:\n" << Show(actual);
}

bool SamePicture(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return false;
    return true;
}

using TSlots = std::array<int, PartCount>;

TSlots Slots(const TAttManager& m)
{
    TSlots slots{};
    for (int part = 0; part < PartCount; ++part)
        slots[part] = m.PartPose[part];
    return slots;
}

// A manager whose part set lives in memory: every part starts with 1 x 1 black
// sprites (120 for the head, 10 for the others), every point at (0, 0), every
// part hidden, the window's default pose.
class ComposeTest : public testing::Test {
  protected:
    void SetUp() override
    {
        for (int part = 0; part < PartCount; ++part)
            SetSprites(part, 1, 1, {0});
        m.PoseString = "241000330022333";
        m.Awake = true;
    }

    // Gives a part its full count of w x h sprites, all with the pixels given
    // row by row (a single value fills the sprite).
    void SetSprites(int part, int w, int h, const std::vector<std::uint16_t>& pixels, int count = -1,
                    bool is555 = false)
    {
        if (count < 0)
            count = SpriteCount(part);
        TS16File& file = *m.SpriteFiles[part];
        file.Clear();
        for (int i = 0; i < count; ++i) {
            auto sprite = std::make_unique<TS16Sprite>();
            sprite->SetWidth(static_cast<std::uint16_t>(w));
            sprite->SetHeight(static_cast<std::uint16_t>(h));
            sprite->Is555 = is555;
            if (pixels.size() == 1)
                std::fill(sprite->Pixels.begin(), sprite->Pixels.end(), pixels[0]);
            else
                sprite->Pixels = pixels;
            file.Sprites.push_back(std::move(sprite));
        }
        file.Is555 = is555;
    }

    void ShowAll() { m.DisplayParts.fill(true); }

    TAttManager m;
};

TEST_F(ComposeTest, DecodesPoseStringsIntoPoseSlots)
{
    struct TCase {
        const char* Pose;
        int HeadBefore;
        TSlots Expected;
    };
    const TCase cases[] = {
        {"000000000000000", 0, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"1a9 -3x7qqqqqqq", 0, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}},
        {"241000330022333", 0, {8, 1, 0, 0, 0, 3, 3, 0, 0, 2, 2, 3, 3, 3}},
        {"341000330022333", 0, {8, 5, 4, 4, 4, 7, 7, 4, 4, 6, 6, 7, 7, 7}},
        // Limb characters outside 0..3 read as straight; the head keeps its slot.
        {"290123x7 200000", 3, {3, 0, 1, 2, 3, 2, 2, 2, 2, 0, 0, 0, 0, 0}},
        {"3z0123x7 200000", 6, {6, 4, 5, 6, 7, 6, 6, 6, 6, 4, 4, 4, 4, 4}},
        {"251111111111111", 0, {9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"302222222222222", 0, {4, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
        {"332222222222222", 0, {7, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
        {"353333333333333", 0, {9, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        // Characters behind the fifteenth are not read.
        {"2411111111111110123", 0, {8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Pose);
        m.PartPose.fill(0);
        m.PartPose[Head] = static_cast<std::uint8_t>(c.HeadBefore);
        m.PoseString = c.Pose;
        m.Compose();
        EXPECT_EQ(Slots(m), c.Expected);
    }
}

TEST_F(ComposeTest, HeadSpriteFollowsEmotionAndAwake)
{
    struct TCase {
        const char* Pose;
        int Emotion;
        bool Awake;
        int Index;
    };
    const TCase cases[] = {
        {"200000000000000", 0, true, 0},   {"240000000000000", 3, true, 68},   {"240000000000000", 3, false, 78},
        {"250000000000000", 5, true, 109}, {"250000000000000", 5, false, 119}, {"312000000000000", 2, false, 55},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Pose) + " emotion " + std::to_string(c.Emotion) + (c.Awake ? " awake" : " asleep"));
        m.PoseString = c.Pose;
        m.Emotion = static_cast<std::uint8_t>(c.Emotion);
        m.Awake = c.Awake;
        m.Compose();
        EXPECT_EQ(m.SpriteIndex[Head], c.Index);
        for (int part = Body; part < PartCount; ++part)
            EXPECT_EQ(m.SpriteIndex[part], m.PartPose[part]) << "part " << part;
    }
}

// Every part's root link lands where its parent's link lands, each part reading
// the row of its own pose slot. Every row of every table holds different values,
// so reading a wrong row or the wrong link breaks the equations.
TEST_F(ComposeTest, ChainsEachPartOntoItsParentsLink)
{
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 16) % 61) - 30;
    };
    for (auto& slot : m.BodyPoints)
        for (TAttPoint& p : slot)
            p = {next(), next()};
    for (auto& part : m.PartPoints)
        for (auto& slot : part)
            for (TAttPoint& p : slot)
                p = {next(), next()};
    for (const char* pose : {"241000330022333", "341000330022333", "012301230123012", "100000000000000"}) {
        SCOPED_TRACE(pose);
        m.PoseString = pose;
        m.Compose();

        const auto body = m.BodyPoints[m.PartPose[Body]];
        const auto root = [&](int part) {
            const TAttPoint p = m.PartPoints[part][m.PartPose[part]][0];
            return TAttPoint{m.PartPos[part].X + p.X, m.PartPos[part].Y + p.Y};
        };
        const auto onBody = [&](int link) {
            return TAttPoint{m.PartPos[Body].X + body[link].X, m.PartPos[Body].Y + body[link].Y};
        };
        const auto onNext = [&](int parent) {
            const TAttPoint p = m.PartPoints[parent][m.PartPose[parent]][1];
            return TAttPoint{m.PartPos[parent].X + p.X, m.PartPos[parent].Y + p.Y};
        };
        EXPECT_EQ(root(Head), onBody(HeadLink));
        EXPECT_EQ(root(TailRoot), onBody(TailLink));
        EXPECT_EQ(root(TailTip), onNext(TailRoot));
        EXPECT_EQ(root(RightThigh), onBody(RightLegLink));
        EXPECT_EQ(root(RightShin), onNext(RightThigh));
        EXPECT_EQ(root(RightFoot), onNext(RightShin));
        EXPECT_EQ(root(LeftThigh), onBody(LeftLegLink));
        EXPECT_EQ(root(LeftShin), onNext(LeftThigh));
        EXPECT_EQ(root(LeftFoot), onNext(LeftShin));
        EXPECT_EQ(root(LeftHumerus), onBody(LeftArmLink));
        EXPECT_EQ(root(LeftRadius), onNext(LeftHumerus));
        EXPECT_EQ(root(RightHumerus), onBody(RightArmLink));
        EXPECT_EQ(root(RightRadius), onNext(RightHumerus));

        // Normalised: the leftmost and topmost parts touch the edges, and the
        // canvas is one pixel wider and higher than the parts reach.
        int minX = INT_MAX, minY = INT_MAX, maxX = 0, maxY = 0;
        for (const TAttPoint& p : m.PartPos) {
            minX = std::min(minX, p.X);
            minY = std::min(minY, p.Y);
            maxX = std::max(maxX, p.X + 1);
            maxY = std::max(maxY, p.Y + 1);
        }
        EXPECT_EQ(minX, 0);
        EXPECT_EQ(minY, 0);
        EXPECT_EQ(m.Composite->Width(), maxX + 1);
        EXPECT_EQ(m.Composite->Height(), maxY + 1);
    }
}

TEST_F(ComposeTest, NormalisesWithHiddenPartsCounted)
{
    // Every point at (0, 0): every part at (0, 0), the canvas one pixel more than
    // the largest sprite each way.
    for (int part = 0; part < PartCount; ++part)
        SetSprites(part, part + 1, PartCount - part, {0});
    m.Compose();
    for (const TAttPoint& p : m.PartPos)
        EXPECT_EQ(p, TAttPoint{});
    EXPECT_EQ(m.Composite->Width(), 15);
    EXPECT_EQ(m.Composite->Height(), 15);

    // The head hangs 5 pixels above the body; the hidden right foot reaches
    // 50 pixels to the right and still widens the canvas.
    for (int part = 0; part < PartCount; ++part)
        SetSprites(part, 1, 1, {0});
    SetSprites(Body, 6, 4, {0});
    m.BodyPoints[1][HeadLink] = {10, 0};
    m.PartPoints[Head][8][RootLink] = {10, 5};
    m.PartPoints[RightFoot][0][RootLink] = {-50, 0};
    m.Compose();
    EXPECT_EQ(m.PartPos[Head], (TAttPoint{0, 0}));
    EXPECT_EQ(m.PartPos[Body], (TAttPoint{0, 5}));
    EXPECT_EQ(m.PartPos[RightFoot], (TAttPoint{50, 5}));
    EXPECT_EQ(m.PartPos[TailTip], (TAttPoint{0, 5}));
    EXPECT_EQ(m.Composite->Width(), 52);
    EXPECT_EQ(m.Composite->Height(), 10);
}

TEST_F(ComposeTest, MissingSpriteLeavesThePictureUnchanged)
{
    ShowAll();
    SetSprites(Body, 4, 3, {0x001F});
    m.Compose();
    TBitmap before;
    before.Assign(*m.Composite);

    // The head file holds only the first emotion; "Very Happy" asks for sprite 28.
    SetSprites(Head, 1, 1, {0xFFFF}, 20);
    m.Emotion = 1;
    m.PoseString = "341000330022333";
    m.BodyPoints[5][HeadLink] = {10, 0};
    m.PartPoints[Head][8][RootLink] = {10, 5};
    try {
        m.Compose();
        FAIL() << "Compose accepted a sprite index beyond the head file";
    } catch (const ESpriteError& e) {
        EXPECT_EQ(e.Message, "List Index Out of Bounds");
    }
    EXPECT_TRUE(SamePicture(*m.Composite, before));
    // The new layout is kept up to the failed lookup: pose and sprite of every
    // part, positions chained but not yet shifted.
    EXPECT_EQ(Slots(m), (TSlots{8, 5, 4, 4, 4, 7, 7, 4, 4, 6, 6, 7, 7, 7}));
    EXPECT_EQ(m.SpriteIndex[Head], 28);
    EXPECT_EQ(m.SpriteIndex[Body], 5);
    EXPECT_EQ(m.PartPos[Head], (TAttPoint{0, -5}));
    EXPECT_EQ(m.PartPos[Body], (TAttPoint{0, 0}));
}

TEST_F(ComposeTest, RefusedRequestsChangeNothing)
{
    ShowAll();
    SetSprites(Body, 4, 3, {0x001F});
    m.BodyPoints[1][HeadLink] = {2, 1};
    m.Compose();
    const auto pose = m.PartPose;
    const auto index = m.SpriteIndex;
    const auto pos = m.PartPos;
    TBitmap before;
    before.Assign(*m.Composite);

    // A pose that would be accepted would now move the head.
    m.BodyPoints[5][HeadLink] = {7, 7};
    m.BodyPoints[1][HeadLink] = {7, 7};
    for (const char* bad : {"", "24100033002233", "441000330022333", "x41000330022333", " 41000330022333"}) {
        SCOPED_TRACE(std::string("\"") + bad + "\"");
        m.PoseString = bad;
        EXPECT_THROW(m.Compose(), Exception);
        EXPECT_EQ(m.PartPose, pose);
        EXPECT_EQ(m.SpriteIndex, index);
        EXPECT_EQ(m.PartPos, pos);
        EXPECT_TRUE(SamePicture(*m.Composite, before));
    }

    // A part under edit beyond the fourteen parts is refused the same way.
    m.PoseString = "241000330022333";
    m.CurrentPart = PartCount;
    EXPECT_THROW(m.Compose(), Exception);
    EXPECT_EQ(m.PartPos, pos);
    EXPECT_TRUE(SamePicture(*m.Composite, before));
}

// A damaged file can hold any 32-bit points: chaining them must not overflow,
// and a canvas past the bound is refused before any memory is asked for.
TEST_F(ComposeTest, HostileAttachmentPointsAreRefused)
{
    ShowAll();
    m.Hilite = m.SpotLite = true;
    m.Compose();
    TBitmap before;
    before.Assign(*m.Composite);
    const auto pos = m.PartPos;

    struct TCase {
        const char* Name;
        std::function<void(TAttManager&)> Damage;
        const char* Size;
    };
    const TCase cases[] = {
        {"head link and root at opposite ends of 32 bits",
         [](TAttManager& a) {
             a.BodyPoints[1][HeadLink] = {INT32_MAX, 0};
             a.PartPoints[Head][8][RootLink] = {INT32_MIN, 0};
         },
         "4294967297 x 2"},
        {"a leg chain pulling both ways",
         [](TAttManager& a) {
             a.BodyPoints[1][LeftLegLink] = {0, INT32_MIN};
             a.PartPoints[LeftThigh][0][RootLink] = {0, INT32_MAX};
             a.PartPoints[LeftThigh][0][NextLink] = {0, INT32_MIN};
             a.PartPoints[LeftShin][0][RootLink] = {0, INT32_MAX};
             a.PartPoints[RightFoot][0][RootLink] = {0, INT32_MIN};
         },
         "2 x 10737418240"},
        {"one pixel past the bound across",
         [](TAttManager& a) {
             a.PartPoints[RightFoot][0][RootLink] = {-8191, 0};
         },
         "8193 x 2"},
        {"one pixel past the bound down",
         [](TAttManager& a) {
             a.PartPoints[TailTip][3][RootLink] = {0, 8191};
         },
         "2 x 8193"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto tables = std::make_pair(m.BodyPoints, m.PartPoints);
        c.Damage(m);
        try {
            m.Compose();
            ADD_FAILURE() << "Compose accepted the points";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find(c.Size), std::string::npos) << e.Message;
            EXPECT_NE(e.Message.find("8192 x 8192"), std::string::npos) << e.Message;
        }
        EXPECT_TRUE(SamePicture(*m.Composite, before));
        EXPECT_EQ(m.PartPos, pos);
        m.BodyPoints = tables.first;
        m.PartPoints = tables.second;
    }

    // At the bound the picture is made.
    m.PartPoints[RightFoot][0][RootLink] = {-8190, 0};
    m.Compose();
    EXPECT_EQ(m.Composite->Width(), 8192);
    EXPECT_EQ(m.Composite->Height(), 2);

    // Extreme points that cancel out give a normal picture; their crosses fall
    // far outside it and are dropped.
    m.PartPoints[RightFoot][0][RootLink] = {0, 0};
    m.BodyPoints[1][HeadLink] = {INT32_MAX, INT32_MIN};
    m.PartPoints[Head][8][RootLink] = {INT32_MAX, INT32_MIN};
    m.PartPoints[Head][8][NextLink] = {INT32_MIN, INT32_MAX};
    m.Compose();
    ExpectPicture(*m.Composite, {"MY", "YM"}, MarkLegend);
}

// Every part is a 14 x 14 sprite lit only in its own row and column, all at
// (0, 0): pixel (i, j) shows whichever of parts i and j is painted later, so the
// picture reveals the whole painting order. Both black halves of a cross are
// transparent, or the picture would show one part everywhere.
TEST_F(ComposeTest, DrawOrderDecidesWhichPartCovers)
{
    for (int part = 0; part < PartCount; ++part) {
        std::vector<std::uint16_t> pixels(PartCount * PartCount, 0);
        for (int i = 0; i < PartCount; ++i) {
            pixels[static_cast<std::size_t>(part * PartCount + i)] = static_cast<std::uint16_t>(part + 1);
            pixels[static_cast<std::size_t>(i * PartCount + part)] = static_cast<std::uint16_t>(part + 1);
        }
        SetSprites(part, PartCount, PartCount, pixels);
    }
    ShowAll();
    TLegend legend{{0, '.'}};
    for (int part = 0; part < PartCount; ++part)
        legend[static_cast<std::uint16_t>(part + 1)] = PartLetter(part);

    // Painting orders by part letter, first painted first.
    const std::pair<const char*, const char*> orders[] = {
        {"000000000000000", "aijkldgcfehbmn"},
        {"111111111111111", "dgcfehnmbijkla"},
        {"241000330022333", "ijcdebmnahgfkl"},
        {"341000330022333", "klfghbmnacdeij"},
    };
    for (const auto& [pose, order] : orders) {
        SCOPED_TRACE(pose);
        const std::string sequence = order;
        std::vector<std::string> expected(PartCount + 1, std::string(PartCount + 1, '.'));
        for (int y = 0; y < PartCount; ++y)
            for (int x = 0; x < PartCount; ++x)
                expected[y][x] =
                    sequence.find(PartLetter(x)) > sequence.find(PartLetter(y)) ? PartLetter(x) : PartLetter(y);
        m.PoseString = pose;
        m.Compose();
        ExpectPicture(*m.Composite, expected, legend);
    }
}

TEST_F(ComposeTest, BlackIsTransparentAndHiddenPartsAreLeftOut)
{
    const std::uint16_t b = 0x001F, h = 0x07E0, t = 0xF800;
    const TLegend legend{{0, '.'}, {b, 'B'}, {h, 'H'}, {t, 'T'}};
    SetSprites(Body, 4, 3, {b});
    SetSprites(Head, 3, 3, {h, 0, h, 0, h, 0, h, 0, h});
    SetSprites(TailRoot, 2, 2, {t});
    for (auto& row : m.BodyPoints)
        row[HeadLink] = {1, 1};

    m.Compose();
    ExpectPicture(*m.Composite, {".....", ".....", ".....", ".....", "....."}, legend);

    ShowAll();
    m.DisplayParts[TailRoot] = false;
    // Facing right the head covers the body, away from the camera the body
    // covers the head.
    m.Compose();
    ExpectPicture(*m.Composite,
                  {
                      "BBBB.",
                      "BHBH.",
                      "BBHB.",
                      ".H.H.",
                      ".....",
                  },
                  legend);
    m.PoseString = "000000000000000";
    m.Compose();
    ExpectPicture(*m.Composite,
                  {
                      "BBBB.",
                      "BBBB.",
                      "BBBB.",
                      ".H.H.",
                      ".....",
                  },
                  legend);
}

// The compositor copies 5-6-5 sprite pixels as they are: that is what painting
// each pixel's colour into a 5-6-5 picture gives, for every value.
TEST_F(ComposeTest, PaintsEvery565ValueAsItsColour)
{
    TS16Sprite one;
    one.SetWidth(1);
    one.SetHeight(1);
    int mismatches = 0;
    for (std::uint32_t p = 0; p <= 0xFFFF; ++p) {
        one.Pixels[0] = static_cast<std::uint16_t>(p);
        const std::int32_t colour = one.GetPixel(0, 0);
        if ((colour == 0) != (p == 0) || ColourTo565(static_cast<std::uint32_t>(colour)) != p)
            if (++mismatches <= 5)
                ADD_FAILURE() << "pixel " << p << " has colour " << colour;
    }
    EXPECT_EQ(mismatches, 0);

    std::vector<std::uint16_t> all(65536);
    for (std::size_t p = 0; p < all.size(); ++p)
        all[p] = static_cast<std::uint16_t>(p);
    SetSprites(Body, 256, 256, all);
    ShowAll();
    m.Compose();
    ASSERT_EQ(m.Composite->Width(), 257);
    mismatches = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (Pixel565(*m.Composite, x, y) != y * 256 + x && ++mismatches <= 5)
                ADD_FAILURE() << "composite (" << x << ", " << y << ") holds " << Pixel565(*m.Composite, x, y);
    EXPECT_EQ(mismatches, 0);
}

// A sprite still in 5-5-5 form is painted by its colours: 0x8000 has no colour
// bits and is transparent.
TEST_F(ComposeTest, Paints555SpritesByTheirColours)
{
    SetSprites(Body, 3, 1, {0x001F});
    SetSprites(Head, 3, 1, {0x8000, 0x7FFF, 0x4210}, -1, true);
    ShowAll();
    m.Compose();
    EXPECT_EQ(Pixel565(*m.Composite, 0, 0), 0x001F);
    EXPECT_EQ(Pixel565(*m.Composite, 1, 0), 0xFFFF);
    EXPECT_EQ(Pixel565(*m.Composite, 2, 0), ColourTo565(0x848484));
}

TEST_F(ComposeTest, OutlinesThePartUnderEdit)
{
    const TLegend legend{{0, '.'}, {Magenta565, 'M'}, {0x07E0, 'H'}};
    ShowAll();
    m.Hilite = true;
    SetSprites(Head, 3, 2, {0x07E0});
    m.BodyPoints[1][HeadLink] = {1, 1};
    m.Compose();
    // Top and left edges on the sprite's first row and column, bottom and right
    // edges just outside it.
    ExpectPicture(*m.Composite,
                  {
                      ".....",
                      ".MMMM",
                      ".MHHM",
                      ".MMMM",
                  },
                  legend);

    // A hidden 10 x 20 part at (3, 4) is still outlined.
    m.DisplayParts.fill(false);
    SetSprites(Head, 10, 20, {0x07E0});
    m.BodyPoints[1][HeadLink] = {3, 4};
    m.Compose();
    ASSERT_EQ(m.Composite->Width(), 14);
    ASSERT_EQ(m.Composite->Height(), 25);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 14; ++x) {
            const bool edge = ((y == 4 || y == 24) && x >= 3 && x <= 13) || ((x == 3 || x == 13) && y >= 4 && y <= 24);
            EXPECT_EQ(Pixel565(*m.Composite, x, y), edge ? Magenta565 : 0) << "(" << x << ", " << y << ")";
        }
}

// The sizes of the canvas and of the outline come from the sprite drawn, not from
// another sprite of the same file.
TEST_F(ComposeTest, SpritesOfOneFileMayDifferInSize)
{
    const TLegend legend{{0, '.'}, {Magenta565, 'M'}, {0x07E0, 'H'}, {0x001F, 'B'}};
    ShowAll();
    m.Hilite = true;
    // The head is drawn with sprite 8 (facing the camera, awake, emotion 0), the
    // body with sprite 1 ("Down"); every other sprite of their files is larger.
    SetSprites(Head, 6, 5, {0x07E0});
    m.SpriteFiles[Head]->GetSprite(8).SetWidth(3);
    m.SpriteFiles[Head]->GetSprite(8).SetHeight(2);
    std::fill(m.SpriteFiles[Head]->GetSprite(8).Pixels.begin(), m.SpriteFiles[Head]->GetSprite(8).Pixels.end(), 0x07E0);
    SetSprites(Body, 7, 7, {0x001F});
    m.SpriteFiles[Body]->GetSprite(1).SetWidth(2);
    m.SpriteFiles[Body]->GetSprite(1).SetHeight(1);
    std::fill(m.SpriteFiles[Body]->GetSprite(1).Pixels.begin(), m.SpriteFiles[Body]->GetSprite(1).Pixels.end(), 0x001F);
    m.BodyPoints[1][HeadLink] = {1, 1};
    m.Compose();
    EXPECT_EQ(m.SpriteIndex[Head], 8);
    EXPECT_EQ(m.SpriteIndex[Body], 1);
    ExpectPicture(*m.Composite,
                  {
                      "BB...",
                      ".MMMM",
                      ".MHHM",
                      ".MMMM",
                  },
                  legend);
}

TEST(DrawPointCross, DrawsEightPixelsAndDropsThoseOutside)
{
    const auto cross = [](int x, int y) {
        TBitmap bitmap(5, 5, TPixelFormat::pf16bit);
        bitmap.SetPixel(2, 2, 0xFF00FF);
        DrawPointCross(bitmap, x, y, 0x00FFFF);
        return bitmap;
    };
    // The centre keeps what was below it.
    ExpectPicture(cross(2, 2), {"..Y..", "..Y..", "YYMYY", "..Y..", "..Y.."}, MarkLegend);
    ExpectPicture(cross(0, 0), {".YY..", "Y....", "Y.M..", ".....", "....."}, MarkLegend);
    ExpectPicture(cross(4, 4), {".....", ".....", "..M.Y", "....Y", "..YY."}, MarkLegend);
    ExpectPicture(cross(-2, 3), {".....", ".....", "..M..", "Y....", "....."}, MarkLegend);
    ExpectPicture(cross(INT_MAX, INT_MIN), {".....", ".....", "..M..", ".....", "....."}, MarkLegend);

    // Any picture: in 24 bits the colour is kept whole.
    TBitmap wide(3, 1, TPixelFormat::pf24bit);
    DrawPointCross(wide, 1, 0, 0x123456);
    EXPECT_EQ(wide.GetPixel(0, 0), 0x123456u);
    EXPECT_EQ(wide.GetPixel(1, 0), 0u);
    EXPECT_EQ(wide.GetPixel(2, 0), 0x123456u);
}

// Body points of the body's slot 1 in a 17 x 13 canvas: crosses at (2, 2),
// (8, 2), (14, 2) on top and (2, 10), (8, 10), (14, 10) below. All sprites
// black, so only the marks show.
class SpotLiteTest : public ComposeTest {
  protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        SetSprites(Body, 16, 12, {0});
        auto& row = m.BodyPoints[1];
        row[HeadLink] = {2, 2};
        row[TailLink] = {8, 2};
        row[LeftArmLink] = {14, 2};
        row[LeftLegLink] = {2, 10};
        row[RightArmLink] = {8, 10};
        row[RightLegLink] = {14, 10};
        m.SpotLite = true;
    }
};

TEST_F(SpotLiteTest, BodyUnderEditShowsItsSixPointsOverTheOutline)
{
    m.CurrentPart = Body;
    m.Hilite = true;
    m.Compose();
    ExpectPicture(*m.Composite,
                  {
                      "MMYMMMMMYMMMMMYMM",
                      "M.Y.....Y.....Y.M",
                      "YY.YY.YY.YY.YY.YY",
                      "M.Y.....Y.....Y.M",
                      "M.Y.....Y.....Y.M",
                      "M...............M",
                      "M...............M",
                      "M...............M",
                      "M.Y.....Y.....Y.M",
                      "M.Y.....Y.....Y.M",
                      "YY.YY.YY.YY.YY.YY",
                      "M.Y.....Y.....Y.M",
                      "MMYMMMMMYMMMMMYMM",
                  },
                  MarkLegend);
}

TEST_F(SpotLiteTest, OtherPartUnderEditAddsItsRootAndNextLinks)
{
    // The head in slot 8 hangs from (2, 2) by its root link (1, 1), so it lies
    // at (1, 1) and its next link (3, 1) falls on (4, 2). The next link's cross
    // covers the root link's, which covers the body's.
    m.CurrentPart = Head;
    m.PartPoints[Head][8][RootLink] = {1, 1};
    m.PartPoints[Head][8][NextLink] = {3, 1};
    m.Compose();
    ASSERT_EQ(m.PartPos[Head], (TAttPoint{1, 1}));
    ExpectPicture(*m.Composite,
                  {
                      "..M.C...Y.....Y..",
                      "..M.C...Y.....Y..",
                      "MMCCMCCY.YY.YY.YY",
                      "..M.C...Y.....Y..",
                      "..M.C...Y.....Y..",
                      ".................",
                      ".................",
                      ".................",
                      "..Y.....Y.....Y..",
                      "..Y.....Y.....Y..",
                      "YY.YY.YY.YY.YY.YY",
                      "..Y.....Y.....Y..",
                      "..Y.....Y.....Y..",
                  },
                  MarkLegend);
}

} // namespace
