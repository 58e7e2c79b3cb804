// The window when the file system or the files get in the way: "Save" into a
// folder that refuses it gives a clear error through the window's error box, keeps
// every existing file byte for byte and leaves no temporary file; a picture too
// large to scale for display is refused before it is allocated.
#include "tests/EditorFixture.h"

#include "partset/AttWriter.h"
#include "platform/SafeSave.h"
#include "qtplatform/Controls.h"
#include "sprites/S16Writer.h"
#include "tests/support/AttSetWriter.h"
#include "tests/support/ReadOnlyFolder.h"
#include "view/Zoom.h"

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The system's own words for a name whose folder is not there.
std::string MissingFolderReason()
{
#ifdef _WIN32
    const int pathNotFound = 3; // ERROR_PATH_NOT_FOUND
    return std::system_category().message(pathNotFound);
#else
    return std::strerror(ENOENT);
#endif
}

// Every file under folder with its bytes, by name; folders by name alone.
std::map<std::string, std::string> Contents(const std::string& folder)
{
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        out[entry.path().filename().string()] =
            entry.is_directory() ? std::string("(folder)") : ReadFileBytes(entry.path().string());
    return out;
}

} // namespace

class EditorFaults : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        UseFixtureFolders();
        // The fixture's responder, with a hook that runs while the question is open.
        TDialogResponder responder;
        responder.Message = [this](const TMessageRequest& request) {
            Messages.push_back(request);
            if (request.Buttons == TMsgDlgButtons::mbYesNo && WhileAsking)
                WhileAsking();
            return request.Buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
        };
        responder.ShowModal = [this](QDialog& dialog) {
            Modals.push_back(dialog.objectName().toStdString());
            return mrOk;
        };
        responder.CursorChanged = [this](TCursor cursor) { Cursors.push_back(cursor); };
        SetDialogResponder(responder);
        WritePartSet(AttDir, S16Dir, TKey{}, TSetPoints{2});
        FirstTick();
        EXPECT_TRUE(TakeMessages().empty());
    }

    // Saves under key and returns the message boxes shown, as "caption|text".
    std::vector<std::string> SaveAs(const TKey& key)
    {
        W->Species->SetItemIndex(key.SpeciesSex % 4);
        (key.SpeciesSex >= 4 ? W->Female : W->Male)->setChecked(true);
        W->LifeStage->SetItemIndex(key.LifeStage);
        W->Variant->SetItemIndex(key.Variant - 'a');
        QTest::mouseClick(W->Save, Qt::LeftButton);
        return TakeMessages();
    }

    // The error box's text, which names the file and the reason and reads as a
    // sentence; the question, when one was asked, comes before it.
    static std::string ErrorOf(const std::vector<std::string>& shown)
    {
        const std::string prefix = std::string(ApplicationTitle) + "|";
        for (const std::string& s : shown)
            if (s.rfind(prefix, 0) == 0)
                return s.substr(prefix.size());
        return "(no error box)";
    }

    std::function<void()> WhileAsking;
};

// A folder that refuses new files but whose files may be written: the set there is
// rewritten in place; a set that would need new files is refused, naming the folder.
TEST_F(EditorFaults, AReadOnlyFolderHasItsFilesRewrittenAndRefusesNewOnes)
{
    // Points edited in memory, then saved over the loaded set itself.
    W->AttManager->BodyPoints[1][HeadLink] = {40, 41};
    const auto before = Contents(AttDir);
    TReadOnlyFolder readOnly(AttDir);
    if (!readOnly.Active())
        GTEST_SKIP() << "this file system lets the superuser write into any folder";
    std::vector<std::string> shown = SaveAs(TKey{});
    ASSERT_EQ(shown.size(), 1u) << "the question only";
    auto after = Contents(AttDir);
    EXPECT_NE(after, before);
    EXPECT_NE(after[TKey{}.Of(Body) + ".att"].find("\r\n40 41 "), std::string::npos);
    after[TKey{}.Of(Body) + ".att"] = before.at(TKey{}.Of(Body) + ".att");
    EXPECT_EQ(after, before) << "only the body's file changed";

    const auto saved = Contents(AttDir);
    shown = SaveAs(TKey{1, 2, 'c'});
    ASSERT_EQ(shown.size(), 1u) << "the error only: no head file, no question";
    const std::string error = ErrorOf(shown);
    EXPECT_NE(error.find("Unable to write file " + AttDir + TKey{1, 2, 'c'}.Of(Body) + ".att: the folder " + AttDir),
              std::string::npos)
        << error;
    EXPECT_EQ(error.back(), '.');
    EXPECT_EQ(Contents(AttDir), saved);
    EXPECT_EQ(ScreenCursor(), crDefault);
    EXPECT_FALSE(W->PlotLock);
}

TEST_F(EditorFaults, ATargetNameTakenByAFolderIsReportedAndNothingIsWritten)
{
    // Key 12c: its head and body files exist, and a folder stands where the right
    // thigh's file should go.
    const TKey key{1, 2, 'c'};
    WriteAttFile(AttDir, 0, key, TSetPoints{7});
    WriteAttFile(AttDir, 1, key, TSetPoints{7});
    fs::create_directory(AttDir + key.Of(5) + ".att");
    const auto before = Contents(AttDir);
    const std::vector<std::string> shown = SaveAs(key);
    ASSERT_EQ(shown.size(), 2u) << "the question, then the error";
    const std::string error = ErrorOf(shown);
    EXPECT_NE(error.find(AttDir + key.Of(5) + ".att"), std::string::npos) << error;
    EXPECT_EQ(error.back(), '.');
    EXPECT_EQ(Contents(AttDir), before);
}

