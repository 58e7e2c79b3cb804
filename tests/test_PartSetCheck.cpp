// att-tool's check of part-set folders, through the core alone, so that it also
// runs on Windows: folders given the system's own way, with non-ASCII names.
#include "checks/PartSetCheck.h"

#include "art/SpriteArt.h"
#include "partset/AttWriter.h"
#include "partset/LimbLengths.h"
#include "sprites/S16Writer.h"
#include "tests/support/TempDir.h"
#include "tools/DemoSet.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>

namespace {

#ifdef _WIN32
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

// A folder "Zoë" in dir, named with the system's separator, holding the body's
// files of key 143j (sprites 4 x 4, every point at 1, 1) and a head ATT file
// without its S16 file.
std::string WriteZoeFolder(const TTempDir& dir, const std::string& prefix = "")
{
    const std::string folder = dir.Path() + "Zo\xc3\xab" + Separator;
    std::filesystem::create_directory(std::filesystem::path(std::u8string(folder.begin(), folder.end())));
    TBodyPoints body{};
    for (auto& slot : body)
        slot.fill({1, 1});
    WriteFileBytes(folder + prefix + "b43j.att", BuildBodyAtt(body));
    WriteFileBytes(folder + prefix + "b43j.s16",
                   BuildS16(TS16FileLayout(1, std::vector<TS16SpriteLayout>(PoseSlotCount, FlatSprite(4, 4, 0xFFFF)))));
    WriteFileBytes(folder + prefix + "a43j.att", BuildPartAtt(TPartSlots{}));
    return folder;
}

} // namespace

// Regression: a folder ending in '\' was split at '/' only, listed nothing and
// gave an all-clear.
TEST(CheckPartSetFolders, ReadsANonAsciiFolderGivenTheSystemsWay)
{
    TTempDir dir;
    const std::string folder = WriteZoeFolder(dir);
    const TCheckResult result = CheckPartSetFolders(folder, folder);
    EXPECT_EQ(result.AttFiles, 2);
    EXPECT_EQ(result.S16Files, 1);
    ASSERT_EQ(result.Problems.size(), 1u);
    EXPECT_EQ(result.Problems[0].File, folder + "a43j.att");
    EXPECT_EQ(result.Problems[0].Message, "no S16 file of the same key");
}

// A folder text without its closing separator names files with that prefix in
// the folder above, as the editor joins them.
TEST(CheckPartSetFolders, AFolderTextWithoutItsSeparatorIsAPrefix)
{
    TTempDir dir;
    const std::string folder = WriteZoeFolder(dir, "set-");
    const TCheckResult result = CheckPartSetFolders(folder + "set-", folder + "set-");
    EXPECT_EQ(result.AttFiles, 2);
    EXPECT_EQ(result.S16Files, 1);
    EXPECT_EQ(result.Count(TSeverity::Error), 0);
    EXPECT_EQ(result.Count(TSeverity::Warning), 1);
}

// Regression: "0 ATT files and 0 S16 files checked: 0 errors" passed a folder
// given without its separator (its files were looked for in the folder above).
TEST(CheckPartSetFolders, AFolderWithNoFileOfItsKindIsAnError)
{
    TTempDir dir;
    const std::string folder = WriteZoeFolder(dir);
    const std::string unended = folder.substr(0, folder.size() - 1);
    const TCheckResult result = CheckPartSetFolders(unended, folder);
    EXPECT_EQ(result.AttFiles, 0);
    EXPECT_EQ(result.Count(TSeverity::Error), 1);
    ASSERT_FALSE(result.Problems.empty());
    EXPECT_EQ(result.Problems[0].File, unended);
    EXPECT_EQ(result.Problems[0].Message, "no ATT file named by a part key (such as a43j.att) is in this folder");

    EXPECT_EQ(Counted(0, "error") + ", " + Counted(1, "warning") + ", " + Counted(2, "file"),
              "0 errors, 1 warning, 2 files");
}

