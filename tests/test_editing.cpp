// The editing rules without a window: which point the selector, the pad and the
// keys act on, placing, moving and dragging points, undo around a drag, the saved
// state, loading with its rollback, and setting a part's pose slot.
#include "editing/EditSession.h"
#include "editing/FileReload.h"
#include "partset/LimbLengths.h"

#include "partset/AttWriter.h"
#include "partset/SpritePixel.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "sprites/S16Writer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// A distinct start value for every point, so that a change to the wrong point
// shows.
TAttPoint Seed(const TPointRef& ref)
{
    return {100 * ref.Part + 10 * ref.Slot + ref.Index, 1000 + ref.Part};
}

class EditSessionTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        TAttManager& m = S.Manager;
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            for (int k = 0; k < BodyPointCount; ++k)
                m.BodyPoints[slot][k] = Seed({Body, slot, k});
            for (int part = 0; part < PartCount; ++part)
                for (int link = 0; link < 2; ++link)
                    m.PartPoints[part][slot][link] = Seed({part, slot, link});
        }
        // The pose of the last compose: every part in a slot of its own.
        for (int part = 0; part < PartCount; ++part)
            m.PartPose[part] = static_cast<std::uint8_t>(part % PoseSlotCount);
        S.History.Reset(m.BodyPoints, m.PartPoints);
        S.Clock = [this] { return Now; };
    }

    // The part of the last compose, and the part list's choice.
    void Edit(int part)
    {
        S.Manager.CurrentPart = static_cast<std::uint8_t>(part);
        S.ChosenPart = part;
    }
    int SlotOf(int part) const { return S.Manager.PartPose[part]; }
    TAttPoint At(const TPointRef& ref) const { return PointAt(S.Manager.BodyPoints, S.Manager.PartPoints, ref); }
    void Put(const TPointRef& ref, TAttPoint p) { PointAt(S.Manager.BodyPoints, S.Manager.PartPoints, ref) = p; }
    // The points that differ from their seed.
    std::vector<TPointRef> Changed() const
    {
        std::vector<TPointRef> changed;
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            for (int part = 0; part < PartCount; ++part)
                for (int index = 0; index < (part == Body ? BodyPointCount : 2); ++index)
                    if (!(At({part, slot, index}) == Seed({part, slot, index})))
                        changed.push_back({part, slot, index});
        return changed;
    }

    TEditSession S;
    std::int64_t Now = 0;
};

} // namespace

TEST_F(EditSessionTest, SelectorFixForEveryPartAndItem)
{
    const std::string bodyMessage = "When editing the Body points, Root and Next have no meaning.";
    const std::string partMessage =
        "Unless you are editing the body points, the only items which are relevant are the Root and Next Links";
    for (int part = 0; part < PartCount; ++part)
        for (int item = 0; item < SelectorItemCount; ++item) {
            SCOPED_TRACE("part " + std::to_string(part) + ", item " + std::to_string(item));
            Edit(part);
            S.Selector = item;
            const std::optional<TSelectorFix> fix = S.SelectorFix();
            const bool partLink = item == SelectRootLink || item == SelectNextLink;
            if (part == Body && partLink) {
                ASSERT_TRUE(fix);
                EXPECT_EQ(fix->Message, bodyMessage);
                EXPECT_EQ(fix->Item, SelectHeadLink);
            } else if (part != Body && !partLink) {
                ASSERT_TRUE(fix);
                EXPECT_EQ(fix->Message, partMessage);
                EXPECT_EQ(fix->Item, SelectRootLink);
            } else {
                EXPECT_FALSE(fix);
            }
        }
    // The check goes by the part of the last compose, not the list's choice.
    Edit(Body);
    S.ChosenPart = Head;
    S.Selector = SelectRootLink;
    EXPECT_TRUE(S.SelectorFix());
    EXPECT_EQ(TEditSession::FirstSelectorItem(Body), SelectHeadLink);
    EXPECT_EQ(TEditSession::FirstSelectorItem(TailTip), SelectRootLink);
    EXPECT_FALSE(TEditSession::PadEnabled(Body));
    EXPECT_TRUE(TEditSession::PadEnabled(Head));
}

TEST_F(EditSessionTest, PlaceSetsTheSelectedPointInThePartsSlotAndMovesTheSelectorOn)
{
    struct TCase {
        int Part;
        int Selector;
        std::optional<TPointRef> Placed; // slot filled in below
        int Next;
    };
    const TCase cases[] = {
        {Body, SelectHeadLink, TPointRef{Body, 0, HeadLink}, SelectLeftLegLink},
        {Body, SelectLeftLegLink, TPointRef{Body, 0, LeftLegLink}, SelectRightLegLink},
        {Body, SelectRightArmLink, TPointRef{Body, 0, RightArmLink}, SelectTailLink},
        {Body, SelectTailLink, TPointRef{Body, 0, TailLink}, SelectHeadLink},
        {LeftShin, SelectRootLink, TPointRef{LeftShin, 0, RootLink}, SelectNextLink},
        {LeftShin, SelectNextLink, TPointRef{LeftShin, 0, NextLink}, SelectRootLink},
        {Head, SelectNextLink, TPointRef{Head, 0, NextLink}, SelectRootLink},
        // Items the part does not have place nothing.
        {Body, SelectRootLink, std::nullopt, SelectRootLink},
        {Body, SelectNextLink, std::nullopt, SelectNextLink},
        {TailTip, SelectHeadLink, std::nullopt, SelectHeadLink},
        {TailTip, SelectTailLink, std::nullopt, SelectTailLink},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.Part) + ", item " + std::to_string(c.Selector));
        SetUp();
        Edit(c.Part);
        S.Selector = c.Selector;
        EXPECT_EQ(S.Place({-3, 42}), c.Placed.has_value());
        EXPECT_EQ(S.Selector, c.Next);
        if (!c.Placed) {
            EXPECT_TRUE(Changed().empty());
            EXPECT_FALSE(S.History.CanUndo());
            continue;
        }
        const TPointRef ref{c.Placed->Part, SlotOf(c.Placed->Part), c.Placed->Index};
        EXPECT_EQ(Changed(), std::vector<TPointRef>{ref});
        EXPECT_EQ(At(ref), (TAttPoint{-3, 42}));
        ASSERT_EQ(S.History.UndoCount(), 1u);
        EXPECT_EQ(S.History.LastStep()->Kind, TEditKind::Place);
    }
}

TEST_F(EditSessionTest, PadMovesThePointActsOnNamesByOnePixel)
{
    // The body point "Limb on Body" moves for each part under edit.
    const int limbOnBody[PartCount] = {HeadLink,     HeadLink,     LeftLegLink,  LeftLegLink, LeftLegLink,
                                       RightLegLink, RightLegLink, RightLegLink, LeftArmLink, LeftArmLink,
                                       RightArmLink, RightArmLink, TailLink,     TailLink};
    const struct {
        TArrow Arrow;
        int DX, DY;
    } arrows[] = {{TArrow::Up, 0, -1}, {TArrow::Down, 0, 1}, {TArrow::Left, -1, 0}, {TArrow::Right, 1, 0}};
    for (int part = 0; part < PartCount; ++part)
        for (int actsOn : {ActsOnLimbOnBody, ActsOnPreviousLink, ActsOnNextLink})
            for (const auto& a : arrows) {
                SCOPED_TRACE("part " + std::to_string(part) + ", acts on " + std::to_string(actsOn));
                SetUp();
                Edit(part);
                S.ActsOn = actsOn;
                S.MovePad(a.Arrow);
                const TPointRef ref = actsOn == ActsOnLimbOnBody ? TPointRef{Body, SlotOf(Body), limbOnBody[part]}
                                                                 : TPointRef{part, SlotOf(part), actsOn - 1};
                EXPECT_EQ(S.PadPoint(), ref);
                EXPECT_EQ(Changed(), std::vector<TPointRef>{ref});
                EXPECT_EQ(At(ref), (TAttPoint{Seed(ref).X + a.DX, Seed(ref).Y + a.DY}));
            }
    SetUp();
    S.ActsOn = -1;
    S.MovePad(TArrow::Up);
    EXPECT_TRUE(Changed().empty());
}

