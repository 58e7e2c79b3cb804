// Load, save and the preview on part sets written by the test.
#include "tests/EditorFixture.h"

#include "editor/unitImpureWindow.h"
#include "qtplatform/Controls.h"
#include "resample/resample.h"
#include "view/Zoom.h"

#include "platform/SafeSave.h"
#include "sprites/S16Writer.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

struct TImpureRow {
    std::string Expected, Loaded;
    bool Red;
};

// What the impure-files dialog shows while it is open.
struct TImpureSnapshot {
    std::vector<TImpureRow> Att, S16;
};

TImpureSnapshot Snapshot(const TImpureDisplay* ImpureDisplay)
{
    TImpureSnapshot s;
    const QColor red(255, 0, 0);
    for (int n = 0; n < PartCount; ++n) {
        s.Att.push_back({ImpureDisplay->EAtt[n]->text().toStdString(), ImpureDisplay->LAtt[n]->text().toStdString(),
                         LabelColour(ImpureDisplay->LAtt[n]) == red});
        s.S16.push_back({ImpureDisplay->ES16[n]->text().toStdString(), ImpureDisplay->LS16[n]->text().toStdString(),
                         LabelColour(ImpureDisplay->LS16[n]) == red});
    }
    return s;
}

std::string Bytes(const std::string& path)
{
    return ReadFileBytes(path);
}

} // namespace

class EditorLoad : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        UseFixtureFolders();
        OnModal = [this](QDialog& dialog) {
            if (&dialog == ImpureDisplay)
                Impure.push_back(Snapshot(ImpureDisplay));
        };
    }
    int Redraws() const { return static_cast<int>(std::count(Cursors.begin(), Cursors.end(), crHourGlass)); }
    void Choose(const TKey& key)
    {
        W->Species->SetItemIndex(key.SpeciesSex % 4);
        (key.SpeciesSex >= 4 ? W->Female : W->Male)->setChecked(true);
        W->LifeStage->SetItemIndex(key.LifeStage);
        W->Variant->SetItemIndex(key.Variant - 'a');
    }
    std::vector<TImpureSnapshot> Impure;
};

TEST_F(EditorLoad, FirstTickLoadsTheDefaultSetAndDraws)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    EXPECT_FALSE(W->InitialLoad->Enabled());
    EXPECT_TRUE(W->Pages->isEnabled());
    EXPECT_FALSE(W->PlotLock);
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(Modals.empty());
    const TAttManager& m = *W->AttManager;
    EXPECT_TRUE(m.Pure);
    EXPECT_EQ(m.SpeciesSex, 4);
    EXPECT_EQ(m.LifeStage, 3);
    EXPECT_EQ(m.Variant, 'j');
    EXPECT_EQ(m.AttFolder, AttDir);
    for (int part = 0; part < PartCount; ++part) {
        EXPECT_EQ(m.LoadedAtt[part], TKey{}.Of(part));
        EXPECT_EQ(m.LoadedS16[part], TKey{}.Of(part));
    }
    EXPECT_EQ(m.PoseString, "241000330022333");
    EXPECT_EQ(m.PartPose[Head], 8); // head facing the camera
    EXPECT_EQ(m.Emotion, 3);
    EXPECT_EQ(m.SpriteIndex[Head], 68);
    // Cursor: hourglass for the ATT files, app-start for the sprites, then the redraw.
    EXPECT_EQ(Cursors, (std::vector<TCursor>{crAppStart, crHourGlass, crAppStart, crDefault, crHourGlass, crDefault}));

    // At "100% (Full Size)" both creature pictures are the composite itself.
    ASSERT_GT(m.Composite->Width(), 0);
    EXPECT_EQ(W->PoseThumb->Picture().ToBmp(), m.Composite->ToBmp());
    EXPECT_EQ(W->AttitudeImage->Picture().ToBmp(), m.Composite->ToBmp());
    EXPECT_EQ(W->PoseThumb->size(), QSize(m.Composite->Width(), m.Composite->Height()));
    // The head alone at twice its size, its crosses drawn in.
    EXPECT_EQ(W->PartImage->Picture().Width(), 2 * LimbWidth);
    EXPECT_EQ(W->PartImage->Picture().Height(), 2 * LimbHeight);
}

