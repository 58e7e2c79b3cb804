// The part set's files changed on the disk while the window runs: sprites read
// again and redrawn, ATT files read again or asked about, the editor's own saves
// left alone, and files that vanish or do not read.
#include "tests/EditorFixture.h"

#include "editor/SetWatcher.h"
#include "partset/AttWriter.h"
#include "sprites/S16Writer.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>

namespace {

TPartSlots SlotsOf(int x)
{
    TPartSlots rows;
    rows.fill({TAttPoint{x, x}, TAttPoint{x, x + 1}});
    return rows;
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
    // Lets the watcher see a quiet disk twice over.
    void Settle() { QTest::qWait(3 * TSetWatcher::QuietMs); }

    std::string Thigh, ThighSprite;
};

TEST_F(EditorFiles, AChangedSpriteIsRedrawnAndThePointsAndStepsStay)
{
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    const TBodyPoints body = M().BodyPoints;
    const TPartPoints parts = M().PartPoints;
    ASSERT_EQ(W->PartImage->Picture().Width(), 2 * LimbWidth);
    // The artist saves the thigh wider, from a paint program.
    WriteS16(ThighSprite, TS16FileLayout(1, std::vector<TS16SpriteLayout>(PoseSlotCount, FlatSprite(7, 6, 0x07E0))));
    ASSERT_TRUE(StatusShows("Reloaded " + ThighSprite));
    EXPECT_EQ(W->PartImage->Picture().Width(), 2 * 7);
    EXPECT_EQ(M().BodyPoints, body);
    EXPECT_EQ(M().PartPoints, parts);
    EXPECT_EQ(W->Session->History.UndoCount(), 1u);
    EXPECT_TRUE(Messages.empty());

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

    // The editor's own save, renamed into place, asks nothing; the file is
    // still watched after it.
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    Answers = {mrYes};
    W->Save->click();
    ASSERT_EQ(Messages.size(), 1u); // the overwrite question
    Messages.clear();
    Settle();
    EXPECT_TRUE(Messages.empty());
    Write(Thigh, BuildPartAtt(SlotsOf(5)));
    ASSERT_TRUE(StatusShows("Reloaded " + Thigh));
    EXPECT_EQ(M().PartPoints[LeftThigh], SlotsOf(5));

    // A file that does not read leaves the points and says why.
    Write(Thigh, "1 2 x 4\r\n");
    ASSERT_TRUE(StatusShows("Not reloaded, " + Thigh + ", line 1: 'x' is not a valid integer value"));
    EXPECT_EQ(M().PartPoints[LeftThigh], SlotsOf(5));
    EXPECT_TRUE(Messages.empty());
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
    EXPECT_TRUE(Messages.empty());
}