TEST(LimbLengths, PairsLengthsAndTheTolerance)
{
    EXPECT_EQ(LimbCounterpart(LeftThigh), RightThigh);
    EXPECT_EQ(LimbCounterpart(RightRadius), LeftRadius);
    EXPECT_FALSE(LimbCounterpart(LeftFoot));
    EXPECT_FALSE(LimbCounterpart(Body));
    TPartSlots slots{};
    slots[3] = {TAttPoint{1, 2}, TAttPoint{4, 6}};
    slots[4] = {TAttPoint{-2147483647 - 1, 0}, TAttPoint{2147483647, 0}};
    EXPECT_DOUBLE_EQ(LimbLength(slots, 3), 5.0);
    EXPECT_DOUBLE_EQ(LimbLength(slots, 4), 4294967295.0);
    EXPECT_EQ(LengthText(LimbLength(slots, 3)), "5.0");
    EXPECT_FALSE(LimbLengthsDiffer(5.0, 7.0)); // two pixels are allowed
    EXPECT_TRUE(LimbLengthsDiffer(5.0, 7.01));
    TPartPoints points{};
    points[LeftShin][7] = {TAttPoint{0, 0}, TAttPoint{0, 10}};
    points[RightShin][7] = {TAttPoint{0, 0}, TAttPoint{6, 0}};
    const std::vector<TLimbMismatch> found = LimbMismatches(points);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Part, LeftShin);
    EXPECT_EQ(found[0].Counterpart, RightShin);
    EXPECT_EQ(found[0].Slot, 7);
    EXPECT_DOUBLE_EQ(found[0].Length, 10.0);
    EXPECT_DOUBLE_EQ(found[0].CounterpartLength, 6.0);
}

// A left thigh too long in slot 5 against its right thigh: one warning on the
// left thigh's file, at that slot's line, with both lengths. A limb whose
// counterpart has no file, or another combination's, is not compared.
TEST(CheckPartSetFolders, WarnsOfALimbLongerThanItsCounterpart)
{
    TTempDir dir;
    const std::string folder = dir.Path();
    TPartSlots left{}, right{};
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        left[slot] = {TAttPoint{2, 1}, TAttPoint{2, 21}};
        right[slot] = {TAttPoint{1, 1}, TAttPoint{1, 22}}; // one pixel longer: allowed
    }
    left[5][NextLink] = {2, 31};
    WriteFileBytes(folder + "c43j.att", BuildPartAtt(left));
    WriteFileBytes(folder + "f43j.att", BuildPartAtt(right));
    WriteFileBytes(folder + "i43j.att", BuildPartAtt(left)); // no right humerus
    WriteFileBytes(folder + "f44j.att", BuildPartAtt(right));
    const TCheckResult result = CheckPartSetFolders(folder, folder);
    std::vector<TProblem> lengths;
    for (const TProblem& p : result.Problems)
        if (p.Message.find("pixels long") != std::string::npos)
            lengths.push_back(p);
    ASSERT_EQ(lengths.size(), 1u);
    EXPECT_EQ(lengths[0].File, folder + "c43j.att");
    EXPECT_EQ(lengths[0].Line, 6);
    EXPECT_EQ(lengths[0].Severity, TSeverity::Warning);
    EXPECT_EQ(lengths[0].Message, "Left Thigh is 30.0 pixels long in slot 5, Right Thigh (f43j.att) 21.0");
    // The one error: the folder has no S16 file at all.
    EXPECT_EQ(result.Count(TSeverity::Error), 1);
    EXPECT_EQ(result.Problems[0].Message, "no S16 file named by a part key (such as a43j.s16) is in this folder");
}