TEST_F(EditorLoad, ZoomLevelsAndThePartPicture)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    W->Pages->setCurrentWidget(W->ViewSettings);
    W->show();
    const int w = W->AttManager->Composite->Width(), h = W->AttManager->Composite->Height();
    for (int zoom = 0; zoom < 6; ++zoom) {
        QTest::mouseClick(W->Zoom->Button(zoom), Qt::LeftButton);
        const TBitmap& thumb = W->PoseThumb->Picture();
        if (zoom == 1) {
            EXPECT_EQ(thumb.PixelFormat(), TPixelFormat::pf16bit);
            EXPECT_EQ(thumb.Width(), w);
        } else {
            EXPECT_EQ(thumb.PixelFormat(), TPixelFormat::pf24bit);
            EXPECT_EQ(thumb.Width(), ZoomedSize(w, ZoomPercent[zoom])) << zoom;
            EXPECT_EQ(thumb.Height(), ZoomedSize(h, ZoomPercent[zoom])) << zoom;
        }
        EXPECT_EQ(W->AttitudeImage->Picture().ToBmp(), thumb.ToBmp());
        // The part picture ignores the zoom.
        EXPECT_EQ(W->PartImage->Picture().Width(), 2 * LimbWidth) << zoom;
        EXPECT_EQ(W->PartImage->Picture().Height(), 2 * LimbHeight) << zoom;
    }
    EXPECT_TRUE(Messages.empty());
}

TEST_F(EditorLoad, BodyPictureShowsSixCyanCrossesWhateverSpotLiteSays)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    W->show();
    W->SpotLite->SetChecked(false);
    W->CurrentPart->SetItemIndex(Body);
    W->ChangePart(W->CurrentPart);
    const TAttManager& m = *W->AttManager;
    const TBitmap& doubled = W->PartImage->Picture();
    ASSERT_EQ(doubled.Width(), 2 * BodyWidth);
    // Box filter at exactly twice the size: each sprite pixel becomes a 2 x 2
    // block; the ring round the selected point may pass over a block's corner.
    int cyan = 0, arms = 0;
    for (int k = 0; k < BodyPointCount; ++k) {
        const TAttPoint p = m.BodyPoints[m.PartPose[Body]][k];
        for (const TAttPoint arm : {TAttPoint{p.X - 1, p.Y}, TAttPoint{p.X + 1, p.Y}, TAttPoint{p.X, p.Y - 1}}) {
            if (arm.X < 0 || arm.Y < 0 || arm.X >= BodyWidth || arm.Y >= BodyHeight)
                continue;
            ++arms;
            const std::uint32_t corner = doubled.GetPixel(2 * arm.X, 2 * arm.Y);
            const std::uint32_t other = doubled.GetPixel(2 * arm.X + 1, 2 * arm.Y + 1);
            EXPECT_TRUE(corner == 0xFFFF00u || corner == RingColour) << "point " << k;
            EXPECT_TRUE(other == 0xFFFF00u || other == RingColour) << "point " << k;
            cyan += corner == 0xFFFF00u || other == 0xFFFF00u;
        }
    }
    EXPECT_GE(cyan * 4, arms * 3) << cyan << " of " << arms;
}

TEST_F(EditorLoad, DirectionTowardTheCameraBuildsOneAndZeros)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    W->Pages->setCurrentWidget(W->PosePage);
    W->show();
    QTest::mouseClick(W->Direction->Button(1), Qt::LeftButton);
    EXPECT_EQ(W->PoseString->text(), "100000000000000");
    EXPECT_EQ(W->AttManager->PoseString, "100000000000000");
    EXPECT_EQ(W->BodyPose->ItemIndex(), 1); // the lists keep their values
    EXPECT_FALSE(W->BodyPose->isEnabled());
    QTest::mouseClick(W->Direction->Button(2), Qt::LeftButton);
    EXPECT_EQ(W->PoseString->text(), "241000330022333");
}

TEST_F(EditorLoad, EnterWithAFacingChangeShowsTheTypedPose)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    W->Pages->setCurrentWidget(W->PosePage);
    W->show();
    W->PoseString->setText("302113200133210");
    QTest::keyClick(W->PoseString, Qt::Key_Return);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(W->Direction->ItemIndex(), 3);
    EXPECT_EQ(W->PoseString->text(), "302113200133210");
    EXPECT_EQ(W->AttManager->PoseString, "302113200133210");
    EXPECT_EQ(W->AttManager->PartPose[Body], 6); // body "Straight" facing left

    // Toward the camera: the edit keeps the typed text until the next redraw.
    W->PoseString->setText("123012301230123");
    QTest::keyClick(W->PoseString, Qt::Key_Return);
    EXPECT_EQ(W->PoseString->text(), "123012301230123");
    EXPECT_EQ(W->AttManager->PoseString, "100000000000000");
    EXPECT_EQ(W->BodyPose->ItemIndex(), 3);
    W->Awake->click();
    EXPECT_EQ(W->PoseString->text(), "100000000000000");
}