TEST_F(EditSessionTest, KeysMoveByOneOrFiveAndQuickMovesMerge)
{
    struct TCase {
        int Part;
        int Selector;
        int ActsOn;
        bool Fast;
        std::optional<TPointRef> Moved;
        int Pixels;
    };
    const TCase cases[] = {
        {LeftShin, SelectRootLink, ActsOnNextLink, false, TPointRef{LeftShin, 3, NextLink}, 1},
        {LeftShin, SelectRootLink, ActsOnNextLink, true, TPointRef{LeftShin, 3, NextLink}, 5},
        {RightFoot, SelectNextLink, ActsOnLimbOnBody, true, TPointRef{Body, 1, RightLegLink}, 5},
        // For the body the keys move the selected body point, whatever ActsOn says.
        {Body, SelectLeftArmLink, ActsOnNextLink, false, TPointRef{Body, 1, LeftArmLink}, 1},
        {Body, SelectTailLink, ActsOnLimbOnBody, true, TPointRef{Body, 1, TailLink}, 5},
        {Body, SelectRootLink, ActsOnLimbOnBody, true, std::nullopt, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.Part) + (c.Fast ? ", fast" : ""));
        SetUp();
        Edit(c.Part);
        S.Selector = c.Selector;
        S.ActsOn = c.ActsOn;
        S.MoveByKey(TArrow::Left, c.Fast);
        Now += 100;
        S.MoveByKey(TArrow::Down, c.Fast);
        if (!c.Moved) {
            EXPECT_TRUE(Changed().empty());
            continue;
        }
        EXPECT_EQ(Changed(), std::vector<TPointRef>{*c.Moved});
        const TAttPoint seed = Seed(*c.Moved);
        EXPECT_EQ(At(*c.Moved), (TAttPoint{seed.X - c.Pixels, seed.Y + c.Pixels}));
        // Both presses are one step; undo goes back to the start.
        ASSERT_EQ(S.History.UndoCount(), 1u);
        S.Undo();
        EXPECT_TRUE(Changed().empty());
    }
    // A move more than a second later, or after an undo, is a step of its own.
    SetUp();
    Edit(LeftShin);
    S.ActsOn = ActsOnNextLink;
    S.MoveByKey(TArrow::Up, false);
    Now += TEditHistory::MergeMs;
    S.MoveByKey(TArrow::Up, false);
    EXPECT_EQ(S.History.UndoCount(), 2u);
}

TEST_F(EditSessionTest, PressTakesHoldOfTheNearestPointWithinTwoPixels)
{
    struct TCase {
        const char* Name;
        int Part;
        int Selector;
        TAttPoint Press;
        std::optional<TPointRef> Held;
    };
    // Body slot 1: head link at (5, 5), left leg at (7, 5), tail at (20, 20);
    // left shin slot 3: root (0, 0), next (2, 2).
    const TCase cases[] = {
        {"on a body point", Body, SelectTailLink, {20, 20}, TPointRef{Body, 1, TailLink}},
        {"two pixels off", Body, SelectTailLink, {22, 18}, TPointRef{Body, 1, TailLink}},
        {"three pixels off", Body, SelectTailLink, {23, 20}, std::nullopt},
        {"the nearer, not the selected", Body, SelectLeftLegLink, {5, 5}, TPointRef{Body, 1, HeadLink}},
        {"the nearer, not the selected", Body, SelectHeadLink, {8, 6}, TPointRef{Body, 1, LeftLegLink}},
        {"equally near: the selected", Body, SelectLeftLegLink, {6, 5}, TPointRef{Body, 1, LeftLegLink}},
        {"equally near: the selected", Body, SelectHeadLink, {6, 5}, TPointRef{Body, 1, HeadLink}},
        {"equally near, neither selected: the first", Body, SelectTailLink, {6, 5}, TPointRef{Body, 1, HeadLink}},
        {"on a root link", LeftShin, SelectNextLink, {0, 0}, TPointRef{LeftShin, 3, RootLink}},
        {"on a next link", LeftShin, SelectRootLink, {2, 2}, TPointRef{LeftShin, 3, NextLink}},
        {"equally near: the selected", LeftShin, SelectNextLink, {1, 1}, TPointRef{LeftShin, 3, NextLink}},
        {"nowhere near", LeftShin, SelectRootLink, {9, 9}, std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        Put({Body, 1, HeadLink}, {5, 5});
        Put({Body, 1, LeftLegLink}, {7, 5});
        Put({Body, 1, TailLink}, {20, 20});
        Put({LeftShin, 3, RootLink}, {0, 0});
        Put({LeftShin, 3, NextLink}, {2, 2});
        Edit(c.Part);
        S.Selector = c.Selector;
        EXPECT_EQ(S.PointNear(c.Press), c.Held);
        S.Press(c.Press);
        EXPECT_EQ(S.Holding(), c.Held.has_value());
    }
}

TEST_F(EditSessionTest, DragBeginsOffThePressPixelAndIsOneStep)
{
    struct TCase {
        const char* Name;
        int Part;
        TPointRef Point; // where the press lands, on this point
        int SelectorWhileDragging;
    };
    const TCase cases[] = {
        {"a body point", Body, {Body, 1, RightArmLink}, SelectRightArmLink},
        {"a root link", TailRoot, {TailRoot, 2, RootLink}, SelectRootLink},
        {"a next link", TailRoot, {TailRoot, 2, NextLink}, SelectNextLink},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        Edit(c.Part);
        S.Selector = c.Part == Body ? SelectHeadLink : SelectTailLink; // not the point pressed
        const TAttPoint from = Seed(c.Point);
        S.Press(from);
        // Wobbling on the pixel of the press is no drag.
        EXPECT_FALSE(S.DragTo(from).Started);
        EXPECT_FALSE(S.Dragging());
        EXPECT_FALSE(S.EndDrag());
        EXPECT_TRUE(Changed().empty());

        S.Press(from);
        const TDragMove first = S.DragTo({from.X + 1, from.Y});
        EXPECT_TRUE(first.Started);
        EXPECT_TRUE(first.Moved);
        EXPECT_EQ(S.Selector, c.SelectorWhileDragging);
        // Back over the press pixel, the drag goes on.
        EXPECT_TRUE(S.DragTo(from).Moved);
        EXPECT_FALSE(S.DragTo(from).Moved);
        const TDragMove later = S.DragTo({from.X + 7, from.Y - 4});
        EXPECT_FALSE(later.Started);
        EXPECT_TRUE(later.Moved);
        EXPECT_FALSE(S.History.CanUndo()); // nothing entered while dragging
        EXPECT_TRUE(S.EndDrag());
        EXPECT_EQ(Changed(), std::vector<TPointRef>{c.Point});
        ASSERT_EQ(S.History.UndoCount(), 1u);
        EXPECT_EQ(S.History.LastStep()->Kind, TEditKind::Drag);
        EXPECT_EQ(S.History.LastStep()->Before, from);
        EXPECT_EQ(S.History.LastStep()->After, (TAttPoint{from.X + 7, from.Y - 4}));
        // Let go, the mouse moves nothing.
        EXPECT_FALSE(S.DragTo({0, 0}).Moved);
    }
    // A press away from every point holds nothing, and a drag from it moves nothing.
    SetUp();
    Edit(Head);
    S.Press({-50, -50});
    EXPECT_FALSE(S.DragTo({3, 3}).Started);
    EXPECT_TRUE(Changed().empty());
    // A drag that ends where it began enters nothing.
    const TAttPoint from = Seed({Head, 0, NextLink});
    S.Press(from);
    S.DragTo({from.X, from.Y + 1});
    S.DragTo(from);
    EXPECT_FALSE(S.EndDrag());
    EXPECT_FALSE(S.History.CanUndo());
}

TEST_F(EditSessionTest, UndoDuringADragUndoesTheDragAndLetsGo)
{
    Edit(LeftShin);
    S.Selector = SelectRootLink;
    Now = 0;
    S.ActsOn = ActsOnNextLink;
    S.MovePad(TArrow::Right);
    const TPointRef root{LeftShin, 3, RootLink};
    S.Press(Seed(root));
    S.DragTo({30, 30});
    const std::optional<TEditStep> step = S.Undo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->Kind, TEditKind::Drag);
    EXPECT_EQ(At(root), Seed(root));
    EXPECT_FALSE(S.Holding());
    EXPECT_FALSE(S.DragTo({40, 40}).Moved);
    EXPECT_EQ(S.History.UndoCount(), 1u); // the pad's move
    ASSERT_TRUE(S.Redo());
    EXPECT_EQ(At(root), (TAttPoint{30, 30}));
}