// Regression: a folder named like the head's file counted as an existing file, so
// the overwrite question came before the save failed on it.
TEST_F(EditorFaults, AFolderNamedLikeTheHeadFileGetsTheErrorWithoutAQuestion)
{
    const TKey key{1, 2, 'c'};
    fs::create_directory(AttDir + key.Of(Head) + ".att");
    const auto before = Contents(AttDir);
    const std::vector<std::string> shown = SaveAs(key);
    ASSERT_EQ(shown.size(), 1u) << "the error only";
    const std::string error = ErrorOf(shown);
    EXPECT_NE(error.find(AttDir + key.Of(Head) + ".att"), std::string::npos) << error;
    EXPECT_EQ(Contents(AttDir), before);
}

TEST_F(EditorFaults, AFolderThatVanishesWhileAskingIsReportedAndNothingIsLeft)
{
    // The user confirms; meanwhile the folder has been moved away.
    const std::string moved = Files.Path() + "moved/";
    WhileAsking = [&] { fs::rename(AttDir, moved); };
    const auto before = Contents(AttDir);
    const std::vector<std::string> shown = SaveAs(TKey{});
    ASSERT_EQ(shown.size(), 2u) << "the question, then the error";
    const std::string error = ErrorOf(shown);
    EXPECT_NE(error.find(AttDir), std::string::npos) << error;
    EXPECT_NE(error.find(MissingFolderReason()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(AttDir)) << "nothing was made in its place";
    EXPECT_EQ(Contents(moved), before);
}

TEST_F(EditorFaults, AFileThatVanishesWhileAskingIsWrittenAfresh)
{
    // Nothing is lost when the head file goes while the question is open: the
    // user asked for the set to be written, and all fourteen files are.
    WhileAsking = [&] { fs::remove(AttDir + TKey{}.Of(0) + ".att"); };
    W->AttManager->PartPoints[Head][8][NextLink] = {-3, -12};
    const std::vector<std::string> shown = SaveAs(TKey{});
    ASSERT_EQ(shown.size(), 1u) << "the question only";
    const TAttManager& m = *W->AttManager;
    std::map<std::string, std::string> expected;
    for (int part = 0; part < PartCount; ++part)
        expected[TKey{}.Of(part) + ".att"] =
            part == Body ? BuildBodyAtt(m.BodyPoints) : BuildPartAtt(m.PartPoints[part]);
    EXPECT_EQ(Contents(AttDir), expected) << "every file written, no temporary file left";
}

// A composite or a part under edit too large to scale for display: a clear error
// before the scaled picture is allocated, the previous pictures kept, and the
// window goes on.
TEST_F(EditorFaults, PicturesTooLargeToScaleAreRefusedBeforeAllocating)
{
    // The head hangs 700 pixels off the body: a composite of about 706 x 706.
    TBodyPoints body{};
    for (auto& slot : body)
        slot[0] = {700, 700};
    const TKey far{1, 3, 'j'};
    WriteAttSet(AttDir, "13j", body, TPartPoints{});
    for (int part = 0; part < PartCount; ++part)
        WriteS16File(S16Dir, part, far);
    W->Species->SetItemIndex(1);
    W->Male->setChecked(true);
    QTest::mouseClick(W->Load, Qt::LeftButton);
    ASSERT_TRUE(TakeMessages().empty());
    const int width = W->AttManager->Composite->Width(), height = W->AttManager->Composite->Height();
    const std::vector<std::uint8_t> thumb = W->PoseThumb->Picture().ToBmp();

    W->Zoom->Button(5)->click(); // "600%"
    std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    const std::string sizes = std::to_string(ZoomedSize(width, 600)) + " x " + std::to_string(ZoomedSize(height, 600));
    EXPECT_NE(ErrorOf(shown).find(sizes), std::string::npos) << ErrorOf(shown);
    EXPECT_EQ(W->PoseThumb->Picture().ToBmp(), thumb) << "the picture on show stays";
    EXPECT_FALSE(W->PlotLock);
    EXPECT_EQ(ScreenCursor(), crDefault);
    W->Zoom->Button(4)->click(); // "400%" fits
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(W->PoseThumb->Picture().Width(), ZoomedSize(width, 400));

    // A left foot of 2049 x 2048 pixels would double to 4098 x 4096.
    std::vector<TS16SpriteLayout> big(PoseSlotCount, FlatSprite(2049, 2048, 0xFFFF));
    WriteS16(S16Dir + far.Of(4) + ".s16", TS16FileLayout(1, big));
    W->Zoom->Button(1)->click();
    QTest::mouseClick(W->Load, Qt::LeftButton);
    ASSERT_TRUE(TakeMessages().empty());
    W->CurrentPart->setCurrentIndex(4);
    emit W->CurrentPart->activated(4);
    shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(ErrorOf(shown).find("4098 x 4096"), std::string::npos) << ErrorOf(shown);
    EXPECT_FALSE(W->PlotLock);
}
