// The part set's files changed on the disk while the window runs: sprites read
// again and redrawn, ATT files read again or asked about, the editor's own saves
// left alone, files that vanish or do not read, and the watcher itself on real
// files.
#include "tests/EditorFixture.h"

#include "editor/SetWatcher.h"
#include "partset/AttWriter.h"
#include "sprites/S16Writer.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

TPartSlots SlotsOf(int x)
{
    TPartSlots rows;
    rows.fill({TAttPoint{x, x}, TAttPoint{x, x + 1}});
    return rows;
}

// The window's watcher of the set's files.
TSetWatcher* WatcherOf(QObject& window)
{
    for (QObject* child : window.children())
        if (auto* watcher = dynamic_cast<TSetWatcher*>(child))
            return watcher;
    return nullptr;
}

} // namespace

class EditorFiles : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartOnEditorPage();
        W->CurrentPart->setCurrentIndex(LeftThigh);
        emit W->CurrentPart->activated(LeftThigh);
        // The pad moves the thigh's own next link.
        W->ActsOn->SetItemIndex(ActsOnNextLink);
        W->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
        Thigh = AttDir + TKey{}.Of(LeftThigh) + ".att";
        ThighSprite = S16Dir + TKey{}.Of(LeftThigh) + ".s16";
    }
    TAttManager& M() { return *W->AttManager; }
    void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // Waits until the status line shows text.
    bool StatusShows(const std::string& text)
    {
        return QTest::qWaitFor([&] { return W->StatusLine->text().contains(QString::fromStdString(text)); }, 5000);
    }
    // From now on, notes each file the watcher reports before the window hears
    // of it: that nothing followed a report proves the window chose to do
    // nothing, where a fixed wait would also pass with a watcher too slow to look.
    void NoteReports()
    {
        TSetWatcher* watcher = WatcherOf(*W);
        ASSERT_TRUE(watcher);
        watcher->OnChanged = [this, window = watcher->OnChanged](const std::string& path) {
            Reports.push_back(path);
            window(path);
        };
    }
    // Waits until path has been reported times in all since NoteReports.
    bool ReportedTimes(const std::string& path, int times)
    {
        return QTest::qWaitFor([&] { return std::count(Reports.begin(), Reports.end(), path) >= times; }, 10000);
    }

    std::string Thigh, ThighSprite;
    std::vector<std::string> Reports;
};