TEST_F(EditSessionTest, TheSavedStateAndADragEndedByTheQuestion)
{
    EXPECT_FALSE(S.Modified());
    EXPECT_FALSE(S.SaveFirstQuestion());

    Edit(Head);
    S.Selector = SelectRootLink;
    S.Place({1, 1});
    EXPECT_TRUE(S.Modified());
    S.Undo();
    EXPECT_FALSE(S.Modified());

    // A drag in progress counts: the question ends it as one change.
    const TPointRef next{Head, 0, NextLink};
    S.Press(Seed(next));
    S.DragTo({9, 9});
    S.SaveFirstQuestion();
    EXPECT_FALSE(S.Holding());
    EXPECT_TRUE(S.Modified());
    EXPECT_EQ(S.History.LastStep()->Kind, TEditKind::Drag);
}

TEST_F(EditSessionTest, StatusTextAndPadToolTip)
{
    Edit(Body);
    S.Selector = SelectRightLegLink;
    Put({Body, 1, RightLegLink}, {-4, 17});
    EXPECT_EQ(S.StatusText(std::nullopt, 8), "Body, slot 1 right down    Right Leg Link: -4, 17    8x    Modified");
    EXPECT_EQ(S.PadToolTip(), "Off for the body: the arrow keys over the part picture move the selected body link");
    Put({Body, 1, RightLegLink}, Seed({Body, 1, RightLegLink}));

    // Any other part: the point the pad and the keys move, led by the point
    // the next double click places when that is another one.
    Edit(TailTip);
    S.Selector = SelectRootLink;
    S.ActsOn = ActsOnNextLink;
    EXPECT_EQ(S.StatusText(TAttPoint{3, 0}, 2),
              "Tail Tip, slot 3 right far up    Double click: Root Link - Arrows: Next Link 1331, 1013    Pixel 3, 0 "
              "   2x");
    S.Selector = SelectNextLink;
    EXPECT_EQ(S.StatusText(std::nullopt, 2), "Tail Tip, slot 3 right far up    Next Link: 1331, 1013    2x");
    S.Selector = SelectRootLink;
    S.ActsOn = ActsOnPreviousLink;
    EXPECT_EQ(S.PadToolTip(), "Moves the Tail Tip root link, slot 3 by one pixel");
    S.ActsOn = ActsOnLimbOnBody;
    EXPECT_EQ(S.StatusText(std::nullopt, 16),
              "Tail Tip, slot 3 right far up    Double click: Root Link - Arrows: Body Tail Link 115, 1001    16x");
    // The body with a selector item it lacks shows no point.
    Edit(Body);
    S.Selector = SelectNextLink;
    EXPECT_EQ(S.StatusText(std::nullopt, 16), "Body, slot 1 right down    16x");
}

TEST_F(EditSessionTest, TheStatusLineFollowsKeyMovesOfTheNextLink)
{
    // The status line shows the point the keys move: each key move shows up.
    Edit(LeftThigh);
    S.Selector = SelectRootLink;
    S.ActsOn = ActsOnNextLink;
    S.MoveByKey(TArrow::Right, true);
    const TAttPoint moved = At({LeftThigh, SlotOf(LeftThigh), NextLink});
    EXPECT_NE(S.StatusText(std::nullopt, 2).find("Arrows: Next Link " + std::to_string(moved.X) + ", "),
              std::string::npos)
        << S.StatusText(std::nullopt, 2);
}

TEST_F(EditSessionTest, TheMarksAreThePointsTheNextDoubleClickAndTheArrowKeysMove)
{
    // Each row: the part, the selector, "Adjust Attachment point for...", then
    // what a double click changes and the marks (-1: none; a body point
    // unmarked when a limb is under edit).
    struct TRow {
        int Part, Selector, ActsOn;
        std::optional<TPointRef> Placed, PlaceMark, KeysMark;
    };
    const TPointRef root{LeftShin, SlotOf(LeftShin), RootLink}, next{LeftShin, SlotOf(LeftShin), NextLink};
    const TPointRef arm{Body, SlotOf(Body), LeftArmLink};
    const TRow rows[] = {
        {LeftShin, SelectRootLink, ActsOnPreviousLink, root, root, std::nullopt},
        {LeftShin, SelectNextLink, ActsOnPreviousLink, next, next, root},
        {LeftShin, SelectRootLink, ActsOnNextLink, root, root, next},
        {LeftShin, SelectNextLink, ActsOnLimbOnBody, next, next, std::nullopt},
        {Body, SelectLeftArmLink, ActsOnNextLink, arm, arm, std::nullopt},
        {Body, SelectRootLink, ActsOnLimbOnBody, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.Part) + " selector " + std::to_string(r.Selector) + " acts on " +
                     std::to_string(r.ActsOn));
        Edit(r.Part);
        S.Selector = r.Selector;
        S.ActsOn = r.ActsOn;
        EXPECT_EQ(S.Marks().Place, r.PlaceMark);
        EXPECT_EQ(S.Marks().Keys, r.KeysMark);
        EXPECT_EQ(S.PlacePoint(), r.Placed);
        // The double click changes exactly the point marked for it.
        const std::vector<TPointRef> before = Changed();
        EXPECT_EQ(S.Place({-7, -9}), r.Placed.has_value());
        if (r.Placed) {
            EXPECT_EQ(At(*r.Placed), (TAttPoint{-7, -9}));
            Put(*r.Placed, Seed(*r.Placed));
        }
        EXPECT_EQ(Changed(), before);
    }
    // After a double click the selector has moved on, and the mark with it.
    Edit(LeftShin);
    S.Selector = SelectRootLink;
    S.ActsOn = ActsOnPreviousLink;
    S.Place({1, 1});
    EXPECT_EQ(S.Marks().Place, next);
    EXPECT_EQ(S.Marks().Keys, root);
    EXPECT_NE(S.StatusText(std::nullopt, 2).find("Double click: Next Link - Arrows: Root Link 1, 1"), std::string::npos)
        << S.StatusText(std::nullopt, 2);
}