// Regression: a key whose text is the null character (Ctrl+@) was dropped before
// it reached the edit's key handler.
TEST_F(EditorLoad, TheNullCharacterAppliesThePoseStringOnce)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    W->Pages->setCurrentWidget(W->PosePage);
    W->show();
    auto pressNull = [this] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_At, Qt::ControlModifier, QString(QChar(0)));
        QApplication::sendEvent(W->PoseString, &press);
        return press.isAccepted();
    };
    W->PoseString->setText("302113200133210");
    pressNull();
    EXPECT_TRUE(Messages.empty());
    // Once only: the facing changes, and its redraw put the old lists' digits into
    // the text from which the lists were then set.
    EXPECT_EQ(W->Direction->ItemIndex(), 3);
    EXPECT_EQ(W->BodyPose->ItemIndex(), 1);
    EXPECT_EQ(W->AttManager->PoseString, "341000330022333");
    EXPECT_EQ(W->PoseString->text(), "302113200133210");
    // Applied again, with the facing already set, every list takes its digit.
    pressNull();
    EXPECT_EQ(W->BodyPose->ItemIndex(), 2);
    EXPECT_EQ(W->AttManager->PoseString, "302113200133210");
    EXPECT_EQ(W->PoseString->text(), "302113200133210");

    W->PoseString->setText("30211320013321");
    pressNull();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text, "Pose strings must be 15 chars in length.");
}

TEST_F(EditorLoad, CascadeLoadWarnsAndShowsOneRedS16Label)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    // The left foot's sprites exist only under variant 'a'.
    std::filesystem::remove(S16Dir + "e43j.s16");
    WriteS16File(S16Dir, 4, TKey{4, 3, 'a'});
    FirstTick();
    EXPECT_FALSE(W->AttManager->Pure);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(KindOf(Messages[0]), "warning OK OK");
    const std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Glimmora2 Attachment Editor|Warning, some or all of the attachment or sprite files for "
                        "this Creature/Gender/LifeStage/Variant combination had to be cascade loaded.");
    EXPECT_EQ(Messages.size(), 0u);
    EXPECT_EQ(Modals, std::vector<std::string>{"ImpureDisplay"});
    ASSERT_EQ(Impure.size(), 1u);
    for (int part = 0; part < PartCount; ++part) {
        const TImpureRow& att = Impure[0].Att[part];
        const TImpureRow& s16 = Impure[0].S16[part];
        EXPECT_EQ(att.Expected, TKey{}.Of(part));
        EXPECT_EQ(s16.Expected, TKey{}.Of(part));
        EXPECT_EQ(att.Loaded, TKey{}.Of(part));
        EXPECT_FALSE(att.Red) << part;
        EXPECT_EQ(s16.Loaded, part == LeftFoot ? "e43a" : TKey{}.Of(part));
        EXPECT_EQ(s16.Red, part == LeftFoot) << part;
    }
    // The picture was drawn before the warning.
    EXPECT_GT(W->PoseThumb->Picture().Width(), 0);
}

// Regression: a damaged own file was replaced by another combination's with no
// word of why.
TEST_F(EditorLoad, CascadeLoadSaysWhyAFileThatWasThereWasPassedOver)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    WriteS16File(S16Dir, Head, TKey{4, 3, 'a'});
    std::filesystem::resize_file(S16Dir + "a43j.s16", 10);
    FirstTick();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Details, "Files passed over:\n" + S16Dir + "a43j.s16: Read beyond end of file");
    EXPECT_EQ(ImpureDisplay->LS16[Head]->text(), "a43a");
    EXPECT_EQ(ImpureDisplay->LS16[Head]->toolTip(), "a43j.s16: Read beyond end of file");
    EXPECT_EQ(ImpureDisplay->LS16[Body]->toolTip(), "");
    EXPECT_EQ(ImpureDisplay->LAtt[Head]->toolTip(), "");
}

