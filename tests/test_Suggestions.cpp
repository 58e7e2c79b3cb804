// Suggested points taken into an edit session: from which slot, as one undo
// step, every other slot at once with the doubtful ones named, and points that
// follow drawings that only moved.
#include "editing/Suggestions.h"

#include "tests/support/MovedSprite.h"
#include "tests/support/TempDir.h"
#include "tools/DemoCreature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>

namespace {

std::unique_ptr<TS16File> FileOf(const std::vector<TS16Sprite>& sprites)
{
    // Every sprite is copied into an object of its own, so a test can blank one in the file
    // without touching the shared Truth.
    auto file = std::make_unique<TS16File>();
    for (const TS16Sprite& s : sprites)
        file->Sprites.push_back(std::make_unique<TS16Sprite>(s));
    return file;
}

// The demo's default combination in memory, the left thigh under edit in slot
// 5. Its points as loaded are wrong in every slot (another life stage's), so
// that a slot the test puts right counts as placed.
class SuggestionsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        TAttManager& m = S.Manager;
        for (int part = 0; part < PartCount; ++part)
            m.SpriteFiles[std::size_t(part)] = FileOf(Truth.Sprites[std::size_t(part)]);
        m.BodyPoints = Truth.BodyPoints;
        m.PartPoints = Truth.PartPoints;
        // Only the left thigh gets points that do not suit its drawings. The sprites and all other
        // points stay those of Truth.
        m.PartPoints[LeftThigh] = DrawDemoPartSet(4, 6, 'j').PartPoints[LeftThigh];
        // The history takes the points as its clean state, so this must follow the loading above.
        // Called earlier, it would hold other points as clean, and PlacedSlots could not tell
        // which slots the test has put right.
        S.History.Reset(m.BodyPoints, m.PartPoints);
        // The session's clock stands still at 0, so nothing that asks it for the time depends on
        // how fast the test runs.
        S.Clock = [] { return std::int64_t{0}; };
        m.CurrentPart = LeftThigh;
        S.ChosenPart = LeftThigh;
        m.PartPose[LeftThigh] = 5;
    }
    // The points are written straight into the manager, past the history, so placing a slot adds
    // no undo step and the counts in the tests start from 0.
    void Place(int slot) { S.Manager.PartPoints[LeftThigh][slot] = Truth.PartPoints[LeftThigh][slot]; }
    static void ExpectNearTruth(const TSlotPoints& got, int slot)
    {
        for (int link = 0; link < 2; ++link) {
            const TAttPoint want = Truth.PartPoints[LeftThigh][slot][link];
            // The larger of the two axis differences may be 1, so a point wanted at 10, 20 may
            // come back as 11, 21 but not as 12, 20.
            EXPECT_LE(std::max(std::abs(got[link].X - want.X), std::abs(got[link].Y - want.Y)), 1)
                << "slot " << slot << " link " << link;
        }
    }

    // The set is drawn once and shared by all tests of the fixture. It is const because a change
    // made by one test would alter what the next one takes for the truth.
    inline static const TDemoPartSet Truth = DrawDemoPartSet(4, 3, 'j');
    TEditSession S;
};

} // namespace

TEST_F(SuggestionsTest, FromTheNearestPlacedSlotOrTheOneChosen)
{
    Place(0);
    Place(6);
    EXPECT_EQ(PlacedSlots(S, LeftThigh),
              (std::array<bool, PoseSlotCount>{true, false, false, false, false, false, true, false, false, false}));
    std::optional<TSlotSuggestion> s = SuggestCurrentSlot(S);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Slot, 5);
    EXPECT_EQ(s->FromSlot, 6) << "6 is a neighbour of 5, 0 two steps away";
    ExpectNearTruth(s->Points, 5);
    EXPECT_GT(s->Confidence, LowConfidence);

    // Naming a source overrides the search: slot 0 is used although slot 6 is also placed and
    // nearer.
    s = SuggestCurrentSlot(S, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->FromSlot, 0);
    ExpectNearTruth(s->Points, 5);
    // Nothing placed: the nearest slot whatever it holds.
    S.Manager.PartPoints = S.History.CleanParts();
    // With no slot placed, all others are candidates. Slot 1 shows the pose of slot 5 in the other
    // facing, and it is taken before the neighbours 4 and 6.
    EXPECT_EQ(SuggestCurrentSlot(S)->FromSlot, 1);
    // Suggesting changes nothing.
    EXPECT_EQ(S.History.UndoCount(), 0u);
    EXPECT_EQ(S.Manager.PartPoints, S.History.CleanParts());
}