TEST_F(EditorFiles, AChangedSpriteIsRedrawnAndThePointsAndStepsStay)
{
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    const TBodyPoints body = M().BodyPoints;
    const TPartPoints parts = M().PartPoints;
    ASSERT_EQ(W->PartImage->Picture().Width(), 2 * LimbWidth);
    // The artist saves the thigh wider, from a paint program. The window offers
    // to carry the points to the new drawings; No keeps them.
    Answers.push_back(mrNo);
    WriteS16(ThighSprite, TS16FileLayout(1, std::vector<TS16SpriteLayout>(PoseSlotCount, FlatSprite(7, 6, 0x07E0))));
    ASSERT_TRUE(StatusShows("Reloaded " + ThighSprite));
    EXPECT_EQ(W->PartImage->Picture().Width(), 2 * 7);
    EXPECT_EQ(M().BodyPoints, body);
    EXPECT_EQ(M().PartPoints, parts);
    EXPECT_EQ(W->Session->History.UndoCount(), 1u);
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"Glimmora2 Attachment Editor|The Left Thigh drawings changed. Carry its "
                                       "points to the new drawings?"});

    // Gone: said in the status line, nothing lost.
    std::filesystem::remove(ThighSprite);
    ASSERT_TRUE(StatusShows(ThighSprite + " is gone from the disk"));
    EXPECT_EQ(M().SpriteFiles[LeftThigh]->GetSprite(0).Width, 7);
    // Back, but cut short: not read, and the status says why.
    Write(ThighSprite, "xy");
    ASSERT_TRUE(StatusShows("Not reloaded, " + ThighSprite + ": Read beyond end of file"));
    EXPECT_EQ(M().SpriteFiles[LeftThigh]->GetSprite(0).Width, 7);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(EditorFiles, AChangedAttFileIsReadAgainWhenNothingIsUnsavedAndAskedAboutOtherwise)
{
    // Nothing unsaved: read again at once, without a question.
    Write(Thigh, BuildPartAtt(SlotsOf(2)));
    ASSERT_TRUE(StatusShows("Reloaded " + Thigh));
    EXPECT_EQ(M().PartPoints[LeftThigh], SlotsOf(2));
    EXPECT_FALSE(W->Session->Modified());
    EXPECT_TRUE(Messages.empty());

    // Unsaved changes: the question, answered No, keeps the points here.
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    const TPartPoints edited = M().PartPoints;
    Answers = {mrNo};
    Write(Thigh, BuildPartAtt(SlotsOf(3)));
    ASSERT_TRUE(StatusShows("Kept the points here"));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text, "The file of the Left Thigh points has changed on the disk:\n" + Thigh +
                                    "\nReload the Left Thigh points from it?");
    EXPECT_EQ(KindOf(Messages[0]), "question YesNo No");
    Messages.clear();
    EXPECT_EQ(M().PartPoints, edited);
    // Answered Yes, the file's points come in.
    Answers = {mrYes};
    Write(Thigh, BuildPartAtt(SlotsOf(4)));
    ASSERT_TRUE(StatusShows("Reloaded " + Thigh));
    EXPECT_EQ(Messages.size(), 1u);
    Messages.clear();
    EXPECT_EQ(M().PartPoints[LeftThigh], SlotsOf(4));

    // The editor's own save, renamed into place, asks nothing. Another
    // program's change after it is reported after whatever the save's own
    // writes brought, so once that change is in, the save has had its chance
    // to ask. The thigh's file is still watched after it.
    NoteReports();
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    Answers = {mrYes};
    W->Save->click();
    ASSERT_EQ(Messages.size(), 1u); // the overwrite question
    Messages.clear();
    const std::string rightThigh = AttDir + TKey{}.Of(RightThigh) + ".att";
    Write(rightThigh, BuildPartAtt(SlotsOf(6)));
    ASSERT_TRUE(ReportedTimes(rightThigh, 1));
    ASSERT_TRUE(StatusShows("Reloaded " + rightThigh));
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(M().PartPoints[RightThigh], SlotsOf(6));
    Write(Thigh, BuildPartAtt(SlotsOf(5)));
    ASSERT_TRUE(StatusShows("Reloaded " + Thigh));
    EXPECT_EQ(M().PartPoints[LeftThigh], SlotsOf(5));

    // A file that does not read leaves the points and says why.
    Write(Thigh, "1 2 x 4\r\n");
    ASSERT_TRUE(StatusShows("Not reloaded, " + Thigh + ", line 1: 'x' is not a valid integer value"));
    EXPECT_EQ(M().PartPoints[LeftThigh], SlotsOf(5));
    EXPECT_TRUE(Messages.empty());
}