TEST_F(EditSessionTest, SetPartSlotChangesThePose)
{
    EXPECT_EQ(S.Pose.Text(), "241000330022333");
    EXPECT_TRUE(S.SetPartSlot(LeftFoot, 7));
    EXPECT_EQ(S.Pose.Text(), "341003330022333");
    EXPECT_TRUE(S.SetPartSlot(Head, 9));
    EXPECT_EQ(S.Pose.Text(), "351003330022333");
    EXPECT_FALSE(S.SetPartSlot(Body, 10));
    EXPECT_EQ(S.Pose.Text(), "351003330022333");
}

TEST(SlotChoice, EveryPartAndSlotFromEveryFacingTakesExactlyThatSlot)
{
    TPoseChoices start;
    start.Lists = {5, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1};
    for (int facing = FacingAway; facing <= FacingLeft; ++facing)
        for (int part = 0; part < PartCount; ++part)
            for (int slot = 0; slot < PoseSlotCount; ++slot) {
                SCOPED_TRACE("facing " + std::to_string(facing) + ", part " + std::to_string(part) + ", slot " +
                             std::to_string(slot));
                start.Facing = facing;
                const std::optional<TPoseChoices> chosen = ChoicesForSlot(start, part, slot);
                ASSERT_TRUE(chosen);
                EXPECT_EQ(chosen->Pose().Slots({})[static_cast<std::size_t>(part)], slot);
                // Only the facing and the part's own list change, as a user
                // would change them; a list's item is always one it has.
                for (int other = 0; other < PartCount; ++other) {
                    if (other != part) {
                        EXPECT_EQ(chosen->Lists[other], start.Lists[other]) << other;
                    }
                }
                EXPECT_LE(chosen->Lists[part], part == Head ? 5 : 3);
                // What the pose page makes of them is a pose it accepts.
                if (chosen->Facing >= FacingRight) {
                    EXPECT_FALSE(TPose::Problem(chosen->Pose().Text()));
                }
            }
    EXPECT_FALSE(ChoicesForSlot(start, Body, 10));
    EXPECT_FALSE(ChoicesForSlot(start, 14, 0));
}

TEST(SlotChoice, TheChoicesThatResult)
{
    // The lists of the start pose, "241000330022333".
    const TPoseChoices right{FacingRight, {4, 1, 0, 0, 0, 3, 3, 0, 0, 2, 2, 3, 3, 3}};
    const struct {
        int Facing, Part, Slot;
        std::string Pose;
        int Item;
    } cases[] = {
        {FacingRight, LeftThigh, 5, "341100330022333", 1}, // left, item s - 4
        {FacingRight, LeftThigh, 2, "241200330022333", 2},
        {FacingRight, Body, 8, "100000000000000", 1}, // the whole creature turns; the lists stay
        {FacingRight, Body, 9, "000000000000000", 1},
        {FacingRight, Head, 9, "251000330022333", 5}, // the head's own items
        {FacingLeft, Head, 8, "341000330022333", 4},
        {FacingToward, Head, 9, "000000000000000", 4},  // facing the camera: the creature turns away
        {FacingAway, TailTip, 1, "241000330022331", 1}, // back to the side with the kept lists
    };
    for (const auto& c : cases) {
        TPoseChoices now = right;
        now.Facing = c.Facing;
        const TPoseChoices chosen = *ChoicesForSlot(now, c.Part, c.Slot);
        EXPECT_EQ(chosen.Pose().Text(), c.Pose) << c.Part << " slot " << c.Slot;
        EXPECT_EQ(chosen.Lists[c.Part], c.Item) << c.Part << " slot " << c.Slot;
    }
}

TEST(SlotChoice, StepsGoRoundAndNames)
{
    EXPECT_EQ(SteppedSlot(9, 1), 0);
    EXPECT_EQ(SteppedSlot(0, -1), 9);
    EXPECT_EQ(SteppedSlot(4, 1), 5);
    EXPECT_EQ(SlotName(5), "slot 5 left down");
    EXPECT_EQ(SlotName(0), "slot 0 right far down");
    EXPECT_EQ(SlotName(7), "slot 7 left far up");
    EXPECT_EQ(SlotName(8), "slot 8 toward");
    EXPECT_EQ(SlotName(9), "slot 9 away");
}

TEST_F(EditSessionTest, ChooseSlotSetsThePoseOfThePartUnderEditAndNoStep)
{
    Edit(LeftThigh);
    TPoseChoices now{FacingRight, {}};
    const std::optional<TPoseChoices> chosen = S.ChooseSlot(now, 6);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(S.Pose, chosen->Pose());
    EXPECT_EQ(S.Pose.Text(), "300200000000000");
    EXPECT_EQ(S.History.UndoCount(), 0u);
    EXPECT_FALSE(S.ChooseSlot(now, -1));
    EXPECT_EQ(S.Pose.Text(), "300200000000000");
}

namespace {

// The part under edit's sprite in its slot, width pixels wide, as Compose
// leaves the manager.
void GiveSprite(TAttManager& m, int part, int width)
{
    auto sprite = std::make_unique<TS16Sprite>();
    sprite->SetWidth(static_cast<std::uint16_t>(width));
    sprite->SetHeight(4);
    auto& file = *m.SpriteFiles[static_cast<std::size_t>(part)];
    file.Sprites.clear();
    file.Sprites.push_back(std::move(sprite));
    m.SpriteIndex[static_cast<std::size_t>(part)] = 0;
}

} // namespace

TEST_F(EditSessionTest, PasteAndMirroredPasteIntoAnotherSlotAreOneStepEach)
{
    for (const int part : {LeftThigh, Body}) {
        SCOPED_TRACE(part);
        const int count = part == Body ? BodyPointCount : 2;
        Edit(part);
        S.Manager.PartPose[part] = 2;
        S.CopyPoints();
        // Into slot 6, whose sprite is 40 pixels wide where slot 2's was not.
        S.Manager.PartPose[part] = 6;
        GiveSprite(S.Manager, part, 40);
        const std::size_t steps = S.History.UndoCount();
        const std::string name = std::string("Pasted ").append(PartNames[part]).append(" points into slot 6");
        ASSERT_EQ(S.PastePoints(false), name);
        EXPECT_EQ(S.History.UndoCount(), steps + 1);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(At({part, 6, i}), Seed({part, 2, i})) << i;
        // Mirrored: X becomes 40 - 1 - X, Y stays; one more step.
        ASSERT_TRUE(S.PastePoints(true));
        EXPECT_EQ(S.History.UndoCount(), steps + 2);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(At({part, 6, i}).X, 39 - Seed({part, 2, i}).X) << i;
            EXPECT_EQ(At({part, 6, i}).Y, Seed({part, 2, i}).Y) << i;
        }
        // The same paste again changes nothing and adds no step.
        EXPECT_FALSE(S.PastePoints(true));
        EXPECT_EQ(S.History.UndoCount(), steps + 2);
        // One undo takes back every point of a paste, one redo brings them all.
        const std::optional<TEditStep> undone = S.Undo();
        ASSERT_TRUE(undone);
        EXPECT_EQ(undone->Name, name);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(At({part, 6, i}), Seed({part, 2, i})) << i;
        S.Undo();
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(At({part, 6, i}), Seed({part, 6, i})) << i;
        S.Redo();
        S.Redo();
        EXPECT_EQ(At({part, 6, 0}).X, 39 - Seed({part, 2, 0}).X);
        EXPECT_EQ(At({part, 6, count - 1}).X, 39 - Seed({part, 2, count - 1}).X);
        // Only the target slot of the part changed.
        for (const TPointRef& ref : Changed())
            EXPECT_TRUE(ref.Part == part && ref.Slot == 6) << PointName(ref);
        while (S.Undo()) {
        }
    }
}