// The humerus is drawn alike at both ends: seen toward the camera (slot 8) its
// drawing alone reads either way, and carried from there the side slots come
// out with the ends exchanged where nothing else decides. The body's drawing at
// its root and the radius's at its next link decide: S and F give every slot
// right and unmarked where the humerus's drawings alone leave them marked.
TEST_F(SuggestionsTest, TheNeighboursAtTheJointsTellTheEndsOfALimbDrawnAlikeAtBoth)
{
    TAttManager& m = S.Manager;
    m.CurrentPart = LeftHumerus;
    S.ChosenPart = LeftHumerus;
    const TPartArt art = PartArt(*m.SpriteFiles[LeftHumerus], LeftHumerus);
    const auto truth = [](int slot) { return SlotPoints(Truth.BodyPoints, Truth.PartPoints, LeftHumerus, slot); };

    // S on slot 8 from slot 2, where the ends are clear.
    m.PartPose[LeftHumerus] = 8;
    const std::optional<TSlotSuggestion> one = SuggestCurrentSlot(S, 2);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Points, truth(8));
    EXPECT_EQ(one->Doubt, TDoubt::None);
    EXPECT_EQ(SuggestSlot(art, LeftHumerus, truth(2), 2, 8).Doubt, TDoubt::EndsEitherWay) << "the drawings alone";

    // F from slot 8, the other slots holding another life stage's points.
    m.PartPoints[LeftHumerus] = DrawDemoPartSet(4, 6, 'j').PartPoints[LeftHumerus];
    m.PartPoints[LeftHumerus][8] = Truth.PartPoints[LeftHumerus][8];
    S.History.Reset(m.BodyPoints, m.PartPoints);
    const std::optional<TFillPlan> plan = PlanFill(S);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->Suggestions.Doubtful.empty());
    const std::optional<TFillResult> fill = FillOtherSlots(S, *plan, false);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->Message, "Suggested Left Humerus points for 9 slots from slot 8");
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        EXPECT_EQ(SlotPoints(m, LeftHumerus, slot), truth(slot)) << "slot " << slot;
    const TPartSuggestion alone = SuggestOtherSlots(art, LeftHumerus, truth(8), 8);
    EXPECT_EQ(alone.Doubtful.size(), 9u) << "the drawings alone";
    int exchanged = 0;
    for (const TSlotSuggestion& s : alone.Slots)
        exchanged += s.Points != truth(s.Slot);
    EXPECT_GT(exchanged, 0) << "the drawings alone place some slots wrong";
}

TEST_F(SuggestionsTest, AcceptingIsOneUndoStep)
{
    Place(1);
    const TSlotSuggestion s = *SuggestCurrentSlot(S);
    // A copy, not a reference, since the slot is overwritten on the next line and compared with
    // its old points after the undo.
    const auto before = S.Manager.PartPoints[LeftThigh][5];
    EXPECT_EQ(AcceptSuggestion(S, s), "Suggested Left Thigh points for slot 5");
    EXPECT_EQ(S.History.UndoCount(), 1u);
    ExpectNearTruth(SlotPoints(S.Manager, LeftThigh, 5), 5);
    // The points already equal the suggestion, so no name comes back and no step is recorded. That
    // is why the single undo below is enough to bring back the old points.
    EXPECT_FALSE(AcceptSuggestion(S, s)) << "nothing changes the second time";
    ASSERT_TRUE(S.Undo());
    EXPECT_EQ(S.Manager.PartPoints[LeftThigh][5], before);
}