// Regression: a reload of points left the undo history under them, so Ctrl+Z
// wrote pre-reload values into the reloaded points.
TEST_F(EditorFiles, CtrlZTakesASilentReloadBackAndCtrlYBringsItAgain)
{
    const TPartSlots loaded = M().PartPoints[LeftThigh];
    Write(Thigh, BuildPartAtt(SlotsOf(2)));
    ASSERT_TRUE(StatusShows("Reloaded " + Thigh));
    QTest::keyClick(W->Pages->currentWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(StatusShows("Undid Reloaded Left Thigh points from the disk"));
    EXPECT_EQ(M().PartPoints[LeftThigh], loaded);
    EXPECT_TRUE(W->StatusLine->text().contains("Modified"));
    QTest::keyClick(W->Pages->currentWidget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(M().PartPoints[LeftThigh], SlotsOf(2));
    EXPECT_FALSE(W->Session->Modified());
    EXPECT_TRUE(Messages.empty());
}

// Regression: re-arming the watcher after the save dropped what another
// program had changed while the overwrite question was open: the sprite was
// never read again and the ATT file was written over without its question.
TEST_F(EditorFiles, WhatChangesWhileTheSavesQuestionIsOpenIsLookedAtBeforeTheSaveWrites)
{
    QTest::mouseClick(W->UpButton, Qt::LeftButton); // the thigh has unsaved changes
    NoteReports();
    int widthWhileOpen = 0;
    TPartSlots thighWhileOpen{};
    TDialogResponder responder;
    responder.Message = [&](const TMessageRequest& request) {
        Messages.push_back(request);
        if (Messages.size() == 1) {
            // The overwrite question, open while another program writes.
            WriteS16(ThighSprite,
                     TS16FileLayout(1, std::vector<TS16SpriteLayout>(PoseSlotCount, FlatSprite(7, 6, 0x07E0))));
            Write(Thigh, BuildPartAtt(SlotsOf(7)));
            // Both reported to the window, which puts them off.
            EXPECT_TRUE(ReportedTimes(ThighSprite, 1) && ReportedTimes(Thigh, 1));
            widthWhileOpen = M().SpriteFiles[LeftThigh]->GetSprite(0).Width;
            thighWhileOpen = M().PartPoints[LeftThigh];
        }
        // Yes to the overwrite question and to the reload question after it;
        // the new sprite's points come from the file, not carried.
        return request.Text.rfind("The Left Thigh drawings changed", 0) == 0 ? mrNo : mrYes;
    };
    SetDialogResponder(responder);
    W->Save->click();
    // Nothing was read while the question was open.
    EXPECT_EQ(widthWhileOpen, LimbWidth);
    EXPECT_NE(thighWhileOpen, SlotsOf(7));
    // The overwrite question, then, in the order the watcher saw the files,
    // the reload question and the offer to carry the points to the new sprite.
    std::vector<std::string> asked;
    for (const TMessageRequest& m : Messages)
        asked.push_back(m.Text);
    ASSERT_EQ(asked.size(), 3u);
    std::sort(asked.begin() + 1, asked.end());
    EXPECT_EQ(asked[1], "The Left Thigh drawings changed. Carry its points to the new drawings?");
    EXPECT_EQ(asked[2], "The file of the Left Thigh points has changed on the disk:\n" + Thigh +
                            "\nReload the Left Thigh points from it?");
    // The file's points came in before the save, which wrote them.
    EXPECT_EQ(M().PartPoints[LeftThigh], SlotsOf(7));
    EXPECT_EQ(ReadFileBytes(Thigh), BuildPartAtt(SlotsOf(7)));
    EXPECT_EQ(M().SpriteFiles[LeftThigh]->GetSprite(0).Width, 7);
    EXPECT_FALSE(W->Session->Modified());
}

// Regression: a "No" to the overwrite question left the manager on the
// folders and combination of the save it refused.
TEST_F(EditorFiles, NoToTheOverwriteQuestionLeavesTheManagerWhereItWas)
{
    const std::string attFolder = M().AttFolder, s16Folder = M().S16Folder;
    const std::string other = Files.Path() + "other/";
    std::filesystem::create_directories(other);
    WriteAttFile(other, Head, TKey{});
    W->AttFolder->setText(QString::fromStdString(other));
    W->S16Folder->setText(QString::fromStdString(other));
    Answers = {mrNo};
    W->Save->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(M().AttFolder, attFolder);
    EXPECT_EQ(M().S16Folder, s16Folder);
    EXPECT_EQ(W->Session->Origin()->AttFolder, attFolder);
}

// The watcher on real files. Each step waits for the report it expects, for
// seconds at most: file-system notices come late on a loaded machine.
class SetWatcher : public ::testing::Test {
  protected:
    void SetUp() override
    {
        Watcher.OnChanged = [this](const std::string& path) {
            if (PutOff) {
                ++PutOffCount;
                Watcher.Postpone(path);
                return;
            }
            Reported.push_back(path);
        };
    }
    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    int Count(const std::string& path) const
    {
        return static_cast<int>(std::count(Reported.begin(), Reported.end(), path));
    }
    // Waits until path has been reported count times in all.
    bool ReportedTimes(const std::string& path, int count)
    {
        return QTest::qWaitFor([&] { return Count(path) >= count; }, 10000);
    }

    TTempDir Dir;
    TSetWatcher Watcher;
    std::vector<std::string> Reported;
    // While set, a report is put off, as the window does while a box is open.
    bool PutOff = false;
    int PutOffCount = 0;
};

TEST_F(SetWatcher, AWriteAReplacementByRenameAndAFileThatVanishesOnceAndComesBack)
{
    const std::string a = Dir.Write("a.att", "0"), b = Dir.Write("b.att", "0");
    Watcher.Watch({a, b});
    Write(a, "1");
    ASSERT_TRUE(ReportedTimes(a, 1));
    // Written beside and renamed over, as a careful program saves; still
    // watched afterwards.
    std::filesystem::rename(Dir.Write("b.tmp", "2"), b);
    ASSERT_TRUE(ReportedTimes(b, 1));
    Write(b, "3");
    ASSERT_TRUE(ReportedTimes(b, 2));

    // Gone: reported once, not again when something else changes in the folder.
    std::filesystem::remove(a);
    ASSERT_TRUE(ReportedTimes(a, 2));
    Dir.Write("other.txt", "x");
    Write(b, "4");
    ASSERT_TRUE(ReportedTimes(b, 3));
    EXPECT_EQ(Count(a), 2);
    // Back, and watched again.
    Write(a, "5");
    ASSERT_TRUE(ReportedTimes(a, 3));
    Write(a, "6");
    ASSERT_TRUE(ReportedTimes(a, 4));
    EXPECT_EQ(Count(b), 3);
}

// Regression: the working folder (a bare file name) was not watched, so a file
// there that vanished was never seen coming back.
TEST_F(SetWatcher, AFileInTheWorkingFolderIsSeenComingBack)
{
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(Dir.Path());
    Write("w.att", "0");
    Watcher.Watch({"w.att"});
    std::filesystem::remove("w.att");
    const bool gone = ReportedTimes("w.att", 1);
    Write("w.att", "1");
    const bool back = ReportedTimes("w.att", 2);
    std::filesystem::current_path(was);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(back);
}

// Regression: Watch, as every load and save calls it, dropped the changes put
// off while a box was open.
TEST_F(SetWatcher, AChangePutOffStaysPendingAcrossWatchForTheFilesStillWatched)
{
    const std::string a = Dir.Write("a.att", "0"), b = Dir.Write("b.att", "0");
    Watcher.Watch({a, b});
    PutOff = true;
    Write(a, "1");
    Write(b, "1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return PutOffCount >= 2; }, 10000));
    // The set now has a, and b no more.
    Watcher.Watch({a});
    EXPECT_TRUE(Watcher.Pending(a));
    EXPECT_FALSE(Watcher.Pending(b));
    PutOff = false;
    ASSERT_TRUE(ReportedTimes(a, 1));
    // Still watched after it.
    Write(a, "2");
    ASSERT_TRUE(ReportedTimes(a, 2));
    EXPECT_EQ(Count(b), 0);
}
// The author's loop: frames painted in a paint program, imported by att-tool into
// the folder the editor has loaded, and the running editor shows them. The import
// replaces the file by renaming, as the editor's own save does.
TEST_F(EditorFiles, ASpriteFileImportedByAttToolReachesTheRunningEditor)
{
    TTempDir painted;
    QImage frame(7, 9, QImage::Format_ARGB32);
    frame.fill(qRgb(255, 0, 0));
    frame.setPixel(0, 0, qRgba(0, 0, 0, 0));
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        ASSERT_TRUE(frame.save(QString::fromStdString(painted.File(std::to_string(slot) + ".png"))));
    Answers.push_back(mrNo); // to the offer to carry the points to the new drawings
    QProcess tool;
    tool.start(ATT_TOOL_PATH, {"sprites", "import", QString::fromStdString(painted.Path()), "-o",
                               QString::fromStdString(ThighSprite)});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    ASSERT_TRUE(StatusShows("Reloaded " + ThighSprite));
    EXPECT_EQ(W->PartImage->Picture().Width(), 2 * 7);
    const TS16Sprite& sprite = M().SpriteFiles[LeftThigh]->GetSprite(3);
    EXPECT_EQ(sprite.Height, 9);
    EXPECT_EQ(sprite.Pixels[0], 0) << "transparent";
    EXPECT_EQ(sprite.Pixels[1], 0xF800) << "the painted red";
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"Glimmora2 Attachment Editor|The Left Thigh drawings changed. Carry its "
                                       "points to the new drawings?"});
}
