// The undo history of the attachment tables: steps, merging, names and the clean
// state, without a window.
#include "editing/EditHistory.h"

#include <gtest/gtest.h>

namespace {

struct TTables {
    TBodyPoints Body{};
    TPartPoints Parts{};
};

class EditHistoryTest : public ::testing::Test {
  protected:
    // Changes a point in the tables and records it, as the window does.
    void Change(const TPointRef& ref, TAttPoint to, TEditKind kind, std::int64_t ms)
    {
        TAttPoint& point = PointAt(T.Body, T.Parts, ref);
        const TAttPoint before = point;
        point = to;
        H.Record(ref, before, to, kind, ms);
    }
    void MoveBy(const TPointRef& ref, int dx, int dy, std::int64_t ms)
    {
        const TAttPoint p = PointAt(T.Body, T.Parts, ref);
        Change(ref, {p.X + dx, p.Y + dy}, TEditKind::Move, ms);
    }
    TAttPoint At(const TPointRef& ref) const { return PointAt(T.Body, T.Parts, ref); }

    TTables T;
    TEditHistory H;
};

const TPointRef ShinNext{3, 2, 1};
const TPointRef ShinRoot{3, 2, 0};
const TPointRef BodyTail{Body, 1, 5};

} // namespace

TEST(PointName, NamesPartLinkAndSlot)
{
    EXPECT_EQ(PointName(ShinNext), "Left Shin next link, slot 2");
    EXPECT_EQ(PointName({0, 8, 0}), "Head root link, slot 8");
    EXPECT_EQ(PointName(BodyTail), "Body tail link, slot 1");
    EXPECT_EQ(PointName({Body, 0, 3}), "Body left arm link, slot 0");
    EXPECT_EQ(PointName({13, 9, 1}), "Tail Tip next link, slot 9");
}

TEST_F(EditHistoryTest, UndoAndRedoWalkTheStepsAndNewChangesDropTheRedoable)
{
    H.Reset(T.Body, T.Parts);
    Change(ShinNext, {4, 5}, TEditKind::Place, 0);
    Change(BodyTail, {7, 1}, TEditKind::Place, 10);
    Change(ShinNext, {6, 6}, TEditKind::Drag, 20);
    ASSERT_EQ(H.UndoCount(), 3u);

    auto step = H.Undo(T.Body, T.Parts);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->Name, "Left Shin next link, slot 2");
    EXPECT_EQ(At(ShinNext), (TAttPoint{4, 5}));
    step = H.Undo(T.Body, T.Parts);
    EXPECT_EQ(step->Name, "Body tail link, slot 1");
    EXPECT_EQ(At(BodyTail), (TAttPoint{0, 0}));
    step = H.Redo(T.Body, T.Parts);
    EXPECT_EQ(At(BodyTail), (TAttPoint{7, 1}));
    EXPECT_EQ(H.RedoCount(), 1u);

    // A new change forgets what could be redone.
    Change(ShinRoot, {1, 1}, TEditKind::Place, 30);
    EXPECT_FALSE(H.CanRedo());
    EXPECT_FALSE(H.Redo(T.Body, T.Parts));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(H.Undo(T.Body, T.Parts));
    EXPECT_FALSE(H.Undo(T.Body, T.Parts));
    EXPECT_EQ(At(ShinNext), (TAttPoint{0, 0}));
    EXPECT_EQ(At(ShinRoot), (TAttPoint{0, 0}));
    EXPECT_EQ(At(BodyTail), (TAttPoint{0, 0}));
}

