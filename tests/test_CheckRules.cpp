// The rules of the part-set check that read a part's slots together and its
// points against its drawings: slots at odds with their neighbours, and points
// placed on other drawings than the ones under them.
#include "checks/PartSetCheck.h"
#include "checks/SlotConsistency.h"
#include "checks/StalePoints.h"

#include "partset/AttWriter.h"
#include "partset/LimbLengths.h"
#include "sprites/S16Writer.h"
#include "tests/support/TempDir.h"
#include "tools/DemoSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// One combination of the demo as the checks hold it once loaded, each part's
// file named by its letter, so a problem's file tells its part.
TLoadedCombination Loaded(const TDemoPartSet& set)
{
    TLoadedCombination loaded;
    loaded.Combination = "43j";
    loaded.BodyPoints = set.BodyPoints;
    loaded.PartPoints = set.PartPoints;
    for (int part = 0; part < PartCount; ++part) {
        TLoadedPart& p = loaded.Parts[std::size_t(part)];
        p.AttFile = std::string(1, PartLetter(part));
        p.HavePoints = true;
        p.Art.emplace();
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            (*p.Art)[std::size_t(slot)] =
                TSpriteArt(set.Sprites[std::size_t(part)][std::size_t(ArtSpriteIndex(part, slot))]);
    }
    return loaded;
}

template <class TRule>
std::vector<TProblem> Found(TRule rule, const TLoadedCombination& set, const TPartScope& scope = EveryPart)
{
    std::vector<TProblem> problems;
    rule(set, scope, problems);
    return problems;
}

// One of eight directions, a distance away, to whole pixels.
TAttPoint Step(int direction, int distance)
{
    const double angle = direction * std::numbers::pi / 4;
    return {std::int32_t(std::lround(distance * std::cos(angle))),
            std::int32_t(std::lround(distance * std::sin(angle)))};
}

// A limb's sprite redrawn longer: the segment between its links stretched by
// factor along the limb, its round ends kept, on a canvas grown to hold it.
// offset is where the old canvas's origin lies on the new one.
TS16Sprite Lengthened(const TS16Sprite& sprite, TAttPoint root, TAttPoint next, double factor, TAttPoint& offset)
{
    const double length = std::hypot(next.X - root.X, next.Y - root.Y);
    const double ux = (next.X - root.X) / length, uy = (next.Y - root.Y) / length;
    auto longer = [&](double along) {
        return along <= 0 ? along : along <= length ? along * factor : along + (factor - 1) * length;
    };
    auto shorter = [&](double along) {
        return along <= 0 ? along : along <= length * factor ? along / factor : along - (factor - 1) * length;
    };
    // Old canvas to new, about the root.
    auto forward = [&](double x, double y) {
        const double along = longer((x - root.X) * ux + (y - root.Y) * uy);
        const double across = (y - root.Y) * ux - (x - root.X) * uy;
        return TArtPoint{root.X + along * ux - across * uy, root.Y + along * uy + across * ux};
    };
    double x0 = 0, y0 = 0, x1 = sprite.Width, y1 = sprite.Height;
    for (const TArtPoint corner :
         {forward(0, 0), forward(sprite.Width, 0), forward(0, sprite.Height), forward(sprite.Width, sprite.Height)}) {
        x0 = std::min(x0, corner.X), y0 = std::min(y0, corner.Y);
        x1 = std::max(x1, corner.X), y1 = std::max(y1, corner.Y);
    }
    const int left = int(std::floor(x0)), top = int(std::floor(y0));
    offset = {-left, -top};
    TS16Sprite out;
    out.SetWidth(std::uint16_t(int(std::ceil(x1)) - left + 1));
    out.SetHeight(std::uint16_t(int(std::ceil(y1)) - top + 1));
    for (int y = 0; y < out.Height; ++y)
        for (int x = 0; x < out.Width; ++x) {
            const double qx = x + left - root.X, qy = y + top - root.Y;
            const double along = shorter(qx * ux + qy * uy), across = qy * ux - qx * uy;
            const int sx = int(std::lround(root.X + along * ux - across * uy));
            const int sy = int(std::lround(root.Y + along * uy + across * ux));
            if (sx >= 0 && sy >= 0 && sx < sprite.Width && sy < sprite.Height)
                out.Pixels[std::size_t(y) * out.Width + x] = sprite.Pixels[std::size_t(sy) * sprite.Width + sx];
        }
    return out;
}