TEST_F(EditorLoad, WholeSetFromVariantAShowsEveryRowRed)
{
    WritePartSet(AttDir, S16Dir, TKey{4, 3, 'a'});
    FirstTick();
    ASSERT_EQ(Impure.size(), 1u);
    for (int part = 0; part < PartCount; ++part)
        for (const TImpureRow& row : {Impure[0].Att[part], Impure[0].S16[part]}) {
            EXPECT_EQ(row.Expected, TKey{}.Of(part));
            EXPECT_EQ(row.Loaded, (TKey{4, 3, 'a'}.Of(part)));
            EXPECT_TRUE(row.Red);
        }

    // A later pure load shows nothing; the dialog keeps the old texts.
    WritePartSet(AttDir, S16Dir, TKey{});
    Messages.clear();
    Modals.clear();
    QTest::mouseClick(W->Load, Qt::LeftButton);
    EXPECT_TRUE(W->AttManager->Pure);
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(Modals.empty());
    EXPECT_EQ(ImpureDisplay->LAtt[0]->text(), "a43a");
}

TEST_F(EditorLoad, SelectionTakesEffectOnlyOnLoad)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    const std::vector<std::uint8_t> before = W->PoseThumb->Picture().ToBmp();
    W->show();
    QTest::keyClick(W->Species, Qt::Key_Down);
    QTest::keyClick(W->Variant, Qt::Key_Up);
    W->Male->click();
    W->AttFolder->setText("/nowhere/");
    EXPECT_EQ(W->AttManager->SpeciesSex, 4);
    EXPECT_EQ(W->AttManager->Variant, 'j');
    EXPECT_EQ(W->AttManager->AttFolder, AttDir);
    EXPECT_EQ(W->PoseThumb->Picture().ToBmp(), before);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(EditorLoad, SaveAsksOnlyWhenTheHeadFileExistsAndNoWritesNothing)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    W->show();
    // Key B = species 1, male, stage 2, variant c: only its head file exists.
    const TKey b{1, 2, 'c'};
    WriteAttFile(AttDir, 0, b, TSetPoints{7});
    const std::string headBefore = Bytes(AttDir + "a12c.att");
    Choose(b);
    Answers = {mrNo};
    QTest::mouseClick(W->Save, Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(KindOf(Messages[0]), "question YesNo Yes");
    const std::vector<std::string> asked = TakeMessages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Glimmora2 Attachment Editor|Warning, there are already Attachment files in that "
                        "Creature/Gender/LifeStage/Variant slot. Are you sure you want to save them in this "
                        "slot?");
    EXPECT_EQ(W->AttManager->SpeciesSex, 4); // a refused save leaves the manager on the set it had
    EXPECT_EQ(Bytes(AttDir + "a12c.att"), headBefore);
    EXPECT_FALSE(FileExists(AttDir + "b12c.att"));

    // Yes writes all fourteen.
    Answers = {mrYes};
    QTest::mouseClick(W->Save, Qt::LeftButton);
    EXPECT_EQ(TakeMessages().size(), 1u);
    for (int part = 0; part < PartCount; ++part)
        EXPECT_TRUE(FileExists(AttDir + b.Of(part) + ".att")) << part;
    EXPECT_EQ(Bytes(AttDir + "a12c.att"), Bytes(AttDir + "a43j.att"));

    // A key without its head file is written without a question, even if other
    // parts' files exist under it.
    const TKey c{2, 0, 'z'};
    WriteAttFile(AttDir, 5, c, TSetPoints{9});
    Choose(c);
    QTest::mouseClick(W->Save, Qt::LeftButton);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Bytes(AttDir + "f20z.att"), Bytes(AttDir + "f43j.att"));
    EXPECT_EQ(ScreenCursor(), crDefault);
}

