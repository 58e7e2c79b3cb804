// Undo and redo of attachment changes from the keyboard, and the question before
// unsaved changes are dropped by "Close Editor", the close box or "Load".
#include "tests/EditorFixture.h"

#include "partset/AttWriter.h"
#include "platform/SafeSave.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>

class EditorUndo : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        UseFixtureFolders();
        WritePartSet(AttDir, S16Dir, TKey{});
        WritePartSet(AttDir, S16Dir, Other, TSetPoints{3});
        FirstTick();
        W->Pages->setCurrentWidget(W->EditorPage);
        W->show();
        W->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W));
        Cursors.clear();
    }
    int Redraws() const { return static_cast<int>(std::count(Cursors.begin(), Cursors.end(), crHourGlass)); }
    TAttManager& M() { return *W->AttManager; }
    void Key(int key, Qt::KeyboardModifiers modifiers, QWidget* to = nullptr)
    {
        QTest::keyClick(to ? to : W->Pages->currentWidget(), static_cast<Qt::Key>(key), modifiers);
    }
    // The fourteen ATT files of a key, byte for byte.
    std::vector<std::string> AttFiles(const TKey& key, const std::string& folder = {}) const
    {
        std::vector<std::string> out;
        for (int part = 0; part < PartCount; ++part) {
            const std::string path = (folder.empty() ? AttDir : folder) + key.Of(part) + ".att";
            out.push_back(FileExists(path) ? ReadFileBytes(path) : std::string());
        }
        return out;
    }
    // The files the manager's tables would make.
    std::vector<std::string> FilesOfTables()
    {
        std::vector<std::string> out;
        for (int part = 0; part < PartCount; ++part)
            out.push_back(part == Body ? BuildBodyAtt(M().BodyPoints) : BuildPartAtt(M().PartPoints[part]));
        return out;
    }
    void Choose(const TKey& key)
    {
        W->Species->SetItemIndex(key.SpeciesSex % 4);
        (key.SpeciesSex >= 4 ? W->Female : W->Male)->setChecked(true);
        W->LifeStage->SetItemIndex(key.LifeStage);
        W->Variant->SetItemIndex(key.Variant - 'a');
    }

    const TKey Other{1, 2, 'c'};
};