// Both thighs of set redrawn factor times longer in every slot. Their points
// keep the root on its joint; the next link stays where the old drawing ended
// (stale) or moves to the new drawing's end (fresh).
void LengthenThighs(TDemoPartSet& set, double factor, bool movePoints)
{
    for (int part : {LeftThigh, RightThigh})
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            auto& links = set.PartPoints[std::size_t(part)][std::size_t(slot)];
            TAttPoint offset;
            TS16Sprite& sprite = set.Sprites[std::size_t(part)][std::size_t(slot)];
            sprite = Lengthened(sprite, links[RootLink], links[NextLink], factor, offset);
            const TAttPoint root{links[RootLink].X + offset.X, links[RootLink].Y + offset.Y};
            TAttPoint next{links[NextLink].X + offset.X, links[NextLink].Y + offset.Y};
            if (movePoints)
                next = {std::int32_t(std::lround(root.X + (next.X - root.X) * factor)),
                        std::int32_t(std::lround(root.Y + (next.Y - root.Y) * factor))};
            links = {root, next};
        }
}

// Writes one combination's files under key (such as "43k") into the demo
// layout's att/ and s16/ folders of dir.
void WriteCombination(const std::string& dir, const std::string& key, const TDemoPartSet& set)
{
    for (int part = 0; part < PartCount; ++part) {
        TS16FileLayout layout(1);
        for (const TS16Sprite& s : set.Sprites[std::size_t(part)])
            layout.Sprites.push_back({s.Width, s.Height, s.Pixels, 0});
        const std::string name = PartLetter(part) + key;
        WriteS16(dir + "s16/" + name + ".s16", layout);
        WriteFileBytes(dir + "att/" + name + ".att",
                       part == Body ? BuildBodyAtt(set.BodyPoints) : BuildPartAtt(set.PartPoints[std::size_t(part)]));
    }
}

std::vector<TProblem> WithCode(const std::vector<TProblem>& problems, const std::string& code)
{
    std::vector<TProblem> found;
    std::copy_if(problems.begin(), problems.end(), std::back_inserter(found),
                 [&](const TProblem& p) { return p.Code == code; });
    return found;
}

std::string Listed(const std::vector<TProblem>& problems)
{
    std::string text;
    for (const TProblem& p : problems)
        text += p.File + ":" + std::to_string(p.Line) + " " + p.Code + " " + p.Message + "\n";
    return text;
}

} // namespace

// Every combination of the demo set as make-demo-set writes it: nothing to
// report, neither by the new rules nor by the old.
TEST(CheckRules, TheUntouchedDemoSetReportsNothing)
{
    TTempDir dir;
    WriteDemoSet(dir.Path());
    const TCheckResult result = CheckPartSetFolders(dir.Path() + "att/", dir.Path() + "s16/");
    EXPECT_EQ(result.AttFiles, 14 * 6 + 6 + 6);
    EXPECT_TRUE(result.Problems.empty()) << Listed(result.Problems);
}

// One point of one slot of a thigh, shin, humerus or radius moved by a few
// pixels in one of eight directions, in every slot and for both links; alone,
// and with the counterpart moved alike (which the comparison of a limb with its
// counterpart cannot see). Caught: a warning across slots on the moved slot's
// line of a moved part's file.
class MovedPointTable : public ::testing::TestWithParam<int> {};

TEST_P(MovedPointTable, EveryMovedPointIsCaughtAcrossSlots)
{
    const int distance = GetParam();
    TLoadedCombination set = Loaded(DrawDemoPartSet(4, 3, 'j'));
    const TPartPoints truth = set.PartPoints;
    ASSERT_TRUE(Found(SlotsAtOdds, set).empty());

    // The points of set as moved, checked for the moved parts only: the rule
    // reads each part's own points and drawings.
    auto caught = [&](const std::vector<int>& parts, int slot) {
        TPartScope scope;
        for (int part : parts)
            scope.set(std::size_t(part));
        for (const TProblem& p : Found(SlotsAtOdds, set, scope))
            if (p.Severity == TSeverity::Warning && p.Slot == slot && p.Line == slot + 1 &&
                p.File == std::string(1, PartLetter(p.Part)))
                return true;
        return false;
    };
    int one = 0, oneCaught = 0, both = 0, bothCaught = 0;
    for (const auto& pair : LimbPairs)
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            for (int link : {RootLink, NextLink})
                for (int direction = 0; direction < 8; ++direction) {
                    const TAttPoint step = Step(direction, distance);
                    auto move = [&](int part) {
                        TAttPoint& moved = set.PartPoints[std::size_t(part)][std::size_t(slot)][std::size_t(link)];
                        moved = {moved.X + step.X, moved.Y + step.Y};
                    };
                    for (int part : pair) {
                        move(part);
                        ++one;
                        oneCaught += caught({part}, slot);
                        set.PartPoints = truth;
                    }
                    move(pair[0]);
                    move(pair[1]);
                    ++both;
                    bothCaught += caught({pair[0], pair[1]}, slot);
                    set.PartPoints = truth;
                }
    std::printf("| moved | one part wrong | it and its counterpart wrong alike |\n"
                "| %d px | %d of %d (%.0f %%) | %d of %d (%.0f %%) |\n",
                distance, oneCaught, one, 100.0 * oneCaught / one, bothCaught, both, 100.0 * bothCaught / both);
    EXPECT_EQ(one, 1280);
    EXPECT_EQ(both, 640);
    EXPECT_EQ(oneCaught, one);
    EXPECT_EQ(bothCaught, both);
}