TEST_F(EditorLoad, CtrlSSavesFromEveryPageAsTheSaveButtonDoes)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    W->show();
    W->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W));
    // Before the first load the button cannot be clicked, nor the key used.
    QTest::keyClick(W, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(Messages.empty());
    EXPECT_FALSE(FileExists(AttDir + "a12c.att"));
    FirstTick();
    const TKey b{1, 2, 'c'};
    Choose(b);
    for (int page = 0; page < W->Pages->count(); ++page) {
        SCOPED_TRACE(page);
        W->Pages->setCurrentIndex(page);
        QWidget* focus = W->Pages->currentWidget();
        focus->setFocus();
        if (page == 0) {
            // The first page has the head file already: the same question,
            // and No writes nothing.
            WriteAttFile(AttDir, Head, b, TSetPoints{7});
            const std::string before = Bytes(AttDir + "a12c.att");
            Answers = {mrNo};
            QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
            const std::vector<std::string> asked = TakeMessages();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_NE(asked[0].find("Are you sure you want to save them in this slot?"), std::string::npos);
            EXPECT_EQ(Bytes(AttDir + "a12c.att"), before);
            Answers = {mrYes};
        }
        std::filesystem::remove(AttDir + "f12c.att");
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        TakeMessages();
        EXPECT_EQ(Bytes(AttDir + "f12c.att"), Bytes(AttDir + "f43j.att"));
        EXPECT_TRUE(W->StatusLine->text().endsWith(QString::fromStdString("Saved 14 files to " + AttDir + " as 12c")))
            << W->StatusLine->text().toStdString();
    }
}

TEST_F(EditorLoad, TheStatusLineSaysWhatALoadRead)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    EXPECT_TRUE(W->StatusLine->text().endsWith(
        QString::fromStdString("Loaded 43j from " + AttDir + ": 14 attachment files, 14 sprite files")))
        << W->StatusLine->text().toStdString();
    // The left foot's sprites only under variant 'a'.
    std::filesystem::remove(S16Dir + "e43j.s16");
    WriteS16File(S16Dir, LeftFoot, TKey{4, 3, 'a'});
    QTest::mouseClick(W->Load, Qt::LeftButton);
    EXPECT_TRUE(W->StatusLine->text().endsWith(QString::fromStdString(
        "Loaded 43j from " + AttDir + ": 14 attachment files, 13 sprite files; 1 sprite file from other combinations")))
        << W->StatusLine->text().toStdString();
}

// At the designed width a long folder gives way, and the key and what was read
// stay; the whole text is still the label's.
TEST_F(EditorLoad, AtTheDesignedWidthTheLoadNoteLosesItsFolderNotItsKeyOrOutcome)
{
    const std::string deep = Files.Path() + "a/folder/deep/enough/to/fill/the/whole/status/line/";
    AttDir = deep + "att/";
    S16Dir = deep + "s16/";
    std::filesystem::create_directories(AttDir);
    std::filesystem::create_directories(S16Dir);
    WritePartSet(AttDir, S16Dir, TKey{});
    UseFixtureFolders();
    ShowLoaded(W->EditorPage);
    ASSERT_EQ(W->width(), TAttEditWindow::DesignWidth);
    const QString full = W->StatusLine->text();
    ASSERT_TRUE(
        full.endsWith(QString::fromStdString("Loaded 43j from " + AttDir + ": 14 attachment files, 14 sprite files")));
    const QString shown = static_cast<TElidedLabel*>(W->StatusLine)->ShownText();
    EXPECT_TRUE(
        shown.endsWith(QString("Loaded 43j from ") + QChar(0x2026) + "/att/: 14 attachment files, 14 sprite files"))
        << shown.toStdString();
    EXPECT_LE(W->StatusLine->fontMetrics().horizontalAdvance(shown), W->StatusLine->contentsRect().width());
}

TEST_F(EditorLoad, SaveShowsTheHourglassWhileTheFilesAreWritten)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    W->show();
    const TKey other{2, 0, 'z'};
    Choose(other);
    std::vector<std::pair<TCursor, bool>> seen; // the cursor, and whether the last file was there yet
    OnCursor = [&](TCursor cursor) { seen.emplace_back(cursor, FileExists(AttDir + other.Of(13) + ".att")); };
    QTest::mouseClick(W->Save, Qt::LeftButton);
    EXPECT_EQ(seen, (std::vector<std::pair<TCursor, bool>>{{crHourGlass, false}, {crDefault, true}}));

    // A failed save ends with the default cursor too. The folder box names a folder
    // that is not there (removing the loaded one would not do on Windows, where the
    // editor watches it and so keeps it from going).
    seen.clear();
    W->AttFolder->setText(QString::fromStdString(AttDir + "gone/"));
    Choose(TKey{1, 1, 'b'});
    QTest::mouseClick(W->Save, Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Type, TMsgDlgType::mtError);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, crHourGlass);
    EXPECT_EQ(seen[1].first, crDefault);
    EXPECT_EQ(ScreenCursor(), crDefault);
}