TEST_F(EditSessionTest, PasteRefusesWhatDoesNotFit)
{
    Edit(LeftThigh);
    EXPECT_FALSE(S.PastePoints(false)); // nothing copied
    S.CopyPoints();
    Edit(Body);
    EXPECT_FALSE(S.PastePoints(false)); // two points, six wanted
    EXPECT_TRUE(Changed().empty());
    EXPECT_EQ(S.History.UndoCount(), 0u);
    // Another limb takes the two points.
    Edit(RightThigh);
    EXPECT_EQ(S.PastePoints(false), "Pasted Right Thigh points into slot 5");
    EXPECT_EQ(At({RightThigh, 5, RootLink}), Seed({LeftThigh, 2, RootLink}));
}

namespace {

// A part set of flat sprites written with the manager's own writer; the points
// of every part are (shift, shift) and (shift + 1, shift + 1).
void WriteSet(const std::string& folder, const TSetChoice& choice, int shift)
{
    TAttManager writer;
    writer.AttFolder = folder + "att/";
    writer.SpeciesSex = static_cast<std::uint8_t>(choice.SpeciesSex);
    writer.LifeStage = static_cast<std::uint8_t>(choice.LifeStage);
    writer.Variant = choice.Variant;
    for (auto& row : writer.BodyPoints)
        row.fill({shift, shift});
    for (auto& part : writer.PartPoints)
        part.fill({TAttPoint{shift, shift}, TAttPoint{shift + 1, shift + 1}});
    std::filesystem::create_directories(folder + "att/");
    std::filesystem::create_directories(folder + "s16/");
    writer.SaveAttachments();
    for (int part = 0; part < PartCount; ++part)
        WriteS16(folder + "s16/" + writer.SelectedKey(part) + ".s16",
                 TS16FileLayout(1, std::vector<TS16SpriteLayout>(static_cast<std::size_t>(SpriteCount(part)),
                                                                 FlatSprite(4, 4, 0xFFFF))));
}

} // namespace

TEST(EditSessionFiles, LoadStartsAFreshHistoryAndAFailedLoadPutsTheTablesBack)
{
    TTempDir dir;
    const TSetChoice good{dir.Path() + "att/", dir.Path() + "s16/", 1, 2, 'c'};
    // Tables there, sprites nowhere to be found: the second half fails.
    const TSetChoice noSprites{dir.Path() + "att/", dir.Path() + "none/", 1, 2, 'c'};
    WriteSet(dir.Path(), good, 3);

    TEditSession s;
    // Before any load succeeds, a pad click moves a point of the empty tables,
    // but no part set is there to lose: nothing asks before dropping them.
    s.Manager.CurrentPart = LeftThigh;
    s.MovePad(TArrow::Up);
    EXPECT_FALSE(s.Modified());
    EXPECT_FALSE(s.SaveFirstQuestion());

    std::vector<TEditSession::TLoadStage> stages;
    s.Choose(good);
    s.Load([&](TEditSession::TLoadStage stage) { stages.push_back(stage); });
    EXPECT_EQ(stages, (std::vector{TEditSession::TLoadStage::Tables, TEditSession::TLoadStage::Sprites}));
    EXPECT_EQ(s.Manager.BodyPoints[0][0], (TAttPoint{3, 3}));
    EXPECT_FALSE(s.Modified());
    EXPECT_EQ(s.SaveTargetHeadFile(), dir.Path() + "att/a12c.att");

    s.ChosenPart = Head;
    s.Manager.CurrentPart = Head;
    s.Selector = SelectRootLink;
    s.Place({8, 8});
    ASSERT_TRUE(s.Modified());
    const TBodyPoints body = s.Manager.BodyPoints;
    const TPartPoints parts = s.Manager.PartPoints;

    s.Choose(noSprites);
    EXPECT_ANY_THROW(s.Load());
    EXPECT_TRUE(s.Manager.BodyPoints == body);
    EXPECT_TRUE(s.Manager.PartPoints == parts);
    EXPECT_TRUE(s.Modified());
    EXPECT_EQ(s.History.UndoCount(), 1u);

    // Saving over another set makes the tables the saved state; a second
    // session reads them back.
    const TSetChoice other{dir.Path() + "att/", dir.Path() + "s16/", 5, 0, 'a'};
    WriteSet(dir.Path(), other, 0);
    s.Choose(other);
    EXPECT_TRUE(FileExists(s.SaveTargetHeadFile()));
    s.Save();
    EXPECT_FALSE(s.Modified());
    EXPECT_TRUE(s.History.CanUndo());
    TEditSession again;
    again.Choose(other);
    again.Load();
    EXPECT_TRUE(again.Manager.BodyPoints == body);
    EXPECT_TRUE(again.Manager.PartPoints == parts);
}

TEST(EditSessionFiles, TheLoadedTextCountsTheFilesAndThoseFromOtherCombinations)
{
    TTempDir dir;
    const TSetChoice own{dir.Path() + "att/", dir.Path() + "s16/", 1, 2, 'd'};
    const TSetChoice related{dir.Path() + "att/", dir.Path() + "s16/", 1, 2, 'c'};
    WriteSet(dir.Path(), related, 0);
    WriteSet(dir.Path(), own, 1);
    TEditSession s;
    s.Choose(own);
    s.Load();
    EXPECT_EQ(s.LoadedText(), "Loaded 12d from " + dir.Path() + "att/: 14 attachment files, 14 sprite files");

    // Two tables and one sprite file only under the related key.
    std::filesystem::remove(dir.Path() + "att/" + PartKey(PartLetter(Head), 1, 2, 'd') + ".att");
    std::filesystem::remove(dir.Path() + "att/" + PartKey(PartLetter(TailTip), 1, 2, 'd') + ".att");
    std::filesystem::remove(dir.Path() + "s16/" + PartKey(PartLetter(Body), 1, 2, 'd') + ".s16");
    s.Load();
    EXPECT_EQ(s.LoadedText(), "Loaded 12d from " + dir.Path() +
                                  "att/: 12 attachment files, 13 sprite files; 2 attachment files and 1 sprite file "
                                  "from other combinations");
    // Sprites alone from elsewhere; the working folder by name.
    WriteSet(dir.Path(), own, 1);
    std::filesystem::remove(dir.Path() + "s16/" + PartKey(PartLetter(Body), 1, 2, 'd') + ".s16");
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path() + "att/");
    const auto back = [&] { std::filesystem::current_path(here); };
    TEditSession local;
    local.Choose({"", dir.Path() + "s16/", 1, 2, 'd'});
    try {
        local.Load();
    } catch (...) {
        back();
        throw;
    }
    back();
    EXPECT_EQ(local.LoadedText(), "Loaded 12d from the working folder: 14 attachment files, 13 sprite files; 1 sprite "
                                  "file from other combinations");
}