INSTANTIATE_TEST_SUITE_P(Pixels, MovedPointTable, ::testing::Values(4, 7, 10));

// What a slot report says: the part, the link, the slot, the neighbours and
// where they put it; on the slot's line of the part's file.
TEST(SlotConsistency, SaysWhereTheNeighboursPutTheLink)
{
    TLoadedCombination set = Loaded(DrawDemoPartSet(4, 3, 'j'));
    const TAttPoint truth = set.PartPoints[LeftThigh][3][NextLink];
    set.PartPoints[LeftThigh][3][NextLink] = {truth.X, truth.Y + 7};
    const std::vector<TProblem> found = Found(SlotsAtOdds, set);
    ASSERT_EQ(found.size(), 1u) << Listed(found);
    EXPECT_EQ(found[0].File, "c");
    EXPECT_EQ(found[0].Line, 4);
    EXPECT_EQ(found[0].Severity, TSeverity::Warning);
    EXPECT_EQ(found[0].Code, "slot-disagrees");
    EXPECT_EQ(found[0].Part, LeftThigh);
    EXPECT_EQ(found[0].Slot, 3);
    EXPECT_EQ(found[0].Message, "Left Thigh next link (" + std::to_string(truth.X) + ", " +
                                    std::to_string(truth.Y + 7) + ") in slot 3; slots 2 and 7 put it at (" +
                                    std::to_string(truth.X) + ", " + std::to_string(truth.Y) + ")");
}

// A slot whose drawing is nothing like its neighbours' (drawn anew as a block)
// and whose next link is 7 pixels off: the fits into it are in doubt, so where
// they put its points is no proof of a mistake, and the slot gets a note, which
// fails no run.
TEST(SlotConsistency, ASlotTheDrawingsLeaveInDoubtIsANote)
{
    TDemoPartSet set = DrawDemoPartSet(4, 3, 'j');
    // Both thighs alike, so that their lengths still agree.
    for (int part : {LeftThigh, RightThigh}) {
        TS16Sprite& sprite = set.Sprites[std::size_t(part)][3];
        const std::uint16_t colour = *std::max_element(sprite.Pixels.begin(), sprite.Pixels.end());
        std::fill(sprite.Pixels.begin(), sprite.Pixels.end(), colour);
        set.PartPoints[std::size_t(part)][3][NextLink].Y += 7;
    }
    const std::vector<TSlotDisagreement> found =
        SlotDisagreements(*Loaded(set).Parts[LeftThigh].Art, LeftThigh, set.PartPoints[LeftThigh]);
    ASSERT_FALSE(found.empty());
    for (const TSlotDisagreement& d : found) {
        EXPECT_EQ(d.Slot, 3);
        EXPECT_NE(d.Doubt, TDoubt::None);
    }
    TTempDir dir;
    std::filesystem::create_directories(dir.Path() + "att");
    std::filesystem::create_directories(dir.Path() + "s16");
    WriteCombination(dir.Path(), "43j", set);
    const TCheckResult result = CheckPartSetFolders(dir.Path() + "att/", dir.Path() + "s16/");
    const std::vector<TProblem> notes = WithCode(result.Problems, "slot-in-doubt");
    ASSERT_EQ(notes.size(), 2 * found.size()) << Listed(result.Problems);
    EXPECT_EQ(result.Problems.size(), notes.size()) << Listed(result.Problems);
    EXPECT_FALSE(result.Failed(true));
    EXPECT_EQ(notes[0].Severity, TSeverity::Note);
    EXPECT_EQ(notes[0].Line, 4);
    EXPECT_TRUE(notes[0].Message.starts_with("Left Thigh ")) << notes[0].Message;
    EXPECT_TRUE(
        notes[0].Message.ends_with(std::string(", but the drawings leave it in doubt: ") + DoubtReason(found[0].Doubt)))
        << notes[0].Message;
}