TEST_F(SuggestionsTest, FillingEveryOtherSlotIsOneStepThatNamesTheDoubtfulSlots)
{
    S.Manager.PartPose[LeftThigh] = 2;
    Place(2);
    const TPartPoints placed = S.Manager.PartPoints;
    const std::optional<TFillPlan> plan = PlanFill(S);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->Placed.empty()) << "only the slot filled from was placed";
    const std::optional<TFillResult> fill = FillOtherSlots(S, *plan, false);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->Name, "Suggested Left Thigh points for 9 slots from slot 2");
    EXPECT_EQ(S.History.UndoCount(), 1u);
    // Every slot is within a pixel of the demo's points or named for a look.
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        if (slot != 2 && std::find(fill->Doubtful.begin(), fill->Doubtful.end(), slot) == fill->Doubtful.end())
            ExpectNearTruth(SlotPoints(S.Manager, LeftThigh, slot), slot);
    // The message names every doubtful slot, and says nothing more without one.
    if (fill->Doubtful.empty()) {
        EXPECT_EQ(fill->Message, fill->Name);
    }
    for (int slot : fill->Doubtful)
        EXPECT_NE(fill->Message.find(std::to_string(slot)), std::string::npos) << fill->Message;
    ASSERT_TRUE(S.Undo());
    EXPECT_EQ(S.Manager.PartPoints, placed);

    // A slot without a drawing cannot be fitted: it is named.
    S.Manager.SpriteFiles[LeftThigh]->GetSprite(7) = TS16Sprite();
    const std::optional<TFillResult> holed = FillOtherSlots(S, *PlanFill(S), false);
    ASSERT_TRUE(holed);
    EXPECT_EQ(holed->Doubtful, (std::vector<int>{7}));
    EXPECT_EQ(holed->Message, holed->Name + "; look at slot 7: the drawings fit less well");
}

TEST_F(SuggestionsTest, AShownSuggestionStandsWhileItsPartsPointsDrawingsAndSetStay)
{
    Place(4);
    const TShownSuggestion shown = ShownFor(S, *SuggestCurrentSlot(S));
    ASSERT_EQ(shown.Suggestion.FromSlot, 4);
    EXPECT_TRUE(StillStands(S, shown));
    // A point of the part changed, even of the slot it is for: gone while it
    // differs.
    S.Manager.PartPoints[LeftThigh][5][RootLink].X += 3;
    EXPECT_FALSE(StillStands(S, shown));
    S.Manager.PartPoints[LeftThigh][5][RootLink].X -= 3;
    EXPECT_TRUE(StillStands(S, shown));
    // Its source edited, or another slot or part under edit: gone.
    S.Manager.PartPoints[LeftThigh][4][NextLink].Y += 1;
    EXPECT_FALSE(StillStands(S, shown));
    S.Manager.PartPoints[LeftThigh][4][NextLink].Y -= 1;
    EXPECT_TRUE(StillStands(S, shown));
    // A point of the shin below it, whose drawing the suggestion read at the
    // thigh's next link: gone.
    S.Manager.PartPoints[LeftShin][5][RootLink].Y += 1;
    EXPECT_FALSE(StillStands(S, shown));
    S.Manager.PartPoints[LeftShin][5][RootLink].Y -= 1;
    EXPECT_TRUE(StillStands(S, shown));
    S.Manager.PartPose[LeftThigh] = 6;
    EXPECT_FALSE(StillStands(S, shown));
    S.Manager.PartPose[LeftThigh] = 5;
    S.Manager.CurrentPart = LeftShin;
    EXPECT_FALSE(StillStands(S, shown));
}