// Regression: a move past either end of the 32-bit range overflowed a signed
// integer; it wraps as 32-bit arithmetic does.
TEST_F(EditSessionTest, MovesWrapAtBothEndsOfTheCoordinateRange)
{
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max(),
                           Min = std::numeric_limits<std::int32_t>::min();
    const struct {
        TArrow Arrow;
        bool Fast;
        TAttPoint From, To;
    } cases[] = {
        {TArrow::Right, false, {Max, 0}, {Min, 0}},
        {TArrow::Left, false, {Min, 0}, {Max, 0}},
        {TArrow::Down, true, {0, Max - 2}, {0, Min + 2}},
        {TArrow::Up, true, {0, Min + 2}, {0, Max - 2}},
    };
    for (const auto& c : cases) {
        SetUp();
        Edit(Head);
        S.ActsOn = ActsOnNextLink;
        const TPointRef ref{Head, SlotOf(Head), NextLink};
        Put(ref, c.From);
        S.MoveByKey(c.Arrow, c.Fast);
        EXPECT_EQ(At(ref), c.To);
    }
}

// Regression: the question's Save wrote the points to whatever the first page
// showed by then, over another set, and never where they came from.
TEST(EditSessionFiles, TheQuestionSavesWhereTheSetWasLoadedFromOrLastSaved)
{
    TTempDir dir;
    const TSetChoice here{dir.Path() + "here/att/", dir.Path() + "here/s16/", 4, 3, 'j'};
    const TSetChoice there{dir.Path() + "there/att/", dir.Path() + "there/s16/", 4, 3, 'j'};
    WriteSet(dir.Path() + "here/", here, 3);
    WriteSet(dir.Path() + "there/", there, 7);
    const std::string thereHead = ReadFileBytes(there.AttFolder + "a43j.att");

    TEditSession s;
    EXPECT_FALSE(s.Origin());
    s.Choose(here);
    s.Load();
    EXPECT_EQ(s.Origin(), here);
    s.Manager.CurrentPart = Head;
    s.ActsOn = ActsOnNextLink;
    s.MovePad(TArrow::Down);
    // The first page now names the other folder, as the window's Load would
    // pass it; the question still belongs to the set in memory.
    s.Choose(there);
    const std::optional<TSaveFirstQuestion> question = s.SaveFirstQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->Text, "The attachment points of 43j have changed. Save them first?");
    EXPECT_EQ(question->Informative, "Save writes them to " + here.AttFolder);
    s.SaveToOrigin();
    EXPECT_EQ(ReadFileBytes(there.AttFolder + "a43j.att"), thereHead);
    EXPECT_EQ(s.Manager.AttFolder, here.AttFolder);
    TEditSession reread;
    reread.Choose(here);
    reread.Load();
    EXPECT_EQ(reread.Manager.PartPoints[Head][0][NextLink], (TAttPoint{4, 5}));

    // A save that fails leaves the manager, and the origin, where they were.
    const TSetChoice nowhere{dir.Path() + "none/att/", dir.Path() + "here/s16/", 1, 2, 'c'};
    EXPECT_EQ(TEditSession::SaveTargetHeadFile(nowhere), nowhere.AttFolder + "a12c.att");
    EXPECT_ANY_THROW(s.SaveTo(nowhere));
    EXPECT_EQ(s.Manager.AttFolder, here.AttFolder);
    EXPECT_EQ(s.Manager.SpeciesSex, here.SpeciesSex);
    EXPECT_EQ(s.Origin(), here);

    // A save elsewhere moves the origin there, and the status says where.
    const TSetChoice elsewhere{dir.Path() + "there/att/", dir.Path() + "here/s16/", 1, 2, 'c'};
    s.SaveTo(elsewhere);
    EXPECT_EQ(s.Origin(), elsewhere);
    EXPECT_EQ(s.SavedText(), "Saved 14 files to " + elsewhere.AttFolder + " as 12c");
    s.MovePad(TArrow::Down);
    EXPECT_EQ(s.SaveFirstQuestion()->Informative, "Save writes them to " + elsewhere.AttFolder);
    EXPECT_EQ(s.SaveFirstQuestion()->Text, "The attachment points of 12c have changed. Save them first?");
    EXPECT_EQ(FolderForMessage(""), "the working folder");

    // Before any load or save there is nowhere to save to.
    TEditSession fresh;
    EXPECT_THROW(fresh.SaveToOrigin(), Exception);
}

// Regression: a move of one screen pixel onto the next sprite pixel started a
// drag, so the shaky second press of a double click moved the point it placed.
TEST_F(EditSessionTest, ADragStartsOnlyAtTheStartDistanceFromThePress)
{
    constexpr int Distance = 10;
    for (const int magnification : {2, 12}) {
        for (const int wobble : {1, 2}) {
            SCOPED_TRACE(std::to_string(magnification) + "x, wobble " + std::to_string(wobble));
            SetUp();
            Edit(TailRoot);
            const TPointRef root{TailRoot, SlotOf(TailRoot), RootLink};
            const TAttPoint point = Seed(root);
            // The last screen pixel of the point's sprite pixel, across and down.
            const TAttPoint press{point.X * magnification + magnification - 1,
                                  point.Y * magnification + magnification - 1};
            S.PressAt(press, magnification);
            ASSERT_TRUE(S.Holding());
            for (const TAttPoint to : {TAttPoint{press.X + wobble, press.Y}, TAttPoint{press.X, press.Y + wobble},
                                       TAttPoint{press.X + wobble, press.Y + wobble}})
                EXPECT_FALSE(S.DragAt(to, magnification, Distance).Started);
            EXPECT_FALSE(S.EndDrag());
            EXPECT_TRUE(Changed().empty());

            // Across plus down reaching the distance starts it, and the point
            // goes to the sprite pixel under the mouse.
            S.PressAt(press, magnification);
            EXPECT_FALSE(S.DragAt({press.X + Distance - 4, press.Y + 3}, magnification, Distance).Started);
            const TAttPoint far{press.X + Distance - 4, press.Y + 4};
            EXPECT_TRUE(S.DragAt(far, magnification, Distance).Started);
            EXPECT_EQ(At(root), SpritePixelAt(far.X, far.Y, magnification));
            // Once started, a move back near the press goes on dragging.
            EXPECT_TRUE(S.DragAt(press, magnification, Distance).Moved);
            EXPECT_EQ(At(root), point);
        }
    }
}

namespace {

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TPartSlots SlotsOf(int x)
{
    TPartSlots slots;
    slots.fill({TAttPoint{x, x}, TAttPoint{x, x + 1}});
    return slots;
}

} // namespace