TEST_F(EditHistoryTest, MergingRules)
{
    struct TCase {
        const char* Name;
        // Second change after a Move of ShinNext by (1, 0) at 1000 ms.
        TPointRef Point;
        TEditKind Kind;
        std::int64_t Ms;
        std::size_t Steps;
    };
    const TCase cases[] = {
        {"same point, 999 ms later", ShinNext, TEditKind::Move, 1999, 1},
        {"same point, a second later", ShinNext, TEditKind::Move, 2000, 2},
        {"other link of the part", ShinRoot, TEditKind::Move, 1100, 2},
        {"same point, other slot", {3, 3, 1}, TEditKind::Move, 1100, 2},
        {"a double click on the same point", ShinNext, TEditKind::Place, 1100, 2},
        {"a drag of the same point", ShinNext, TEditKind::Drag, 1100, 2},
    };
    for (const TCase& c : cases) {
        T = {};
        H.Reset(T.Body, T.Parts);
        MoveBy(ShinNext, 1, 0, 1000);
        if (c.Kind == TEditKind::Move)
            MoveBy(c.Point, 0, 1, c.Ms);
        else
            Change(c.Point, {9, 9}, c.Kind, c.Ms);
        EXPECT_EQ(H.UndoCount(), c.Steps) << c.Name;
        while (H.Undo(T.Body, T.Parts)) {
        }
        EXPECT_FALSE(H.Modified(T.Body, T.Parts)) << c.Name;
    }

    // A run of quick moves is one step however long it lasts, and the step's
    // value before is that of the first move.
    T = {};
    H.Reset(T.Body, T.Parts);
    for (int i = 0; i < 30; ++i)
        MoveBy(ShinNext, i % 4 == 0 ? 0 : 1, i % 4 == 0 ? -1 : 0, 500 * i);
    EXPECT_EQ(H.UndoCount(), 1u);
    EXPECT_EQ(H.LastStep()->Before, (TAttPoint{0, 0}));
    H.Undo(T.Body, T.Parts);
    EXPECT_EQ(At(ShinNext), (TAttPoint{0, 0}));

    // Quick moves that bring the point back leave no step that would undo
    // nothing; the next move starts a step of its own.
    T = {};
    H.Reset(T.Body, T.Parts);
    MoveBy(ShinNext, 1, 0, 0);
    MoveBy(ShinNext, -1, 0, 100);
    EXPECT_EQ(H.UndoCount(), 0u);
    MoveBy(ShinNext, 0, 1, 200);
    EXPECT_EQ(H.UndoCount(), 1u);
    EXPECT_EQ(H.LastStep()->Before, (TAttPoint{0, 0}));

    // Moves after an undo, a redo or a save do not grow the step before them.
    T = {};
    H.Reset(T.Body, T.Parts);
    MoveBy(ShinNext, 1, 0, 0);
    MoveBy(ShinNext, 1, 0, 100);
    H.Undo(T.Body, T.Parts);
    H.Redo(T.Body, T.Parts);
    MoveBy(ShinNext, 1, 0, 200);
    EXPECT_EQ(H.UndoCount(), 2u);
    H.MarkSaved(T.Body, T.Parts);
    MoveBy(ShinNext, 1, 0, 300);
    EXPECT_EQ(H.UndoCount(), 3u);
    H.Undo(T.Body, T.Parts);
    EXPECT_FALSE(H.Modified(T.Body, T.Parts)); // exactly the saved state again
}

TEST_F(EditHistoryTest, ModifiedComparesWithTheLastLoadOrSave)
{
    T.Parts[0][8][0] = {3, 4};
    H.Reset(T.Body, T.Parts);
    EXPECT_FALSE(H.Modified(T.Body, T.Parts));

    // A change that leaves the point where it was is no step.
    Change(ShinNext, {0, 0}, TEditKind::Place, 0);
    EXPECT_EQ(H.UndoCount(), 0u);

    MoveBy(BodyTail, 1, 0, 0);
    EXPECT_TRUE(H.Modified(T.Body, T.Parts));
    // Moving back by hand is no change either.
    MoveBy(BodyTail, -1, 0, 5000);
    EXPECT_FALSE(H.Modified(T.Body, T.Parts));
    EXPECT_EQ(H.UndoCount(), 2u);

    Change(ShinNext, {2, 2}, TEditKind::Place, 6000);
    H.MarkSaved(T.Body, T.Parts);
    EXPECT_FALSE(H.Modified(T.Body, T.Parts));
    H.Undo(T.Body, T.Parts);
    EXPECT_TRUE(H.Modified(T.Body, T.Parts)); // undone past the save
    H.Redo(T.Body, T.Parts);
    EXPECT_FALSE(H.Modified(T.Body, T.Parts));

    // A load starts an empty history with its tables as the clean state.
    T.Body[2][2] = {8, 8};
    H.Reset(T.Body, T.Parts);
    EXPECT_FALSE(H.CanUndo());
    EXPECT_FALSE(H.CanRedo());
    EXPECT_FALSE(H.Modified(T.Body, T.Parts));
}

TEST_F(EditHistoryTest, OnePartsFileReadAgainIsThatPartsCleanStateAndEndsMerging)
{
    H.Reset(T.Body, T.Parts);
    MoveBy(ShinNext, 1, 0, 0);
    MoveBy(BodyTail, 0, 1, 0);
    EXPECT_TRUE(H.PartModified(ShinNext.Part, T.Body, T.Parts));
    EXPECT_TRUE(H.PartModified(Body, T.Body, T.Parts));
    EXPECT_FALSE(H.PartModified(4, T.Body, T.Parts));

    // The shin's file now holds its points as they are here.
    H.MarkPartClean(ShinNext.Part, T.Body, T.Parts[ShinNext.Part]);
    EXPECT_FALSE(H.PartModified(ShinNext.Part, T.Body, T.Parts));
    EXPECT_TRUE(H.Modified(T.Body, T.Parts)); // the body's change
    // The body's too: a quick move after it is a step of its own.
    H.MarkPartClean(Body, T.Body, T.Parts[Body]);
    EXPECT_FALSE(H.Modified(T.Body, T.Parts));
    MoveBy(BodyTail, 0, 1, 10);
    EXPECT_EQ(H.UndoCount(), 3u);
    H.Undo(T.Body, T.Parts);
    EXPECT_FALSE(H.Modified(T.Body, T.Parts));
}