// A sprite file read again with other drawings, or another set loaded: a
// suggestion made before is gone, even with the points as they were.
TEST_F(SuggestionsTest, ASuggestionGoesWithTheDrawingsOrTheSetItWasMadeFrom)
{
    Place(4);
    const TShownSuggestion shown = ShownFor(S, *SuggestCurrentSlot(S));
    ASSERT_TRUE(StillStands(S, shown));
    std::vector<TS16Sprite> redrawn = Truth.Sprites[LeftThigh];
    redrawn[std::size_t(ArtSpriteIndex(LeftThigh, 4))] =
        Moved(redrawn[std::size_t(ArtSpriteIndex(LeftThigh, 4))], 1, 0);
    std::unique_ptr<TS16File> old = std::exchange(S.Manager.SpriteFiles[LeftThigh], FileOf(redrawn));
    EXPECT_FALSE(StillStands(S, shown)) << "new drawings";
    // The same drawings read again into a new file change nothing.
    S.Manager.SpriteFiles[LeftThigh] = FileOf(Truth.Sprites[LeftThigh]);
    EXPECT_TRUE(StillStands(S, shown));
    // The body's drawings, read at the thigh's root, drawn again.
    std::vector<TS16Sprite> body = Truth.Sprites[Body];
    body[4] = Moved(body[4], 1, 0);
    old = std::exchange(S.Manager.SpriteFiles[Body], FileOf(body));
    EXPECT_FALSE(StillStands(S, shown)) << "the body drawn again";
    S.Manager.SpriteFiles[Body] = std::move(old);
    EXPECT_TRUE(StillStands(S, shown));
    // Saved under another key: the set is another one.
    TTempDir dir;
    std::filesystem::create_directories(dir.File("att"));
    S.SaveTo({dir.File("att/"), dir.File("s16/"), 4, 3, 'k'});
    EXPECT_FALSE(StillStands(S, shown)) << "another set";
}

// F leaves the slots placed by hand unless asked, and says which they are.
TEST_F(SuggestionsTest, FillingAsksBeforeReplacingPlacedSlotsAndIsOneStepEitherWay)
{
    S.Manager.PartPose[LeftThigh] = 2;
    Place(2);
    // Slots 3 and 6 placed by hand, away from what the drawings suggest; slot
    // 1 placed where they suggest it, which the fill would not change.
    S.Manager.PartPoints[LeftThigh][3] = {TAttPoint{1, 1}, TAttPoint{2, 2}};
    S.Manager.PartPoints[LeftThigh][6] = {TAttPoint{3, 1}, TAttPoint{2, 5}};
    const TSlotPoints suggested1 = SuggestSlot(PartArt(*S.Manager.SpriteFiles[LeftThigh], LeftThigh), LeftThigh,
                                               SlotPoints(S.Manager, LeftThigh, 2), 2, 1)
                                       .Points;
    S.Manager.PartPoints[LeftThigh][1] = {suggested1[0], suggested1[1]};
    const TPartPoints before = S.Manager.PartPoints;
    const std::optional<TFillPlan> plan = PlanFill(S);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->Placed, (std::vector<int>{3, 6}));
    EXPECT_EQ(plan->Question, "Slots 3, 6 of the Left Thigh hold points placed since the last load or save. Replace "
                              "them with the suggested points too?");

    const std::optional<TFillResult> kept = FillOtherSlots(S, *plan, false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Name, "Suggested Left Thigh points for 7 slots from slot 2");
    EXPECT_EQ(S.Manager.PartPoints[LeftThigh][3], before[LeftThigh][3]);
    EXPECT_EQ(S.Manager.PartPoints[LeftThigh][6], before[LeftThigh][6]);
    ExpectNearTruth(SlotPoints(S.Manager, LeftThigh, 5), 5);
    EXPECT_EQ(S.History.UndoCount(), 1u);
    ASSERT_TRUE(S.Undo());
    EXPECT_EQ(S.Manager.PartPoints, before);

    const std::optional<TFillResult> replaced = FillOtherSlots(S, *plan, true);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->Name, "Suggested Left Thigh points for 9 slots from slot 2");
    ExpectNearTruth(SlotPoints(S.Manager, LeftThigh, 3), 3);
    ExpectNearTruth(SlotPoints(S.Manager, LeftThigh, 6), 6);
    EXPECT_EQ(S.History.UndoCount(), 1u);
}

