// The attachment adjuster page: the part selector, double clicks, the arrow pad
// and its deferred redraw.
#include "tests/EditorFixture.h"

#include "qtplatform/Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

// Drives the attachment adjuster through simulated clicks and keys, then checks the attachment
// tables, the selector, the recorded messages and the number of redraws. The fixture opens the
// editor page, and a test usually picks a part first, because the part decides which points the
// selector accepts and a double click or arrow places. Double clicks redraw at once, while arrow
// clicks only start a countdown that the timer runs down. Redraws are counted from the recorded
// cursor changes, so a test clears that record before the step it measures.
class EditorAdjust : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartOnEditorPage();
        W->show();
        // Drops the cursor changes made while starting and showing the window, so that Redraws()
        // counts from zero in each test.
        Cursors.clear();
    }
    // Takes one hourglass cursor as one redraw; the count covers everything since Cursors was last
    // cleared.
    int Redraws() const { return static_cast<int>(std::count(Cursors.begin(), Cursors.end(), crHourGlass)); }
    // The user picks a part in "Part to be acted on:".
    void PickPart(int part)
    {
        // Starts on a neighbouring entry so that one real key press lands on the wanted part. Head
        // is index 0 with nothing above it, so it is reached from 1 with Up; the others are
        // reached from part - 1 with Down.
        W->CurrentPart->SetItemIndex(part == Head ? 1 : part - 1);
        QTest::keyClick(W->CurrentPart, part == Head ? Qt::Key_Up : Qt::Key_Down);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(W->CurrentPart->ItemIndex(), part);
    }
    TAttManager& M() { return *W->AttManager; }
};

TEST_F(EditorAdjust, ChoosingTheBodyDisablesTheArrowPadAndSelectsHeadLink)
{
    PickPart(Body);
    EXPECT_EQ(M().CurrentPart, Body);
    // Index 0 is Root, 1 is Next, and the body links follow from 2, so 2 is the head link.
    EXPECT_EQ(W->PointSelector->ItemIndex(), 2);
    for (QWidget* w : std::initializer_list<QWidget*>{W->UpButton, W->DownButton, W->LeftButton, W->RightButton,
                                                      W->CenterTwo, W->CenterOne})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(W->UpLabel->isEnabled()); // the side glyphs stay as they are
    EXPECT_TRUE(Messages.empty());
    // The whole pick, index change and key press together, costs a single redraw.
    EXPECT_EQ(Redraws(), 1);

    PickPart(LeftShin);
    EXPECT_EQ(W->PointSelector->ItemIndex(), 0);
    // Leaving the body must enable again everything that picking it disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{W->UpButton, W->DownButton, W->LeftButton, W->RightButton,
                                                      W->CenterTwo, W->CenterOne})
        EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(Messages.empty());
}

TEST_F(EditorAdjust, SelectorCorrectsChoicesThePartDoesNotHave)
{
    PickPart(Body);
    QTest::mouseClick(W->PointSelector->Button(0), Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(KindOf(Messages[0]), "error OK OK");
    // TakeMessages empties the list as it returns the texts, so the size and kind are checked
    // before it.
    std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "Glimmora2 Attachment File Editor|When editing the Body points, Root and Next have no meaning.");
    EXPECT_EQ(Messages.size(), 0u);
    EXPECT_EQ(W->PointSelector->ItemIndex(), 2);

    PickPart(Head);
    QTest::mouseClick(W->PointSelector->Button(7), Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(KindOf(Messages[0]), "error OK OK");
    shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Glimmora2 Attachment File Editor|Unless you are editing the body points, the only items "
                        "which are relevant are the Root and Next Links");
    EXPECT_EQ(W->PointSelector->ItemIndex(), 0);

    // Valid choices say nothing and draw nothing.
    Cursors.clear();
    QTest::mouseClick(W->PointSelector->Button(1), Qt::LeftButton);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Redraws(), 0);
}