// The numbers agree with each other, but the thigh's next link lies in a corner
// of its sprite, off the thigh's drawing, so the shin hangs apart from it: both
// are warned with their file, slot line, part and link; the exit status counts
// errors only.
TEST(CheckPartSetFolders, WarnsOfALinkOffItsDrawingAndAGapAtTheJoint)
{
    TTempDir dir;
    WriteDemoSet(dir.Path());
    const std::string att = dir.Path() + "att/", s16 = dir.Path() + "s16/";
    auto drawingWarnings = [&] {
        std::vector<TProblem> found;
        for (const TProblem& p : CheckPartSetFolders(att, s16).Problems)
            if (p.Message.find("off its drawing") != std::string::npos ||
                p.Message.find("apart in slot") != std::string::npos)
                found.push_back(p);
        return found;
    };
    EXPECT_TRUE(drawingWarnings().empty());

    TDemoPartSet set = DrawDemoPartSet(4, 3, 'j');
    TAttPoint& next = set.PartPoints[LeftThigh][2][NextLink];
    const TSpriteArt thigh(set.Sprites[LeftThigh][2]);
    for (const TAttPoint corner : {TAttPoint{0, 0}, TAttPoint{thigh.Width() - 1, 0}, TAttPoint{0, thigh.Height() - 1},
                                   TAttPoint{thigh.Width() - 1, thigh.Height() - 1}})
        if (thigh.DistanceToDrawing(corner.X, corner.Y) > thigh.DistanceToDrawing(next.X, next.Y))
            next = corner;
    WriteFileBytes(att + "c43j.att", BuildPartAtt(set.PartPoints[LeftThigh]));
    const std::vector<TProblem> found = drawingWarnings();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].File, att + "c43j.att");
    EXPECT_EQ(found[0].Line, 3);
    EXPECT_EQ(found[0].Severity, TSeverity::Warning);
    EXPECT_TRUE(found[0].Message.starts_with("Left Thigh next link (" + std::to_string(next.X) + ", " +
                                             std::to_string(next.Y) + ") lies "))
        << found[0].Message;
    EXPECT_TRUE(found[0].Message.ends_with(" pixels off its drawing in slot 2")) << found[0].Message;
    EXPECT_EQ(found[1].File, att + "d43j.att");
    EXPECT_EQ(found[1].Line, 3);
    EXPECT_TRUE(found[1].Message.starts_with("Left Shin root link and Left Thigh next link leave the drawings "))
        << found[1].Message;
    EXPECT_EQ(CheckPartSetFolders(att, s16).Count(TSeverity::Error), 0);
}

namespace {

bool SameProblems(const std::vector<TProblem>& a, const std::vector<TProblem>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TProblem& x, const TProblem& y) {
        return x.File == y.File && x.Line == y.Line && x.Severity == y.Severity && x.Code == y.Code &&
               x.Message == y.Message && x.Part == y.Part && x.Slot == y.Slot;
    });
}

std::vector<TProblem> OfParts(const std::vector<TProblem>& problems, const TPartScope& scope, bool in)
{
    std::vector<TProblem> kept;
    for (const TProblem& p : problems)
        if ((p.Part >= 0 && scope[std::size_t(p.Part)]) == in)
            kept.push_back(p);
    return kept;
}

} // namespace

// Problems in several combinations and both folders: one thread or many, the
// report is the same, and the progress counts every combination once.
TEST(CheckPartSetFolders, TheReportIsTheSameWhateverTheThreads)
{
    TTempDir dir;
    WriteDemoSet(dir.Path());
    const std::string att = dir.Path() + "att/", s16 = dir.Path() + "s16/";
    TDemoPartSet set = DrawDemoPartSet(4, 3, 'j');
    for (auto& slot : set.PartPoints[LeftThigh])
        slot[NextLink] = {0, 0};
    WriteFileBytes(att + "c43j.att", BuildPartAtt(set.PartPoints[LeftThigh]));
    WriteFileBytes(att + "d06a.att", "1 2 x\r\n");
    std::filesystem::remove(s16 + "k21a.s16");
    const TCheckResult one = CheckPartSetFolders(att, s16, 1);
    ASSERT_GE(one.Problems.size(), 10u);
    std::vector<int> done;
    int total = 0;
    const TCheckResult many = CheckPartSetFolders(att, s16, 7, [&](int n, int all) {
        done.push_back(n);
        total = all;
    });
    EXPECT_TRUE(SameProblems(one.Problems, many.Problems));
    EXPECT_EQ(total, 8); // the demo's combinations
    std::vector<int> counted(static_cast<std::size_t>(total));
    std::iota(counted.begin(), counted.end(), 1);
    EXPECT_EQ(done, counted);
}