// The sheet's marks stay on a doubtful slot while it holds the points put
// there, and go when the author changes them or undoes the fill.
TEST_F(SuggestionsTest, DoubtMarksLastWhileTheSlotHoldsTheSuggestedPoints)
{
    S.Manager.PartPose[LeftThigh] = 2;
    Place(2);
    S.Manager.SpriteFiles[LeftThigh]->GetSprite(ArtSpriteIndex(LeftThigh, 7)) = TS16Sprite();
    const std::optional<TFillResult> fill = FillOtherSlots(S, *PlanFill(S), false);
    ASSERT_TRUE(fill);
    ASSERT_EQ(fill->Doubtful, (std::vector<int>{7}));
    TDoubtMarks marks;
    marks.Took(S, LeftThigh, fill->Doubtful);
    const std::array<bool, PoseSlotCount> seven{false, false, false, false, false, false, false, true, false, false};
    EXPECT_EQ(marks.Of(S, LeftThigh), seven);
    EXPECT_EQ(marks.Of(S, LeftShin), (std::array<bool, PoseSlotCount>{})) << "another part";
    S.Manager.PartPoints[LeftThigh][7][RootLink].X += 1;
    EXPECT_EQ(marks.Of(S, LeftThigh), (std::array<bool, PoseSlotCount>{})) << "looked at and moved";
    S.Manager.PartPoints[LeftThigh][7][RootLink].X -= 1;
    ASSERT_TRUE(S.Undo());
    EXPECT_EQ(marks.Of(S, LeftThigh), (std::array<bool, PoseSlotCount>{})) << "undone";
    ASSERT_TRUE(S.Redo());
    EXPECT_EQ(marks.Of(S, LeftThigh), seven);
}

TEST_F(SuggestionsTest, PointsFollowDrawingsThatOnlyMoved)
{
    const TS16File& before = *S.Manager.SpriteFiles[LeftThigh];
    std::vector<TS16Sprite> moved;
    for (const TS16Sprite& s : Truth.Sprites[LeftThigh])
        moved.push_back(Moved(s, 2, 5));
    const std::unique_ptr<TS16File> after = FileOf(moved);
    // A file compared with itself has not moved, and then there must be no question to ask.
    EXPECT_FALSE(DrawingsMoved(before, before, LeftThigh));
    const std::optional<TDrawingsMoved> m = DrawingsMoved(before, *after, LeftThigh);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Question, "The Left Thigh drawings moved by 2, 5. Move its points with them?");
    // Copied before the points are moved, because the loop below needs the old values to work out
    // the new ones.
    const TPartSlots old = S.Manager.PartPoints[LeftThigh];
    EXPECT_EQ(FollowMovedDrawings(S, *m), "Moved Left Thigh points with their drawings");
    EXPECT_EQ(S.History.UndoCount(), 1u);
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        for (int link = 0; link < 2; ++link)
            EXPECT_EQ(S.Manager.PartPoints[LeftThigh][slot][link],
                      (TAttPoint{old[slot][link].X + 2, old[slot][link].Y + 5}));

    // Slot 4 now moves by 1, 5 while the others keep 2, 5. That is still a move, but the question
    // can no longer name one distance for all.
    moved[4] = Moved(Truth.Sprites[LeftThigh][4], 1, 5);
    const std::optional<TDrawingsMoved> uneven = DrawingsMoved(before, *FileOf(moved), LeftThigh);
    ASSERT_TRUE(uneven);
    EXPECT_EQ(uneven->Moves[4], (TAttPoint{1, 5}));
    EXPECT_EQ(uneven->Question, "The Left Thigh drawings moved, each slot its own way. Move its points with them?");
}