TEST_F(EditorAdjust, DoubleClicksPlaceBodyPointsInOrder)
{
    PickPart(Body);
    const int slot = M().PartPose[Body];
    EXPECT_EQ(slot, 1);
    // The picture shows two pixels to a sprite pixel, so positions are halved and rounded down:
    // (21, 40) gives (10, 20) and (19, 15) gives (9, 7). The odd values exercise the rounding.
    const QPoint at[BodyPointCount] = {{21, 40}, {0, 1}, {3, 3}, {19, 15}, {8, 9}, {12, 2}};
    for (int k = 0; k < BodyPointCount; ++k) {
        // Each double click must have moved the selector on by one; otherwise the next point would
        // land on the wrong link.
        ASSERT_EQ(W->PointSelector->ItemIndex(), 2 + k);
        Cursors.clear();
        DoubleClickAt(W->PartImage, at[k]);
        EXPECT_EQ(M().BodyPoints[slot][k], (TAttPoint{at[k].x() / 2, at[k].y() / 2})) << k;
        EXPECT_EQ(Redraws(), 1) << k; // redrawn at once
    }
    // The first point still holds its value, so the later clicks did not overwrite it.
    EXPECT_EQ(M().BodyPoints[slot][HeadLink], (TAttPoint{10, 20}));
    EXPECT_EQ(W->PointSelector->ItemIndex(), 2); // after the tail link: back to the head link
    EXPECT_TRUE(Messages.empty());
}

TEST_F(EditorAdjust, DoubleClicksPlaceRootAndNextLinkInTurn)
{
    PickPart(LeftShin); // left shin
    const int slot = M().PartPose[LeftShin];
    DoubleClickAt(W->PartImage, QPoint(5, 7));
    EXPECT_EQ(M().PartPoints[LeftShin][slot][RootLink], (TAttPoint{2, 3}));
    EXPECT_EQ(W->PointSelector->ItemIndex(), 1);
    DoubleClickAt(W->PartImage, QPoint(6, 11));
    EXPECT_EQ(M().PartPoints[LeftShin][slot][NextLink], (TAttPoint{3, 5}));
    EXPECT_EQ(W->PointSelector->ItemIndex(), 0);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(EditorAdjust, RightAfterStartADoubleClickEditsTheHeadInSlotEight)
{
    const TPartPoints before = M().PartPoints;
    DoubleClickAt(W->PartImage, QPoint(3, 9));
    EXPECT_EQ(M().PartPoints[Head][8][RootLink], (TAttPoint{1, 4}));
    // Comparing the whole table with a copy changed in one entry shows that no other part, slot or
    // point moved.
    TPartPoints expected = before;
    expected[0][8][0] = {1, 4};
    EXPECT_EQ(M().PartPoints, expected);
}

TEST_F(EditorAdjust, SingleClickOtherButtonsAndImpossibleSelectorChangeNothing)
{
    const TPartPoints parts = M().PartPoints;
    const TBodyPoints body = M().BodyPoints;
    QTest::mouseClick(W->PartImage, Qt::LeftButton, {}, QPoint(4, 4));
    // Right and middle double clicks are presses only: they note the position.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(W->PartImage, button, {}, QPoint(6, 2));
        QTest::mouseRelease(W->PartImage, button, {}, QPoint(6, 2));
        // The position differs from the press at (6, 2), so 8 and 10 below can only come from the
        // double click.
        QTest::mouseDClick(W->PartImage, button, {}, QPoint(8, 10));
        EXPECT_EQ(W->MouseDownX, 8);
        EXPECT_EQ(W->MouseDownY, 10);
    }
    EXPECT_EQ(M().PartPoints, parts);
    EXPECT_EQ(W->PointSelector->ItemIndex(), 0);
    // The selector on a body link while the head is under edit (possible only
    // while the selector's check is silenced).
    W->PlotLock = true;
    W->PointSelector->SetItemIndex(5);
    W->PlotLock = false;
    DoubleClickAt(W->PartImage, QPoint(4, 4));
    EXPECT_EQ(M().PartPoints, parts);
    EXPECT_EQ(M().BodyPoints, body);
    EXPECT_EQ(W->PointSelector->ItemIndex(), 5);
    // Nothing in the whole test, counted from SetUp, may redraw.
    EXPECT_EQ(Redraws(), 0);
}