// Each item of "Resizing Method" scales with its own row of the filter table.
TEST_F(EditorLoad, EachResizingMethodScalesWithItsOwnFilter)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    W->Pages->setCurrentWidget(W->ViewSettings);
    W->show();
    QTest::mouseClick(W->Zoom->Button(2), Qt::LeftButton); // 150 %
    TBitmap composite;
    composite.Assign(*W->AttManager->Composite);
    std::vector<std::vector<std::uint8_t>> expected;
    for (int filter = 0; filter < FilterCount; ++filter) {
        TBitmap scaled(ZoomedSize(composite.Width(), 150), ZoomedSize(composite.Height(), 150), TPixelFormat::pf24bit);
        ResampleBitmap(composite, scaled, FilterTable[filter].Kernel, FilterTable[filter].Support);
        expected.push_back(scaled.ToBmp());
    }
    for (int item : {1, 2, 3, 4, 5, 6, 0}) {
        SCOPED_TRACE(W->ResizeMethod->Button(item)->text().toStdString());
        QTest::mouseClick(W->ResizeMethod->Button(item), Qt::LeftButton);
        const std::vector<std::uint8_t> shown = W->PoseThumb->Picture().ToBmp();
        EXPECT_EQ(shown, expected[item]);
        // The fixture tells the filters apart: no other filter gives this picture.
        EXPECT_EQ(std::count(expected.begin(), expected.end(), expected[item]), 1);
    }
    EXPECT_TRUE(Messages.empty());
}

TEST_F(EditorLoad, SavedUnderAnotherKeyLoadsPure)
{
    WritePartSet(AttDir, S16Dir, TKey{}, TSetPoints{3});
    FirstTick();
    const TKey b{5, 1, 'b'};
    for (int part = 0; part < PartCount; ++part)
        WriteS16File(S16Dir, part, b);
    Choose(b);
    W->SaveClick(W->Save);
    const TBodyPoints saved = W->AttManager->BodyPoints;
    W->LoadClick(W->Load);
    EXPECT_TRUE(W->AttManager->Pure);
    EXPECT_EQ(W->AttManager->BodyPoints, saved);
    EXPECT_TRUE(Modals.empty());
}

TEST_F(EditorLoad, FailedLoadLeavesTheManagerAsItWas)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    const TAttManager& m = *W->AttManager;
    const TBodyPoints body = m.BodyPoints;
    const TPartPoints parts = m.PartPoints;
    const auto loadedAtt = m.LoadedAtt;
    const auto loadedS16 = m.LoadedS16;
    const std::vector<std::uint8_t> thumb = W->PoseThumb->Picture().ToBmp();

    // Key B has all its ATT files (other points) but no right shin sprites at all.
    const TKey b{1, 3, 'j'};
    WritePartSet(AttDir, S16Dir, b, TSetPoints{5});
    std::filesystem::remove(S16Dir + b.Of(6) + ".s16");
    Choose(b);
    Cursors.clear();
    QTest::mouseClick(W->Load, Qt::LeftButton);
    const std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Glimmora2 Attachment File Editor|S16 Load failed on 3g.");
    EXPECT_EQ(m.BodyPoints, body);
    EXPECT_EQ(m.PartPoints, parts);
    EXPECT_EQ(m.LoadedAtt, loadedAtt);
    EXPECT_EQ(m.LoadedS16, loadedS16);
    EXPECT_EQ(m.SpriteFiles[RightShin]->Count(), PoseSlotCount);
    EXPECT_EQ(ScreenCursor(), crDefault);
    EXPECT_EQ(std::count(Cursors.begin(), Cursors.end(), crHourGlass), 1); // no redraw
    EXPECT_EQ(W->PoseThumb->Picture().ToBmp(), thumb);
    EXPECT_TRUE(Modals.empty());

    // Saving now writes the old set's points, never a mixture.
    W->SaveClick(W->Save);
    EXPECT_EQ(Bytes(AttDir + b.Of(1) + ".att"), Bytes(AttDir + TKey{}.Of(1) + ".att"));
}