// The window checks again only the parts an edit can change. For an edit of
// each part, the problems of the other parts stay as they were, and the scope
// finds exactly the rest of a whole check.
TEST(CheckCombination, AnEditChangesOnlyTheProblemsOfTheAffectedParts)
{
    TTempDir dir;
    WriteDemoSet(dir.Path());
    const TLoadedCombination loaded =
        LoadCombination(dir.Path() + "att/", dir.Path() + "s16/", "43j", EveryPart, EveryPart);
    const std::vector<TProblem> before = CheckCombination(loaded);
    EXPECT_TRUE(before.empty());
    for (int part = 0; part < PartCount; ++part) {
        SCOPED_TRACE(PartNames[std::size_t(part)]);
        TLoadedCombination edited = loaded;
        // Every link of slot 3 to the sprite's corner, off the drawing.
        if (part == Body)
            edited.BodyPoints[3].fill({0, 0});
        else
            edited.PartPoints[std::size_t(part)][3] = {TAttPoint{0, 0}, TAttPoint{0, 0}};
        const std::vector<TProblem> after = CheckCombination(edited);
        const TPartScope scope = AffectedParts(part);
        EXPECT_TRUE(SameProblems(OfParts(after, scope, false), OfParts(before, scope, false)));
        const std::vector<TProblem> rechecked = CheckCombination(edited, scope);
        EXPECT_FALSE(rechecked.empty());
        EXPECT_TRUE(SameProblems(rechecked, OfParts(after, scope, true)));
        for (const TProblem& p : rechecked)
            EXPECT_EQ(p.Slot, 3) << p.Message;
    }
}

// Points from a file may lie anywhere in 32 bits; the joints and links
// combine them without overflow (UBSan stops on one).
TEST(CheckCombination, PointsAtTheEndsOfTheirRangeAreReportedOffTheirSprites)
{
    TTempDir dir;
    WriteDemoSet(dir.Path());
    const TLoadedCombination loaded =
        LoadCombination(dir.Path() + "att/", dir.Path() + "s16/", "43j", EveryPart, EveryPart);
    constexpr std::int32_t Low = std::numeric_limits<std::int32_t>::min(),
                           High = std::numeric_limits<std::int32_t>::max();
    for (const TAttPoint far : {TAttPoint{Low, Low}, TAttPoint{High, High}, TAttPoint{Low, High}}) {
        TLoadedCombination edited = loaded;
        edited.PartPoints[LeftShin][0][RootLink] = far;
        edited.PartPoints[LeftThigh][0][NextLink] = {far.Y, far.X};
        edited.BodyPoints[0][LeftLegLink] = far;
        std::vector<std::string> codes;
        for (const TProblem& p : CheckCombination(edited))
            codes.push_back(p.Code + " " + PartNames[std::size_t(p.Part)]);
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes,
                  (std::vector<std::string>{"joint-gap Left Shin", "joint-gap Left Thigh", "limb-length Left Shin",
                                            "limb-length Left Thigh", "point-outside-sprite Body",
                                            "point-outside-sprite Left Shin", "point-outside-sprite Left Thigh"}))
            << far.X << ", " << far.Y;
    }
}

TEST(CheckResult, WarningsFailOnlyWhenStrictAndNotesNever)
{
    struct TCase {
        std::vector<TSeverity> Found;
        bool Strict;
        bool Fails;
    };
    const std::vector<TCase> cases{
        {{}, true, false},
        {{TSeverity::Note, TSeverity::Note}, true, false},
        {{TSeverity::Warning, TSeverity::Note}, false, false},
        {{TSeverity::Warning}, true, true},
        {{TSeverity::Note, TSeverity::Error}, false, true},
    };
    for (const TCase& c : cases) {
        TCheckResult result;
        for (const TSeverity s : c.Found)
            result.Problems.push_back({"a43j.att", 1, s, "code", "message"});
        EXPECT_EQ(result.Failed(c.Strict), c.Fails) << c.Found.size() << " " << c.Strict;
    }
}