TEST_F(EditorUndo, CtrlZUndoesAndCtrlShiftZAndCtrlYRedoWithARedrawEach)
{
    const TBodyPoints body = M().BodyPoints;
    const TPartPoints parts = M().PartPoints;
    const std::vector<std::uint8_t> picture = W->PartImage->Picture().ToBmp();
    // The head's root link by a double click, then its next link by the pad.
    DoubleClickAt(W->PartImage, QPoint(3, 9));
    W->ActsOn->SetItemIndex(2);
    QTest::mouseClick(W->RightButton, Qt::LeftButton);
    const TPartPoints edited = M().PartPoints;
    ASSERT_EQ(W->Session->History.UndoCount(), 2u);
    EXPECT_EQ(W->Session->History.LastStep()->Name, "Head next link, slot 8");

    Cursors.clear();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(M().PartPoints[0][8][1], parts[0][8][1]);
    EXPECT_EQ(M().PartPoints[0][8][0], edited[0][8][0]);
    EXPECT_EQ(Redraws(), 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(M().PartPoints, parts);
    EXPECT_EQ(M().BodyPoints, body);
    EXPECT_EQ(Redraws(), 2);
    // The points are back; so is the picture once the choices that place its
    // marks are too (undo leaves the selector where the double click moved it).
    W->PointSelector->SetItemIndex(SelectRootLink);
    W->ActsOn->SetItemIndex(ActsOnLimbOnBody);
    EXPECT_EQ(W->PartImage->Picture().ToBmp(), picture);
    Cursors.clear();
    Key(Qt::Key_Z, Qt::ControlModifier); // nothing left: no redraw
    EXPECT_EQ(Redraws(), 0);

    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(M().PartPoints[0][8][0], edited[0][8][0]);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(M().PartPoints, edited);
    EXPECT_EQ(Redraws(), 2);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(EditorUndo, ThePoseStringBoxKeepsItsOwnUndo)
{
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    const TBodyPoints moved = M().BodyPoints;
    W->Pages->setCurrentWidget(W->PosePage);
    W->PoseString->setFocus();
    W->PoseString->setText("");
    QTest::keyClicks(W->PoseString, "24");
    Key(Qt::Key_Z, Qt::ControlModifier, W->PoseString);
    EXPECT_EQ(M().BodyPoints, moved);       // the table change stays
    EXPECT_NE(W->PoseString->text(), "24"); // the box undid its typing
    EXPECT_EQ(W->Session->History.UndoCount(), 1u);
}

TEST_F(EditorUndo, QuickPadClicksOnOnePointAreOneStep)
{
    const TBodyPoints body = M().BodyPoints;
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(W->DownButton, Qt::LeftButton);
    QTest::mouseClick(W->LeftButton, Qt::LeftButton);
    EXPECT_EQ(W->Session->History.UndoCount(), 1u);
    EXPECT_EQ(W->Session->History.LastStep()->Name, "Body head link, slot 1");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(M().BodyPoints, body);
}

TEST_F(EditorUndo, NothingIsAskedWithoutChangesOrAfterUndoingThemOrMovingBack)
{
    W->Load->click();
    EXPECT_TRUE(Messages.empty());

    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    Key(Qt::Key_Z, Qt::ControlModifier);
    QTest::mouseClick(W->RightButton, Qt::LeftButton);
    QTest::mouseClick(W->LeftButton, Qt::LeftButton);
    W->Load->click();
    EXPECT_TRUE(Messages.empty());

    // Saved, then changed and undone back to the saved state.
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    W->Save->click();
    ASSERT_EQ(TakeMessages().size(), 1u); // the overwrite question
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    QTest::qWait(1100); // a second apart: a step of its own
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    W->CloseButton->click();
    EXPECT_TRUE(Messages.empty());
    EXPECT_FALSE(W->isVisible());
}

namespace {

enum class TTrigger { CloseButton, CloseBox, Load };
struct TQuestionCase {
    const char* Name;
    TTrigger Trigger;
    std::vector<TModalResult> Answers; // the question, then the overwrite question
    bool GoesOn;                       // the window closes or the load happens
    bool Saved;                        // the tables were written
};

} // namespace

class EditorQuestion : public EditorUndo, public ::testing::WithParamInterface<TQuestionCase> {};

TEST_P(EditorQuestion, AsksBeforeDroppingChangesAndDoesWhatTheAnswerSays)
{
    const TQuestionCase& c = GetParam();
    const std::vector<std::string> loadedFiles = AttFiles(TKey{});
    const std::vector<std::string> otherFiles = AttFiles(Other);
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    const TBodyPoints edited = M().BodyPoints;
    const std::vector<std::string> editedFiles = FilesOfTables();
    ASSERT_NE(editedFiles, loadedFiles);
    // Load is to read another combination; the question is about the one in
    // memory, and its Save writes that one.
    Choose(c.Trigger == TTrigger::Load ? Other : TKey{});

    Answers = {c.Answers.begin(), c.Answers.end()};
    switch (c.Trigger) {
    case TTrigger::CloseButton: W->CloseButton->click(); break;
    case TTrigger::CloseBox: W->close(); break;
    case TTrigger::Load: W->Load->click(); break;
    }
    ASSERT_GE(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Informative, "Save writes them to " + AttDir);
    const std::vector<std::string> shown = TakeMessages();
    EXPECT_EQ(shown[0], "Glimmora2 Attachment Editor|The attachment points of 43j have changed. Save them first?");
    EXPECT_EQ(Messages.size(), 0u);
    EXPECT_TRUE(Answers.empty()) << "questions left unasked";

    if (c.Trigger == TTrigger::Load) {
        EXPECT_TRUE(W->isVisible());
        EXPECT_EQ(AttFiles(TKey{}), c.Saved ? editedFiles : loadedFiles);
        EXPECT_EQ(AttFiles(Other), otherFiles);
        if (c.GoesOn) {
            // Loaded: the other set as it was.
            EXPECT_EQ(FilesOfTables(), otherFiles);
            EXPECT_FALSE(W->Session->History.CanUndo());
        } else {
            EXPECT_EQ(M().BodyPoints, edited);
        }
    } else {
        EXPECT_EQ(W->isVisible(), !c.GoesOn);
        EXPECT_EQ(AttFiles(TKey{}), c.Saved ? editedFiles : loadedFiles);
        EXPECT_EQ(AttFiles(Other), otherFiles);
        EXPECT_EQ(M().BodyPoints, edited);
    }
    // Once saved, nothing is asked any more.
    if (c.Saved && c.Trigger != TTrigger::Load) {
        W->show();
        W->CloseButton->click();
        EXPECT_TRUE(Messages.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachAnswer, EditorQuestion,
    ::testing::Values(TQuestionCase{"CloseSave", TTrigger::CloseButton, {mrYes, mrYes}, true, true},
                      TQuestionCase{"CloseSaveThenNo", TTrigger::CloseButton, {mrYes, mrNo}, false, false},
                      TQuestionCase{"CloseDiscard", TTrigger::CloseButton, {mrNo}, true, false},
                      TQuestionCase{"CloseCancel", TTrigger::CloseButton, {mrCancel}, false, false},
                      TQuestionCase{"BoxSave", TTrigger::CloseBox, {mrYes, mrYes}, true, true},
                      TQuestionCase{"BoxSaveThenNo", TTrigger::CloseBox, {mrYes, mrNo}, false, false},
                      TQuestionCase{"BoxDiscard", TTrigger::CloseBox, {mrNo}, true, false},
                      TQuestionCase{"BoxCancel", TTrigger::CloseBox, {mrCancel}, false, false},
                      TQuestionCase{"LoadSave", TTrigger::Load, {mrYes, mrYes}, true, true},
                      TQuestionCase{"LoadSaveThenNo", TTrigger::Load, {mrYes, mrNo}, false, false},
                      TQuestionCase{"LoadDiscard", TTrigger::Load, {mrNo}, true, false},
                      TQuestionCase{"LoadCancel", TTrigger::Load, {mrCancel}, false, false}),
    [](const ::testing::TestParamInfo<TQuestionCase>& info) { return std::string(info.param.Name); });

TEST_F(EditorUndo, AFailedSaveFromTheQuestionClosesNothing)
{
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    // The folder the set came from is gone.
    std::filesystem::rename(AttDir, Files.Path() + "gone/");
    Answers = {mrYes};
    W->CloseButton->click();
    const std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].rfind("Glimmora2 Attachment File Editor|", 0), 0u) << shown[1]; // the error box
    EXPECT_TRUE(W->isVisible());
}

// Regression: the question's Save, after another folder was typed into
// "Attachments Folder", replaced the files of that folder with the edited set and
// left the folder the set came from as it was.
TEST_F(EditorUndo, TheQuestionsSaveWritesWhereTheSetCameFromAndPlainSaveWhereTheBoxesSay)
{
    const std::string elsewhere = Files.Path() + "elsewhere/att/";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories(Files.Path() + "elsewhere/s16/");
    WritePartSet(elsewhere, Files.Path() + "elsewhere/s16/", TKey{}, TSetPoints{5});
    const std::vector<std::string> elsewhereFiles = AttFiles(TKey{}, elsewhere);
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    const std::vector<std::string> editedFiles = FilesOfTables();

    W->AttFolder->setText(QString::fromStdString(elsewhere));
    Answers = {mrYes, mrYes};
    W->Load->click();
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[0].Informative, "Save writes them to " + AttDir);
    EXPECT_EQ(Messages[1].Text, "Warning, there are already Attachment files in that Creature/Gender/LifeStage/Variant "
                                "slot. Are you sure you want to save them in this slot?");
    EXPECT_EQ(Messages[1].Informative, "Yes writes over the attachment files of 43j in " + AttDir);
    Messages.clear();
    EXPECT_EQ(AttFiles(TKey{}), editedFiles);
    EXPECT_EQ(AttFiles(TKey{}, elsewhere), elsewhereFiles);
    EXPECT_EQ(FilesOfTables(), elsewhereFiles); // then loaded

    // "Save" writes what the boxes name, and says so.
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    W->AttFolder->setText(QString::fromStdString(AttDir));
    Answers = {mrYes};
    W->Save->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Informative, "Yes writes over the attachment files of 43j in " + AttDir);
    EXPECT_EQ(AttFiles(TKey{}), FilesOfTables());
    EXPECT_EQ(AttFiles(TKey{}, elsewhere), elsewhereFiles);
    EXPECT_TRUE(W->StatusLine->text().contains(QString::fromStdString("Saved 14 files to " + AttDir + " as 43j")))
        << W->StatusLine->text().toStdString();
}