TEST_F(EditorLoad, ErrorInTheRedrawIsShownAndTheWindowStaysUsable)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    // A head file with a single sprite: the default pose needs sprite 68.
    WriteS16(S16Dir + "a43j.s16", TS16FileLayout(1, {FlatSprite(4, 6, 0xFFFF)}));
    FirstTick();
    std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Glimmora2 Attachment File Editor|List Index Out of Bounds.");
    EXPECT_FALSE(W->PlotLock);
    EXPECT_EQ(ScreenCursor(), crDefault);

    // Facing away from the camera needs sprite 69 of the head: still failing.
    W->Pages->setCurrentWidget(W->PosePage);
    W->show();
    QTest::mouseClick(W->Direction->Button(0), Qt::LeftButton);
    shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    // A good head file and a new load mend it.
    W->Pages->setCurrentWidget(W->OpenSheet);
    WriteS16File(S16Dir, 0, TKey{});
    QTest::mouseClick(W->Load, Qt::LeftButton);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_GT(W->PoseThumb->Picture().Width(), 0);
}

TEST_F(EditorLoad, SaveImageWritesThePreviewOrNothingOnCancel)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    W->Pages->setCurrentWidget(W->PosePage);
    W->show();
    const std::string file = Files.Path() + "creature.bmp";
    SaveAnswer.reset();
    QTest::mouseClick(W->SaveButton, Qt::LeftButton);
    EXPECT_EQ(SaveDialogs, 1);
    EXPECT_FALSE(FileExists(file));

    SaveAnswer = file;
    for (int zoom : {1, 3}) {
        W->Zoom->SetItemIndex(zoom);
        QTest::mouseClick(W->SaveButton, Qt::LeftButton);
        const std::vector<std::uint8_t> expected = W->PoseThumb->Picture().ToBmp();
        EXPECT_EQ(Bytes(file), std::string(expected.begin(), expected.end())) << zoom;
        // Where it went, in the status line.
        EXPECT_TRUE(W->StatusLine->text().endsWith("Saved the picture to " +
                                                   QDir::toNativeSeparators(QString::fromStdString(file))))
            << W->StatusLine->text().toStdString();
    }
    EXPECT_TRUE(Messages.empty());
}

namespace {

struct TFailureCase {
    const char* Name;
    // Spoils the set of the start key in the fixture folders; returns the
    // folder box's text to load from ("" keeps the box).
    std::function<std::string(const std::string& att, const std::string& s16)> Spoil;
    std::vector<std::string> Boxes; // "caption|text" of each box, in order
    std::function<std::string(const std::string& att, const std::string& s16)> FirstLine;
    std::string Looked; // the second line of the details, after the folder
};

} // namespace

// Each box of a failed load keeps its text and offers details: the file, the
// line and the reason, which the status line repeats.
TEST_F(EditorLoad, AFailedLoadSaysWhereInTheDetailsOfEachBoxAndInTheStatusLine)
{
    const std::string managerBox = "Att File Manager|Failure during load of att files. ";
    const TFailureCase cases[] = {
        {"a word in the body file's third line",
         [](const std::string& att, const std::string&) {
             std::ofstream(att + "b43j.att", std::ios::binary)
                 << "0 0 0 0 0 0 0 0 0 0 0 0 \r\n0 0 0 0 0 0 0 0 0 0 0 0 \r\n0 0 this 0 0 0 0 0 0 0 0 0 \r\n";
             return std::string();
         },
         {managerBox + "0 0 0 0 0 0 0 0 0", "Glimmora2 Attachment File Editor|'this' is not a valid integer value."},
         [](const std::string& att, const std::string&) {
             return att + "b43j.att, line 3: 'this' is not a valid integer value";
         },
         ""},
        {"a missing folder",
         [this](const std::string&, const std::string&) { return Files.Path() + "nowhere/"; },
         {managerBox + "Body File", "Glimmora2 Attachment File Editor|Att Load failed on 3b."},
         [this](const std::string&, const std::string&) {
             return "folder does not exist: " + Files.Path() + "nowhere/";
         },
         "Looked for b43j, b42j, b41j, b40j, b43i"},
        {"a sprite file cut short, and none to fall back on",
         [](const std::string&, const std::string& s16) {
             std::ofstream(s16 + "g43j.s16", std::ios::binary) << "xy";
             return std::string();
         },
         {"Glimmora2 Attachment File Editor|S16 Load failed on 3g."},
         [](const std::string&, const std::string& s16) { return s16 + "g43j.s16: "; },
         "Looked for g43j, g42j"},
    };
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(AttDir);
        std::filesystem::remove_all(S16Dir);
        std::filesystem::create_directories(AttDir);
        std::filesystem::create_directories(S16Dir);
        WritePartSet(AttDir, S16Dir, TKey{});
        W->AttFolder->setText(QString::fromStdString(AttDir));
        W->Load->click();
        ASSERT_TRUE(TakeMessages().empty());

        const std::string folder = c.Spoil(AttDir, S16Dir);
        if (!folder.empty())
            W->AttFolder->setText(QString::fromStdString(folder));
        W->Load->click();
        const std::vector<TMessageRequest> boxes = Messages;
        ASSERT_EQ(TakeMessages(), c.Boxes);
        const std::string first = c.FirstLine(AttDir, S16Dir);
        for (const TMessageRequest& box : boxes) {
            SCOPED_TRACE(box.Text);
            EXPECT_EQ(box.Details.rfind(first, 0), 0u) << box.Details;
            const std::size_t end = box.Details.find('\n');
            // A sprite file's reason is the reader's; it is there.
            EXPECT_GT(std::min(end, box.Details.size()), first.size() - 1);
            if (!c.Looked.empty()) {
                ASSERT_NE(end, std::string::npos);
                EXPECT_EQ(box.Details.substr(end + 1, c.Looked.size()), c.Looked);
            }
            EXPECT_TRUE(W->StatusLine->text().endsWith(QString::fromStdString(box.Details.substr(0, end))))
                << W->StatusLine->text().toStdString();
        }
    }
}

