// The Problems list on the real window: closed at start with its button in free
// room, opened by F8 and the button, following each edit with a check of the
// parts the edit can change, idle while closed, and a click going to the
// problem's part and slot.
#include "tests/EditorFixture.h"

#include "editor/ProblemsPanel.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

class EditorProblems : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        UseFixtureFolders();
        WritePartSet(AttDir, S16Dir, TKey{});
        ShowLoaded(W->EditorPage);
    }
    TProblemsPanel& Panel() { return *W->Problems; }
    TAttManager& M() { return *W->AttManager; }
    // The user picks a part in "Part to be acted on:".
    void PickPart(int part)
    {
        W->CurrentPart->SetItemIndex(part == Head ? 1 : part - 1);
        QTest::keyClick(W->CurrentPart, part == Head ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(W->CurrentPart->ItemIndex(), part);
    }
    // The pad's right arrow, times times, then the redraw its timer would run.
    void PadRight(int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(W->RightButton, Qt::LeftButton);
        W->PlotWibbet(W);
    }
    std::vector<std::string> Listed()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < Panel().List->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = Panel().List->topLevelItem(i);
            rows.push_back((item->text(0) + "|" + item->text(1) + "|" + item->text(2)).toStdString());
        }
        return rows;
    }
};

TEST_F(EditorProblems, ClosedAtStartItsButtonInFreeRoomF8AndTheButtonToggleIt)
{
    EXPECT_FALSE(Panel().isVisible());
    for (const QSize grow : {QSize(0, 0), QSize(600, 300)}) {
        W->resize(W->minimumSize() + grow);
        QApplication::processEvents();
        for (QWidget* other : W->EditorPage->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != Panel().Button) {
                EXPECT_FALSE(other->geometry().intersects(Panel().Button->geometry()))
                    << other->objectName().toStdString();
            }
    }
    QTest::mouseClick(Panel().Button, Qt::LeftButton);
    EXPECT_TRUE(Panel().isVisible());
    QTest::keyClick(&Panel(), Qt::Key_F8);
    EXPECT_FALSE(Panel().isVisible());
    QTest::keyClick(W, Qt::Key_F8);
    EXPECT_TRUE(Panel().isVisible());
}

// Opened first with the window filling the screen, the list still lies on it.
TEST_F(EditorProblems, OpensWithinTheScreenBelowAWindowThatFillsIt)
{
    const QRect available = W->screen()->availableGeometry();
    W->setGeometry(available);
    QApplication::processEvents();
    QTest::keyClick(W, Qt::Key_F8);
    ASSERT_TRUE(Panel().isVisible());
    EXPECT_TRUE(available.contains(Panel().frameGeometry())) << Panel().frameGeometry().y();
}

// A next link pushed off its sprite: listed with its part and slot once the
// edit is drawn, after a check of the thigh, the shin on it and the other
// thigh only; pushed back, the list is as it was. A click on the row, from
// another part and slot, goes back to the thigh in that slot. (The fixture's
// heads have their root links below their sprites in some slots.)
TEST_F(EditorProblems, FollowsEachEditAndAClickGoesToThePartAndSlot)
{
    QTest::keyClick(W, Qt::Key_F8);
    ASSERT_TRUE(Panel().isVisible());
    EXPECT_EQ(Panel().PartsChecked(), PartCount);
    const std::vector<std::string> before = Listed();
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(before[0].starts_with("Head|1|warning: root link (2, 6) lies outside sprite 1 (4 x 6)")) << before[0];
    EXPECT_EQ(Panel().Summary->text().toStdString(), Counted(int(before.size()), "problem") + " in 43j.");

    PickPart(LeftThigh);
    W->ActsOn->SetItemIndex(2); // the next link
    const int slot = M().PartPose[LeftThigh];
    PadRight(LimbWidth);
    EXPECT_EQ(Panel().PartsChecked(), 3);
    const std::vector<std::string> listed = Listed();
    std::vector<std::string> added;
    for (const std::string& row : listed)
        if (std::find(before.begin(), before.end(), row) == before.end())
            added.push_back(row);
    ASSERT_FALSE(added.empty());
    EXPECT_TRUE(added[0].starts_with("Left Thigh|" + std::to_string(slot) + "|warning: next link (")) << added[0];
    const int row = int(std::find(listed.begin(), listed.end(), added[0]) - listed.begin());
    EXPECT_EQ(Panel().Problems()[std::size_t(row)].Code, "point-outside-sprite");

    // Elsewhere: another part, another slot.
    W->ChooseSlot((slot + 1) % PoseSlotCount);
    PickPart(Body);
    ASSERT_NE(M().PartPose[LeftThigh], slot);
    QTest::mouseClick(Panel().List->viewport(), Qt::LeftButton, {},
                      Panel().List->visualItemRect(Panel().List->topLevelItem(row)).center());
    EXPECT_EQ(W->Pages->currentWidget(), W->EditorPage);
    EXPECT_EQ(W->CurrentPart->ItemIndex(), LeftThigh);
    EXPECT_EQ(M().PartPose[LeftThigh], slot);

    W->ActsOn->SetItemIndex(2);
    for (int i = 0; i < LimbWidth; ++i)
        QTest::mouseClick(W->LeftButton, Qt::LeftButton);
    W->PlotWibbet(W);
    EXPECT_EQ(Listed(), before);
}

// Closed, the list does no work: an edit leaves it as it was, and opening it
// checks the whole set as edited.
TEST_F(EditorProblems, ClosedItChecksNothingAndOpenedItChecksTheSetAsEdited)
{
    QTest::keyClick(W, Qt::Key_F8);
    const std::vector<std::string> before = Listed();
    QTest::keyClick(&Panel(), Qt::Key_F8);
    ASSERT_FALSE(Panel().isVisible());
    PickPart(LeftThigh);
    W->ActsOn->SetItemIndex(2);
    PadRight(LimbWidth);
    EXPECT_EQ(Listed(), before);
    QTest::keyClick(W, Qt::Key_F8);
    EXPECT_EQ(Panel().PartsChecked(), PartCount);
    EXPECT_GT(Listed().size(), before.size());
    EXPECT_EQ(Listed().size(), CheckCombination(CombinationOf(M())).size());
}

// Opened before any part set is loaded, the list says so and lists nothing.
TEST_F(EditorTest, ProblemsListOpenedBeforeALoadSaysNoSetIsLoaded)
{
    W->show();
    W->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W));
    QTest::keyClick(W, Qt::Key_F8);
    ASSERT_TRUE(W->Problems->isVisible());
    EXPECT_EQ(W->Problems->Summary->text().toStdString(), "No part set is loaded.");
    EXPECT_EQ(W->Problems->List->topLevelItemCount(), 0);
}