TEST(EditSessionFiles, FilesChangedOnDiskAreReadAgainByTheRules)
{
    TTempDir dir;
    const TSetChoice set{dir.Path() + "att/", dir.Path() + "s16/", 4, 3, 'j'};
    WriteSet(dir.Path(), set, 3);
    TEditSession s;
    s.Choose(set);
    s.Load();
    const std::string thighAtt = set.AttFolder + "c43j.att", thighS16 = set.S16Folder + "c43j.s16";
    const std::vector<std::string> files = SetFiles(s);
    EXPECT_EQ(files.size(), 28u);
    EXPECT_NE(std::find(files.begin(), files.end(), thighAtt), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), thighS16), files.end());
    EXPECT_EQ(FileChanged(s, dir.Path() + "other.att").Kind, TFileChangeKind::None);

    // Nothing unsaved: the points are read again and are the saved state.
    WriteText(thighAtt, BuildPartAtt(SlotsOf(20)));
    TFileChange change = FileChanged(s, thighAtt);
    EXPECT_EQ(change.Kind, TFileChangeKind::PointsReloaded);
    EXPECT_EQ(change.Message, "Reloaded " + thighAtt);
    EXPECT_EQ(s.Manager.PartPoints[LeftThigh], SlotsOf(20));
    EXPECT_FALSE(s.Modified());

    // The editor's own save changes the files to what it knows: nothing to do.
    s.Manager.CurrentPart = LeftThigh;
    s.ActsOn = ActsOnNextLink;
    s.MovePad(TArrow::Up);
    s.Save();
    EXPECT_EQ(FileChanged(s, thighAtt).Kind, TFileChangeKind::None);

    // A sprite is read again whatever is unsaved; the points and the steps stay.
    s.MovePad(TArrow::Left);
    const TPartPoints edited = s.Manager.PartPoints;
    const std::size_t steps = s.History.UndoCount();
    WriteS16(thighS16, TS16FileLayout(1, std::vector<TS16SpriteLayout>(PoseSlotCount, FlatSprite(9, 5, 0x1234))));
    change = FileChanged(s, thighS16);
    EXPECT_EQ(change.Kind, TFileChangeKind::SpriteReloaded);
    EXPECT_EQ(s.Manager.SpriteFiles[LeftThigh]->GetSprite(3).Width, 9);
    EXPECT_EQ(s.Manager.PartPoints, edited);
    EXPECT_EQ(s.History.UndoCount(), steps);
    EXPECT_FALSE(change.Moved);
    // The same drawings moved on a larger canvas: the points may follow, when
    // asked; nothing moves before.
    TS16FileLayout shifted(1, std::vector<TS16SpriteLayout>(PoseSlotCount, FlatSprite(12, 9, 0)));
    for (TS16SpriteLayout& sprite : shifted.Sprites)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x)
                sprite.Pixels[std::size_t(y + 4) * 12 + x + 3] = 0x1234;
    WriteS16(thighS16, shifted);
    change = FileChanged(s, thighS16);
    EXPECT_EQ(change.Kind, TFileChangeKind::SpriteReloaded);
    ASSERT_TRUE(change.Moved);
    EXPECT_EQ(change.Moved->Question, "The Left Thigh drawings moved by 3, 4. Move its points with them?");
    EXPECT_FALSE(change.Redrawn);
    EXPECT_EQ(s.Manager.PartPoints, edited);
    // A sprite file the part cannot use changes nothing and says why.
    WriteS16(thighS16, TS16FileLayout(1, std::vector<TS16SpriteLayout>(3, FlatSprite(2, 2, 0x1234))));
    change = FileChanged(s, thighS16);
    EXPECT_EQ(change.Kind, TFileChangeKind::Failed);
    EXPECT_EQ(change.Message, "Not reloaded, " + thighS16 + ": 3 sprites, where Left Thigh needs 10");
    EXPECT_EQ(s.Manager.SpriteFiles[LeftThigh]->Count(), PoseSlotCount);

    // With unsaved changes the file's points wait for an answer. Kept: the
    // points stay, and the same file does not ask again.
    WriteText(thighAtt, BuildPartAtt(SlotsOf(30)));
    change = FileChanged(s, thighAtt);
    ASSERT_EQ(change.Kind, TFileChangeKind::AskFirst);
    EXPECT_EQ(change.Question, "The file of the Left Thigh points has changed on the disk:\n" + thighAtt +
                                   "\nReload the Left Thigh points from it?");
    EXPECT_EQ(s.Manager.PartPoints, edited);
    KeepPoints(s, change);
    EXPECT_EQ(s.Manager.PartPoints, edited);
    EXPECT_TRUE(s.Modified());
    EXPECT_EQ(FileChanged(s, thighAtt).Kind, TFileChangeKind::None);
    // Reloaded: the part takes the file's points, the other parts keep theirs.
    WriteText(thighAtt, BuildPartAtt(SlotsOf(40)));
    s.Manager.CurrentPart = LeftShin;
    s.MovePad(TArrow::Up);
    const TPartPoints shinEdited = s.Manager.PartPoints;
    change = FileChanged(s, thighAtt);
    ASSERT_EQ(change.Kind, TFileChangeKind::AskFirst);
    ReloadPoints(s, change);
    EXPECT_EQ(s.Manager.PartPoints[LeftThigh], SlotsOf(40));
    EXPECT_EQ(s.Manager.PartPoints[LeftShin], shinEdited[LeftShin]);
    EXPECT_TRUE(s.Modified()); // the shin's change

    // A file that does not read, and one that is gone: nothing changes.
    const TPartPoints before = s.Manager.PartPoints;
    WriteText(thighAtt, "1 2 3 x\r\n");
    change = FileChanged(s, thighAtt);
    EXPECT_EQ(change.Kind, TFileChangeKind::Failed);
    EXPECT_EQ(change.Message, "Not reloaded, " + thighAtt + ", line 1: 'x' is not a valid integer value");
    std::filesystem::remove(thighAtt);
    change = FileChanged(s, thighAtt);
    EXPECT_EQ(change.Kind, TFileChangeKind::Vanished);
    EXPECT_EQ(change.Message, thighAtt + " is gone from the disk; the editor keeps what it read");
    EXPECT_EQ(s.Manager.PartPoints, before);
    EXPECT_TRUE(s.Modified());
}

namespace {

// A set loaded from dir, with its head's and thighs' ATT files.
struct TLoadedSet {
    explicit TLoadedSet(const TTempDir& dir) : Set{dir.Path() + "att/", dir.Path() + "s16/", 4, 3, 'j'}
    {
        WriteSet(dir.Path(), Set, 3);
        S.Choose(Set);
        S.Load();
        S.Clock = [this] { return Now; };
    }
    std::string Att(int part) const { return Set.AttFolder + S.Manager.SelectedKey(part) + ".att"; }
    std::string S16(int part) const { return Set.S16Folder + S.Manager.SelectedKey(part) + ".s16"; }
    // A pad click on a point of part.
    void Move(int part, int actsOn, TArrow arrow)
    {
        S.Manager.CurrentPart = static_cast<std::uint8_t>(part);
        S.ChosenPart = part;
        S.ActsOn = actsOn;
        S.MovePad(arrow);
    }

    TSetChoice Set;
    TEditSession S;
    std::int64_t Now = 0;
};

} // namespace