// Both thighs redrawn longer, in every slot, in every combination of the demo
// set: old points left on them put the knee inside the thigh's drawing, which
// is reported in every slot; points moved to the new ends are not.
TEST(StalePoints, OldPointsOnLongerThighsAreReportedInEverySlot)
{
    for (const TDemoCombination& c : DemoCombinations())
        for (const double factor : {1.3, 1.4, 1.5})
            for (const bool movePoints : {false, true}) {
                TDemoPartSet set = DrawDemoPartSet(c.SpeciesSex, c.LifeStage, c.Variant);
                LengthenThighs(set, factor, movePoints);
                const std::vector<TProblem> found = Found(NextLinksInsideDrawings, Loaded(set));
                SCOPED_TRACE(DemoKey(c.SpeciesSex, c.LifeStage, c.Variant) + " x" + std::to_string(factor) +
                             (movePoints ? " points moved" : " old points"));
                if (movePoints) {
                    EXPECT_TRUE(found.empty()) << Listed(found);
                    continue;
                }
                ASSERT_EQ(found.size(), 20u) << Listed(found);
                for (std::size_t i = 0; i < found.size(); ++i) {
                    EXPECT_EQ(found[i].File, i < 10 ? "c" : "f");
                    EXPECT_EQ(found[i].Line, int(i % 10) + 1);
                    EXPECT_EQ(found[i].Code, "next-link-inside-drawing");
                }
            }
}

// Through the folders: a variant 43k whose thighs were redrawn 1.4 times longer
// over 43j's points. check reports the knees inside the thighs; --like 43j also
// finds each point away from where 43j's points carried to the new drawings put
// it, and nothing on the parts 43k shares with 43j.
TEST(StalePoints, CheckLikeComparesWithTheReferenceCarried)
{
    TTempDir dir;
    std::filesystem::create_directories(dir.Path() + "att");
    std::filesystem::create_directories(dir.Path() + "s16");
    const TDemoPartSet reference = DrawDemoPartSet(4, 3, 'j');
    WriteCombination(dir.Path(), "43j", reference);
    const std::string att = dir.Path() + "att/", s16 = dir.Path() + "s16/";
    for (const bool movePoints : {false, true}) {
        TDemoPartSet set = reference;
        LengthenThighs(set, 1.4, movePoints);
        WriteCombination(dir.Path(), "43k", set);
        const TCheckResult plain = CheckPartSetFolders(att, s16);
        const TCheckResult like = CheckPartSetFolders(att, s16, 0, {}, "43j");
        const std::vector<TProblem> inside = WithCode(plain.Problems, "next-link-inside-drawing");
        const std::vector<TProblem> unlike = WithCode(like.Problems, "points-for-other-drawings");
        SCOPED_TRACE(movePoints ? "points moved" : "old points");
        if (movePoints) {
            EXPECT_TRUE(plain.Problems.empty()) << Listed(plain.Problems);
            EXPECT_TRUE(like.Problems.empty()) << Listed(like.Problems);
            continue;
        }
        EXPECT_EQ(inside.size(), 20u) << Listed(plain.Problems);
        ASSERT_FALSE(unlike.empty()) << Listed(like.Problems);
        std::array<int, PoseSlotCount> slots{};
        for (const TProblem& p : unlike) {
            EXPECT_TRUE(p.File == att + "c43k.att" || p.File == att + "f43k.att") << p.File;
            EXPECT_EQ(p.Severity, TSeverity::Warning);
            ++slots[std::size_t(p.Line - 1)];
        }
        EXPECT_EQ(std::count(slots.begin(), slots.end(), 0), 0) << Listed(unlike);
        const TAttPoint old = set.PartPoints[LeftThigh][2][NextLink];
        const TAttPoint root = set.PartPoints[LeftThigh][2][RootLink];
        const TAttPoint fresh{std::int32_t(std::lround(root.X + (old.X - root.X) * 1.4)),
                              std::int32_t(std::lround(root.Y + (old.Y - root.Y) * 1.4))};
        const std::string message = "Left Thigh next link (" + std::to_string(old.X) + ", " + std::to_string(old.Y) +
                                    ") in slot 2; carried from 43j it lies at (";
        const auto found = std::find_if(unlike.begin(), unlike.end(),
                                        [&](const TProblem& p) { return p.Message.starts_with(message); });
        ASSERT_NE(found, unlike.end()) << Listed(unlike);
        // The carry lands within a pixel of the new end.
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(found->Message.c_str() + message.size(), "%d, %d", &x, &y), 2) << found->Message;
        EXPECT_LE(std::abs(x - fresh.X), 1) << found->Message;
        EXPECT_LE(std::abs(y - fresh.Y), 1) << found->Message;
    }
    const TCheckResult missing = CheckPartSetFolders(att, s16, 0, {}, "43q");
    ASSERT_EQ(missing.Count(TSeverity::Error), 1);
    EXPECT_EQ(missing.Problems[0].Message, "no part of the combination 43q to compare with is in this folder");
}