TEST_F(EditorAdjust, ArrowButtonsMoveThePointChosenByActsOn)
{
    PickPart(LeftShin); // left shin
    const int bodySlot = M().PartPose[Body];
    const int shinSlot = M().PartPose[LeftShin];
    // With ActsOn left as it was, the arrows move the body's link for this leg, not a point of the
    // shin itself.
    const TAttPoint leftLeg = M().BodyPoints[bodySlot][LeftLegLink];
    QTest::mouseClick(W->RightButton, Qt::LeftButton);
    EXPECT_EQ(M().BodyPoints[bodySlot][LeftLegLink], (TAttPoint{leftLeg.X + 1, leftLeg.Y}));
    EXPECT_EQ(W->RedrawCountdown, 5);

    const TAttPoint next = M().PartPoints[LeftShin][shinSlot][NextLink];
    // ActsOn 2 moves the part's next link and 1 its root link. Y grows downwards, so Up subtracts
    // one.
    W->ActsOn->SetItemIndex(2);
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    EXPECT_EQ(M().PartPoints[LeftShin][shinSlot][NextLink], (TAttPoint{next.X, next.Y - 1}));

    const TAttPoint root = M().PartPoints[LeftShin][shinSlot][RootLink];
    W->ActsOn->SetItemIndex(1);
    QTest::mouseClick(W->LeftButton, Qt::LeftButton);
    QTest::mouseClick(W->DownButton, Qt::LeftButton);
    EXPECT_EQ(M().PartPoints[LeftShin][shinSlot][RootLink], (TAttPoint{root.X - 1, root.Y + 1}));

    // A sender without a direction moves nothing but still asks for a redraw.
    W->RedrawCountdown = 0;
    const TPartPoints parts = M().PartPoints;
    // Passes the window itself as the sender, which is none of the arrow buttons.
    W->MovePoint(W);
    EXPECT_EQ(M().PartPoints, parts);
    EXPECT_EQ(W->RedrawCountdown, 5);
}

TEST_F(EditorAdjust, ThreeQuickArrowClicksGiveOneDeferredRedraw)
{
    PickPart(LeftThigh);
    W->ActsOn->SetItemIndex(2);
    Cursors.clear();
    const std::vector<std::uint8_t> before = W->PartImage->Picture().ToBmp();
    W->RedrawTimer->SetEnabled(false); // ticks delivered by hand first
    // Each click sets the countdown back to 5 rather than adding to it, so three clicks still need
    // five ticks, not fifteen.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(W->LeftButton, Qt::LeftButton);
    EXPECT_EQ(Redraws(), 0);
    for (int tick = 1; tick <= 4; ++tick)
        W->RedrawTimerTimer(W->RedrawTimer);
    EXPECT_EQ(Redraws(), 0);
    EXPECT_EQ(W->PartImage->Picture().ToBmp(), before);
    // The fifth tick takes the countdown from 1 to 0, and that is the one that redraws.
    W->RedrawTimerTimer(W->RedrawTimer);
    EXPECT_EQ(Redraws(), 1);
    EXPECT_NE(W->PartImage->Picture().ToBmp(), before);
    // Ticks at zero must neither redraw nor take the countdown below zero.
    for (int tick = 0; tick < 10; ++tick)
        W->RedrawTimerTimer(W->RedrawTimer);
    EXPECT_EQ(Redraws(), 1);
    EXPECT_EQ(W->RedrawCountdown, 0);

    // The same through the real 10 ms timer.
    W->RedrawTimer->SetEnabled(true);
    Cursors.clear();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(W->RightButton, Qt::LeftButton);
    // qWait lets the timer fire; the loop ends once the countdown is zero, or gives up after about
    // a second.
    for (int i = 0; i < 100 && W->RedrawCountdown != 0; ++i)
        QTest::qWait(10);
    // Leaves time for several more ticks, in which a second redraw would show up.
    QTest::qWait(50);
    EXPECT_EQ(Redraws(), 1);
    // Three steps right undo the three steps left, so the picture matches the first one byte for
    // byte.
    EXPECT_EQ(W->PartImage->Picture().ToBmp(), before);
}