// Points read from a file may lie anywhere in their range: moved with their
// drawings they stop at its ends instead of wrapping round.
TEST_F(SuggestionsTest, PointsFollowingAMoveStopAtTheEndsOfTheirRange)
{
    constexpr std::int32_t Low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t High = std::numeric_limits<std::int32_t>::max();
    TDrawingsMoved moved{LeftThigh, {}, {}, {}};
    moved.Moves.fill({0, 0});
    moved.Moves[0] = {-7, 3};
    moved.Moves[1] = {5, -5};
    moved.Moves[2] = {-1, 1};
    TPartSlots& thigh = S.Manager.PartPoints[LeftThigh];
    thigh[0] = {TAttPoint{Low, High}, TAttPoint{Low + 3, High - 2}};
    thigh[1] = {TAttPoint{High, Low}, TAttPoint{High - 5, Low + 5}};
    thigh[2] = {TAttPoint{High, Low}, TAttPoint{0, 0}};
    ASSERT_TRUE(FollowMovedDrawings(S, moved));
    EXPECT_EQ(thigh[0], (std::array{TAttPoint{Low, High}, TAttPoint{Low, High}}));
    EXPECT_EQ(thigh[1], (std::array{TAttPoint{High, Low}, TAttPoint{High, Low}}));
    EXPECT_EQ(thigh[2], (std::array{TAttPoint{High - 1, Low + 1}, TAttPoint{-1, 1}}));
}

TEST_F(SuggestionsTest, PointsAreCarriedToRedrawnDrawingsAsOneStep)
{
    // The thigh's sprites painted again at the next life stage's size: the
    // points carried from this stage's truth land near that stage's.
    const TDemoPartSet next = DrawDemoPartSet(4, 4, 'j');
    S.Manager.PartPoints[LeftThigh] = Truth.PartPoints[LeftThigh];
    S.History.Reset(S.Manager.BodyPoints, S.Manager.PartPoints);
    const TS16File& before = *S.Manager.SpriteFiles[LeftThigh];
    EXPECT_FALSE(DrawingsChanged(S.Manager, before, before, LeftThigh)) << "the same drawings carry nothing";

    const std::unique_ptr<TS16File> after = FileOf(next.Sprites[LeftThigh]);
    const std::optional<TDrawingsChanged> changed = DrawingsChanged(S.Manager, before, *after, LeftThigh);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->Question, "The Left Thigh drawings changed. Carry its points to the new drawings?");
    EXPECT_NE(changed->Informative.find(" " + std::to_string(ConfidencePercent(changed->WeakestConfidence)) + " %"),
              std::string::npos)
        << changed->Informative;
    EXPECT_EQ(S.Manager.PartPoints[LeftThigh], Truth.PartPoints[LeftThigh]) << "nothing changes before the answer";

    EXPECT_EQ(CarryToNewDrawings(S, *changed), "Carried Left Thigh points to its new drawings");
    EXPECT_EQ(S.History.UndoCount(), 1u);
    for (int slot = 0; slot < 8; ++slot)
        for (int link = 0; link < 2; ++link) {
            const TAttPoint got = S.Manager.PartPoints[LeftThigh][slot][link];
            const TAttPoint want = next.PartPoints[LeftThigh][slot][link];
            EXPECT_LE(std::max(std::abs(got.X - want.X), std::abs(got.Y - want.Y)), 1)
                << "slot " << slot << " link " << link;
        }
    S.Undo();
    EXPECT_EQ(S.Manager.PartPoints[LeftThigh], Truth.PartPoints[LeftThigh]);
}