// "New variant..." beside the variant: unsaved points are saved first, the
// letter is asked among those no file uses, and the copy is loaded.
TEST_F(EditorLoad, NewVariantCopiesTheChosenCombinationAndLoadsTheCopy)
{
    WritePartSet(AttDir, S16Dir, TKey{});
    const TKey taken{4, 3, 'l'};
    WriteS16File(S16Dir, Head, taken); // one file is enough to take a letter
    ShowLoaded(W->OpenSheet);
    ASSERT_TRUE(W->NewVariant->isVisible());
    W->Pages->setCurrentWidget(W->EditorPage);
    QTest::mouseClick(W->UpButton, Qt::LeftButton);
    const TBodyPoints edited = W->AttManager->BodyPoints;
    W->Pages->setCurrentWidget(W->OpenSheet);
    TakeMessages();

    // Cancelled at the letter: nothing is copied, the save asked first stands.
    Answers = {mrYes};
    QTest::mouseClick(W->NewVariant, Qt::LeftButton);
    ASSERT_EQ(Choices.size(), 1u);
    const TChoiceRequest& asked = Choices[0];
    EXPECT_NE(asked.Text.find("43j"), std::string::npos) << asked.Text;
    const std::vector<std::string> letters(asked.Items.begin(), asked.Items.end());
    EXPECT_EQ(std::count(letters.begin(), letters.end(), "j") + std::count(letters.begin(), letters.end(), "l"), 0);
    ASSERT_EQ(letters.size(), 24u);
    EXPECT_EQ(letters[std::size_t(asked.Current)], "k") << "the first free letter after j";
    EXPECT_EQ(TakeMessages().size(), 2u) << "the save-first question, then the overwrite question";
    EXPECT_FALSE(W->Session->Modified()) << "saved before the copy";
    EXPECT_FALSE(std::filesystem::exists(AttDir + TKey{4, 3, 'k'}.Of(Head) + ".att"));

    ChoiceAnswer = "k";
    QTest::mouseClick(W->NewVariant, Qt::LeftButton);
    const TKey k{4, 3, 'k'};
    for (int part = 0; part < PartCount; ++part) {
        EXPECT_EQ(Bytes(AttDir + k.Of(part) + ".att"), Bytes(AttDir + TKey{}.Of(part) + ".att")) << k.Of(part);
        EXPECT_EQ(Bytes(S16Dir + k.Of(part) + ".s16"), Bytes(S16Dir + TKey{}.Of(part) + ".s16")) << k.Of(part);
        EXPECT_EQ(W->AttManager->LoadedAtt[std::size_t(part)], k.Of(part));
    }
    EXPECT_EQ(W->Variant->currentText(), "k");
    ASSERT_TRUE(W->Session->Origin());
    EXPECT_EQ(W->Session->Origin()->Key(), "43k");
    EXPECT_EQ(W->AttManager->BodyPoints, edited) << "the copy holds the points saved first";
    EXPECT_TRUE(W->AttManager->Pure);
    EXPECT_TRUE(W->StatusLine->text().contains("Copied 28 files of 43j to 43k")) << W->StatusLine->text().toStdString();
    EXPECT_TRUE(TakeMessages().empty()) << "nothing asked: nothing was unsaved";
}
