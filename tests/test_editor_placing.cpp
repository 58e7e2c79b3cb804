// Placing points precisely on the attachment adjuster page: the arrow keys over the
// part picture, a held arrow button, and dragging a point.
#include "tests/EditorFixture.h"

#include "sprites/S16Writer.h"
#include "view/PartPicture.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

class EditorPlacing : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartOnEditorPage();
        W->show();
        W->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W));
    }
    void PickPart(int part)
    {
        W->CurrentPart->setCurrentIndex(part);
        emit W->CurrentPart->activated(part);
        ASSERT_EQ(M().CurrentPart, part);
    }
    TAttManager& M() { return *W->AttManager; }
    TAttPoint Shin(int link) { return M().PartPoints[3][M().PartPose[3]][static_cast<std::size_t>(link)]; }
    TAttPoint BodyPoint(int k) { return M().BodyPoints[M().PartPose[Body]][static_cast<std::size_t>(k)]; }
    // The centre of a sprite pixel on the part picture.
    QPoint On(TAttPoint pixel) const
    {
        const int m = W->PartMagnification;
        return {pixel.X * m + m / 2, pixel.Y * m + m / 2};
    }
};

TEST_F(EditorPlacing, ArrowKeysMoveWhatThePadMovesAndShiftMovesFive)
{
    PickPart(3); // left shin: root (2, 0), next (2, 5) in its slot
    QTest::mouseClick(W->PartImage, Qt::LeftButton, {}, QPoint(1, 1));
    ASSERT_TRUE(W->PartImage->hasFocus());
    const TAttPoint leg = BodyPoint(1);
    QTest::keyClick(W->PartImage, Qt::Key_Right);
    EXPECT_EQ(BodyPoint(1), (TAttPoint{leg.X + 1, leg.Y})); // "Limb on Body"
    EXPECT_EQ(W->RedrawCountdown, 5);

    W->ActsOn->SetItemIndex(2);
    const TAttPoint next = Shin(1);
    QTest::keyClick(W->PartImage, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(W->PartImage, Qt::Key_Left);
    EXPECT_EQ(Shin(1), (TAttPoint{next.X - 1, next.Y - 5}));
    W->ActsOn->SetItemIndex(1);
    const TAttPoint root = Shin(0);
    QTest::keyClick(W->PartImage, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Shin(0), (TAttPoint{root.X, root.Y + 5}));
    EXPECT_EQ(W->Session->History.UndoCount(), 3u); // one step per point moved

    // The deferred redraw follows, as after the pad.
    for (int tick = 0; tick < 5; ++tick)
        W->RedrawTimerTimer(W->RedrawTimer);
    EXPECT_EQ(W->RedrawCountdown, 0);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(EditorPlacing, WithTheBodyUnderEditTheKeysMoveTheSelectedBodyPoint)
{
    PickPart(Body);
    ASSERT_FALSE(W->UpButton->isEnabled());
    QTest::mouseClick(W->PartImage, Qt::LeftButton, {}, QPoint(1, 1));
    const TAttPoint head = BodyPoint(0), tail = BodyPoint(5);
    QTest::keyClick(W->PartImage, Qt::Key_Down);
    EXPECT_EQ(BodyPoint(0), (TAttPoint{head.X, head.Y + 1}));
    QTest::mouseClick(W->PointSelector->Button(7), Qt::LeftButton);
    W->PartImage->setFocus();
    QTest::keyClick(W->PartImage, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(BodyPoint(5), (TAttPoint{tail.X - 5, tail.Y}));
    EXPECT_EQ(BodyPoint(0), (TAttPoint{head.X, head.Y + 1}));
    EXPECT_EQ(W->RedrawCountdown, 5);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(EditorPlacing, AHeldArrowButtonRepeatsAfter400MsThenEvery50Ms)
{
    PickPart(3);
    W->ActsOn->SetItemIndex(1);
    EXPECT_EQ(W->UpButton->autoRepeatDelay(), 400);
    EXPECT_EQ(W->UpButton->autoRepeatInterval(), 50);

    // A short press moves once, on release.
    TAttPoint before = Shin(0);
    QTest::mousePress(W->UpButton, Qt::LeftButton);
    QTest::qWait(250);
    QTest::mouseRelease(W->UpButton, Qt::LeftButton);
    EXPECT_EQ(Shin(0).Y, before.Y - 1);

    // A long press: the first repeat at 400 ms, then one per 50 ms, and the
    // release's own move.
    before = Shin(0);
    QElapsedTimer held;
    held.start();
    QTest::mousePress(W->UpButton, Qt::LeftButton);
    QTest::qWait(800);
    const qint64 ms = held.elapsed();
    QTest::mouseRelease(W->UpButton, Qt::LeftButton);
    const int moves = before.Y - Shin(0).Y;
    const int most = 1 + static_cast<int>((ms - 400) / 50) + 1;
    EXPECT_GE(moves, 3) << "held " << ms << " ms";
    EXPECT_LE(moves, most) << "held " << ms << " ms";
    EXPECT_EQ(Shin(0).X, before.X);
}

namespace {

struct TDragCase {
    const char* Name;
    int Part;
    TPointRef Point;  // the point expected to follow
    TAttPoint Press;  // sprite pixel pressed
    TAttPoint Via;    // sprite pixel passed on the way
    TAttPoint To;     // sprite pixel released on
    int SelectorItem; // what the selector shows during the drag
};

} // namespace

class EditorDrag : public EditorPlacing, public ::testing::WithParamInterface<TDragCase> {};

TEST_P(EditorDrag, APointFollowsTheMouseAndIsOneStep)
{
    const TDragCase& c = GetParam();
    // Every move of the table is at least two screen pixels.
    const int startDistance = QApplication::startDragDistance();
    QApplication::setStartDragDistance(2);
    const auto restore = qScopeGuard([startDistance] { QApplication::setStartDragDistance(startDistance); });
    PickPart(c.Part);
    const TPointRef ref{c.Point.Part, M().PartPose[static_cast<std::size_t>(c.Point.Part)], c.Point.Index};
    const TAttPoint start = PointAt(M().BodyPoints, M().PartPoints, ref);
    const TBodyPoints body = M().BodyPoints;
    const TPartPoints parts = M().PartPoints;

    QTest::mousePress(W->PartImage, Qt::LeftButton, {}, On(c.Press));
    QTest::mouseMove(W->PartImage, On(c.Via));
    EXPECT_EQ(PointAt(M().BodyPoints, M().PartPoints, ref), c.Via);
    EXPECT_EQ(W->PointSelector->ItemIndex(), c.SelectorItem);
    EXPECT_EQ(W->RedrawCountdown, 5);
    QTest::mouseMove(W->PartImage, On(c.To));
    QTest::mouseRelease(W->PartImage, Qt::LeftButton, {}, On(c.To));
    EXPECT_EQ(PointAt(M().BodyPoints, M().PartPoints, ref), c.To);
    EXPECT_TRUE(Messages.empty());

    // Only that point changed, as one step.
    TBodyPoints expectedBody = body;
    TPartPoints expectedParts = parts;
    PointAt(expectedBody, expectedParts, ref) = c.To;
    EXPECT_EQ(M().BodyPoints, expectedBody);
    EXPECT_EQ(M().PartPoints, expectedParts);
    ASSERT_EQ(W->Session->History.UndoCount(), 1u);
    EXPECT_EQ(W->Session->History.LastStep()->Name, PointName(ref));
    W->UndoStep(W);
    EXPECT_EQ(PointAt(M().BodyPoints, M().PartPoints, ref), start);
    EXPECT_FALSE(W->Session->History.Modified(M().BodyPoints, M().PartPoints));
}

// Left shin in slot 0: root (2, 0), next (2, 5). Body in slot 1: head (6, 0),
// left arm (2, 3), tail (1, 4).
INSTANTIATE_TEST_SUITE_P(
    EachKindOfPoint, EditorDrag,
    ::testing::Values(TDragCase{"RootLink", 3, {3, 0, 0}, {3, 1}, {1, 2}, {0, 3}, 0},
                      TDragCase{"NextLink", 3, {3, 0, 1}, {2, 5}, {3, 4}, {3, 2}, 1},
                      TDragCase{"BodyTailNearestOfTwo", Body, {Body, 0, 5}, {1, 5}, {2, 6}, {5, 6}, 7},
                      TDragCase{"BodyHeadOutOfThePicture", Body, {Body, 0, 0}, {7, 1}, {7, 0}, {-2, -1}, 2}),
    [](const ::testing::TestParamInfo<TDragCase>& info) { return std::string(info.param.Name); });

TEST_F(EditorPlacing, APressAwayFromPointsOrWithoutAMoveIsOnlyAMouseDown)
{
    // The head in slot 8: root (2, 7) and next (1, 5), both out of reach of (0, 0).
    const TBodyPoints body = M().BodyPoints;
    const TPartPoints parts = M().PartPoints;
    QTest::mousePress(W->PartImage, Qt::LeftButton, {}, On({0, 0}) + QPoint(0, 0));
    QTest::mouseMove(W->PartImage, On({3, 3}));
    QTest::mouseRelease(W->PartImage, Qt::LeftButton, {}, On({3, 3}));
    EXPECT_EQ(M().PartPoints, parts);
    EXPECT_EQ(W->RedrawCountdown, 0);

    // On a point, pressed and released without moving: the press is stored and
    // nothing else happens.
    PickPart(3);
    const int selector = W->PointSelector->ItemIndex();
    QTest::mousePress(W->PartImage, Qt::LeftButton, {}, On({2, 5}));
    QTest::mouseRelease(W->PartImage, Qt::LeftButton, {}, On({2, 5}));
    EXPECT_EQ(W->MouseDownX, On({2, 5}).x());
    EXPECT_EQ(W->MouseDownY, On({2, 5}).y());
    EXPECT_EQ(W->PointSelector->ItemIndex(), selector);
    // A right-button drag moves nothing either.
    QTest::mousePress(W->PartImage, Qt::RightButton, {}, On({2, 5}));
    QTest::mouseMove(W->PartImage, On({0, 1}));
    QTest::mouseRelease(W->PartImage, Qt::RightButton, {}, On({0, 1}));
    EXPECT_EQ(M().PartPoints, parts);
    EXPECT_EQ(M().BodyPoints, body);
    EXPECT_FALSE(W->Session->History.CanUndo());

    // A double click on a point still places the selected point as before.
    DoubleClickAt(W->PartImage, On({3, 4}));
    EXPECT_EQ(Shin(0), (TAttPoint{3, 4}));
    EXPECT_EQ(W->Session->History.UndoCount(), 1u);
}

// Regression: the second press of a double click that wobbled by a pixel
// started a drag and moved the point just placed.
TEST_F(EditorPlacing, AShakyDoubleClickPlacesThePointAndDragsNothing)
{
    const int distance = QApplication::startDragDistance();
    ASSERT_GT(distance, 2);
    for (const int magnification : {2, 12}) {
        for (const int wobble : {1, 2}) {
            SCOPED_TRACE(std::to_string(magnification) + "x, " + std::to_string(wobble) + " pixel wobble");
            PickPart(3);
            while (W->PartMagnification < magnification)
                W->StepPartMagnification(1, 0, 0);
            ASSERT_EQ(W->PartMagnification, magnification);
            W->PointSelector->SetItemIndex(0);
            const std::size_t steps = W->Session->History.UndoCount();
            // The right edge of sprite pixel (1, 3): any wobble to the right is
            // over the next pixel.
            const QPoint at(1 * magnification + magnification - 1, 3 * magnification + magnification / 2);
            QTest::mousePress(W->PartImage, Qt::LeftButton, {}, at);
            QTest::mouseRelease(W->PartImage, Qt::LeftButton, {}, at);
            QTest::mouseDClick(W->PartImage, Qt::LeftButton, {}, at);
            QTest::mouseMove(W->PartImage, at + QPoint(wobble, 0));
            QTest::mouseRelease(W->PartImage, Qt::LeftButton, {}, at + QPoint(wobble, 0));
            EXPECT_EQ(Shin(0), (TAttPoint{1, 3}));
            EXPECT_EQ(W->Session->History.UndoCount(), steps + 1);

            // A move of the whole distance is a drag.
            QTest::mousePress(W->PartImage, Qt::LeftButton, {}, at);
            QTest::mouseMove(W->PartImage, at + QPoint(distance, 0));
            QTest::mouseRelease(W->PartImage, Qt::LeftButton, {}, at + QPoint(distance, 0));
            EXPECT_EQ(Shin(0), SpritePixelAt(at.x() + distance, at.y(), magnification));
            EXPECT_EQ(W->Session->History.UndoCount(), steps + 2);
        }
    }
}

namespace {

// A wheel turn of one notch as the mouse sends it, at a position of widget.
void Wheel(QWidget* widget, QPoint at, int notches, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(EditorPlacing, CtrlWheelStepsTheMagnificationAndRedrawsThePartAlone)
{
    PickPart(3); // a 4 x 6 sprite
    Cursors.clear();
    const std::vector<int> up = {3, 4, 6, 8, 12, 16, 16};
    for (const int m : up) {
        Wheel(W->PartImage, QPoint(3, 3), 1, Qt::ControlModifier);
        EXPECT_EQ(W->PartMagnification, m);
        EXPECT_EQ(W->PartImage->Picture().Width(), 4 * m);
        EXPECT_EQ(W->PartImage->Picture().Height(), 6 * m);
    }
    Wheel(W->PartImage, QPoint(3, 3), -1, Qt::ControlModifier);
    EXPECT_EQ(W->PartMagnification, 12);
    EXPECT_EQ(std::count(Cursors.begin(), Cursors.end(), crHourGlass), 0); // the creature is not redrawn

    // Ctrl+Minus and Ctrl+Plus while the picture has the focus.
    W->PartImage->setFocus();
    QTest::keyClick(W->PartImage, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(W->PartMagnification, 8);
    QTest::keyClick(W->PartImage, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(W->PartMagnification, 12);
    // A plain wheel is not taken.
    Wheel(W->PartImage, QPoint(3, 3), 1, {});
    EXPECT_EQ(W->PartMagnification, 12);

    // A double click places the point on the pixel under the mouse, and redraws
    // keep the magnification.
    W->PointSelector->SetItemIndex(1);
    DoubleClickAt(W->PartImage, QPoint(3 * 12 + 11, 4 * 12));
    EXPECT_EQ(Shin(1), (TAttPoint{3, 4}));
    EXPECT_EQ(W->PartImage->Picture().Width(), 4 * 12);
    // The picture at 12 shows the sprite pixel under a cross as a block.
    EXPECT_EQ(W->PartImage->Picture().GetPixel(3 * 12 + 5, 3 * 12 + 5), 0x00FFFFu);
}

TEST_F(EditorPlacing, TheWheelKeepsTheSpritePixelUnderTheMouse)
{
    // A head larger than its box at every magnification, so that the box can
    // always scroll to keep the pixel under the mouse.
    std::vector<TS16SpriteLayout> sprites(120, FlatSprite(150, 120, 0x8410));
    WriteS16(S16Dir + TKey{}.Of(Head) + ".s16", TS16FileLayout(1, sprites));
    W->Load->click();
    ASSERT_EQ(W->PartImage->Picture().Width(), 300);
    QScrollBar* across = W->ScrollBox3->horizontalScrollBar();
    QScrollBar* down = W->ScrollBox3->verticalScrollBar();
    const QPoint mouse(90, 70); // in the box's view, on the picture
    auto pixelUnderMouse = [&] {
        return SpritePixelAt(across->value() + mouse.x(), down->value() + mouse.y(), W->PartMagnification);
    };
    const TAttPoint start = SpritePixelAt(mouse.x(), mouse.y(), W->PartMagnification);
    for (const int notches : {1, 1, 1, 1, 1, 1, -1, -1, 1, -1, -1, -1, -1, -1}) {
        const QPoint at(across->value() + mouse.x(), down->value() + mouse.y());
        Wheel(W->PartImage, at, notches, Qt::ControlModifier);
        EXPECT_EQ(pixelUnderMouse(), start) << "at " << W->PartMagnification;
    }
    EXPECT_EQ(W->PartMagnification, 2);
    EXPECT_GT(across->maximum(), 0); // it did scroll on the way
}

TEST_F(EditorPlacing, CtrlWheelOverACreaturePictureStepsTheZoomLevel)
{
    Cursors.clear();
    Wheel(W->AttitudeImage, QPoint(2, 2), 1, Qt::ControlModifier);
    EXPECT_EQ(W->Zoom->ItemIndex(), 2);
    EXPECT_EQ(std::count(Cursors.begin(), Cursors.end(), crHourGlass), 1);
    W->Pages->setCurrentWidget(W->PosePage);
    for (int i = 0; i < 5; ++i)
        Wheel(W->PoseThumb, QPoint(2, 2), 1, Qt::ControlModifier);
    EXPECT_EQ(W->Zoom->ItemIndex(), 5);
    for (int i = 0; i < 7; ++i)
        Wheel(W->PoseThumb, QPoint(2, 2), -1, Qt::ControlModifier);
    EXPECT_EQ(W->Zoom->ItemIndex(), 0);
    EXPECT_EQ(std::count(Cursors.begin(), Cursors.end(), crHourGlass), 1 + 3 + 5); // one redraw per item
    Wheel(W->PoseThumb, QPoint(2, 2), 1, {});
    EXPECT_EQ(W->Zoom->ItemIndex(), 0);
}