// Regression: a reload changed the points under the undo history, so undo wrote
// pre-reload values into the reloaded points, redo brought an old edit back in
// place of the file's, and a quick move merged into a step from before it.
TEST(EditSessionFiles, AReloadIsAStepOfItsOwnThatUndoTakesBack)
{
    enum TAnswer { Silent, Yes, No };
    for (const TAnswer answer : {Silent, Yes, No}) {
        SCOPED_TRACE(answer == Silent ? "silent" : answer == Yes ? "Yes" : "No");
        TTempDir dir;
        TLoadedSet set(dir);
        TEditSession& s = set.S;
        const TPartSlots loaded = s.Manager.PartPoints[Head];
        if (answer != Silent)
            set.Move(Head, ActsOnNextLink, TArrow::Down);
        const TPartSlots shown = s.Manager.PartPoints[Head];
        const std::size_t steps = s.History.UndoCount();

        WriteText(set.Att(Head), BuildPartAtt(SlotsOf(50)));
        const TFileChange change = FileChanged(s, set.Att(Head));
        ASSERT_EQ(change.Kind, answer == Silent ? TFileChangeKind::PointsReloaded : TFileChangeKind::AskFirst);
        if (answer == Yes)
            ReloadPoints(s, change);
        if (answer == No)
            KeepPoints(s, change);
        const TPartSlots now = answer == No ? shown : SlotsOf(50);
        EXPECT_EQ(s.Manager.PartPoints[Head], now);
        EXPECT_EQ(s.Modified(), answer == No);
        ASSERT_EQ(s.History.UndoCount(), steps + (answer == No ? 0 : 1));
        if (answer != No) {
            EXPECT_EQ(s.History.LastStep()->Name, "Reloaded Head points from the disk");
        }

        // A move at once is a step of its own, and undo comes back to exactly
        // the state after the reload.
        set.Move(Head, ActsOnNextLink, TArrow::Down);
        EXPECT_EQ(s.History.UndoCount(), steps + (answer == No ? 1 : 2));
        s.Undo();
        EXPECT_EQ(s.Manager.PartPoints[Head], now);
        EXPECT_EQ(s.Modified(), answer == No);

        // Undo of the reload shows what was shown before it, which differs
        // from the file; redo takes the file's points again.
        if (answer != No) {
            s.Undo();
            EXPECT_EQ(s.Manager.PartPoints[Head], shown);
            EXPECT_TRUE(s.Modified());
            s.Redo();
            EXPECT_EQ(s.Manager.PartPoints[Head], SlotsOf(50));
            EXPECT_FALSE(s.Modified());
            s.Undo();
        }
        // Undone to the load, the points differ from the file: a save writes
        // them whole, never a mixture.
        while (s.Undo()) {
        }
        EXPECT_EQ(s.Manager.PartPoints[Head], loaded);
        EXPECT_TRUE(s.Modified());
        s.Save();
        TEditSession reread;
        reread.Choose(set.Set);
        reread.Load();
        EXPECT_EQ(reread.Manager.PartPoints, s.Manager.PartPoints);
        EXPECT_EQ(reread.Manager.BodyPoints, s.Manager.BodyPoints);
    }
}

// Regression: an edit of one part made a change to another part's file ask,
// and its default "No" then made the old points count as unsaved.
TEST(EditSessionFiles, OnlyThePartsOwnUnsavedChangesAsk)
{
    TTempDir dir;
    TLoadedSet set(dir);
    TEditSession& s = set.S;
    // The right thigh's own points, and the body's left leg link through the
    // left thigh's pad.
    set.Move(RightThigh, ActsOnNextLink, TArrow::Up);
    set.Move(LeftThigh, ActsOnLimbOnBody, TArrow::Up);
    const TPartPoints edited = s.Manager.PartPoints;
    const TBodyPoints editedBody = s.Manager.BodyPoints;
    EXPECT_TRUE(s.PartModified(RightThigh));
    EXPECT_TRUE(s.PartModified(Body));
    EXPECT_FALSE(s.PartModified(LeftThigh));

    WriteText(set.Att(LeftThigh), BuildPartAtt(SlotsOf(60)));
    EXPECT_EQ(FileChanged(s, set.Att(LeftThigh)).Kind, TFileChangeKind::PointsReloaded);
    EXPECT_EQ(s.Manager.PartPoints[LeftThigh], SlotsOf(60));
    EXPECT_EQ(s.Manager.PartPoints[RightThigh], edited[RightThigh]);
    EXPECT_EQ(s.Manager.BodyPoints, editedBody);
    EXPECT_FALSE(s.PartModified(LeftThigh));

    WriteText(set.Att(RightThigh), BuildPartAtt(SlotsOf(61)));
    EXPECT_EQ(FileChanged(s, set.Att(RightThigh)).Kind, TFileChangeKind::AskFirst);
    TBodyPoints body = editedBody;
    for (auto& row : body)
        row.fill({62, 62});
    WriteText(set.Att(Body), BuildBodyAtt(body));
    EXPECT_EQ(FileChanged(s, set.Att(Body)).Kind, TFileChangeKind::AskFirst);
    EXPECT_EQ(s.Manager.BodyPoints, editedBody);
}

// Regression: a sprite file cut short in its pixel data was taken with black
// where its pixels were missing, and a reload could take the whole budget of a
// sprite file however much the rest of the set held.
TEST(EditSessionFiles, AReloadedSpriteMustBeWholeAndWithinTheSetsBudget)
{
    TTempDir dir;
    const TSetChoice set{dir.Path() + "att/", dir.Path() + "s16/", 4, 3, 'j'};
    WriteSet(dir.Path(), set, 3);
    // The body and a shin together hold a little more than one file may.
    constexpr std::uint16_t Wide = 65535;
    constexpr auto Tall = static_cast<std::uint16_t>(MaxS16PixelBytes / (2 * Wide));
    const std::string body = set.S16Folder + "b43j.s16", shin = set.S16Folder + "d43j.s16";
    WriteS16(body, TS16FileLayout(1, {{Wide, Tall, {}, 0}}));
    WriteS16(shin, TS16FileLayout(1, {{Wide, 64, {}, 0}}));
    TEditSession s;
    s.Choose(set);
    s.Load();
    const std::string thigh = set.S16Folder + "c43j.s16";

    // Cut short by three bytes: not taken, and why.
    WriteS16(thigh, TS16FileLayout(1, std::vector<TS16SpriteLayout>(PoseSlotCount, FlatSprite(3, 2, 0x1234))));
    const std::uint64_t whole = *FileSize(thigh);
    std::filesystem::resize_file(thigh, whole - 3);
    TFileChange change = FileChanged(s, thigh);
    EXPECT_EQ(change.Kind, TFileChangeKind::Failed);
    EXPECT_EQ(change.Message, "Not reloaded, " + thigh + ": the pixel data end early (" + std::to_string(whole - 3) +
                                  " of " + std::to_string(whole) + " bytes)");
    EXPECT_EQ(s.Manager.SpriteFiles[LeftThigh]->GetSprite(0).Width, 4);

    // As large as one file may be, but more than the rest of the set leaves.
    std::vector<TS16SpriteLayout> large(PoseSlotCount, FlatSprite(1, 1, 0x1234));
    large[0] = {Wide, Tall, {}, 0};
    WriteS16(thigh, TS16FileLayout(1, large));
    change = FileChanged(s, thigh);
    EXPECT_EQ(change.Kind, TFileChangeKind::Failed);
    EXPECT_NE(change.Message.find("declares more pixel data"), std::string::npos) << change.Message;
    EXPECT_EQ(s.Manager.SpriteFiles[LeftThigh]->GetSprite(0).Width, 4);

    // Once the body is small again the same file passes the budget (and is
    // refused only for the pixels it lacks).
    WriteS16(body, TS16FileLayout(1, std::vector<TS16SpriteLayout>(PoseSlotCount, FlatSprite(3, 3, 0x1234))));
    EXPECT_EQ(FileChanged(s, body).Kind, TFileChangeKind::SpriteReloaded);
    change = FileChanged(s, thigh);
    EXPECT_EQ(change.Kind, TFileChangeKind::Failed);
    EXPECT_NE(change.Message.find("the pixel data end early"), std::string::npos) << change.Message;

    // A whole file within the budget is taken.
    WriteS16(thigh, TS16FileLayout(1, std::vector<TS16SpriteLayout>(PoseSlotCount, FlatSprite(3, 2, 0x1234))));
    EXPECT_EQ(FileChanged(s, thigh).Kind, TFileChangeKind::SpriteReloaded);
    EXPECT_EQ(s.Manager.SpriteFiles[LeftThigh]->GetSprite(0).Width, 3);
}
