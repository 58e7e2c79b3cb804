// The motion panel on the real window: a sequence played, stepped and edited
// while paused, its clock catching up, its text refused with line numbers or
// opened from a file, and the onion skins under the pictures but never in
// "Save Image".
#include "tests/EditorFixture.h"

#include "editor/MotionPanel.h"
#include "partset/PoseSequence.h"
#include "sprites/S16Writer.h"
#include "view/PartPicture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <fstream>

namespace {

// The left thigh goes through slots 0, 1 and 2 facing right, then slot 7
// facing left.
const std::vector<std::string> Frames = {"220000000000000", "220100000000000", "220200000000000", "320300000000000"};

std::uint32_t Red(std::uint32_t colour)
{
    return colour & 0xFF;
}
std::uint32_t Green(std::uint32_t colour)
{
    return (colour >> 8) & 0xFF;
}
std::uint32_t Blue(std::uint32_t colour)
{
    return (colour >> 16) & 0xFF;
}

} // namespace

class EditorMotion : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        UseFixtureFolders();
        WritePartSet(AttDir, S16Dir, TKey{});
    }
    void Start() { ShowLoaded(W->PosePage); }
    TMotionPanel& Panel() { return *W->Motion; }
    // F6 over the window, then the sequence typed into the panel's box.
    void OpenPanelAndType(const std::vector<std::string>& lines)
    {
        QTest::keyClick(W, Qt::Key_F6);
        ASSERT_TRUE(Panel().isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Panel()));
        QTest::mouseClick(Panel().SequenceText->viewport(), Qt::LeftButton);
        for (const std::string& line : lines) {
            QTest::keyClicks(Panel().SequenceText, QString::fromStdString(line));
            QTest::keyClick(Panel().SequenceText, Qt::Key_Return);
        }
        // Out of the box, so that the panel's keys are the panel's.
        QTest::mouseClick(&Panel(), Qt::LeftButton, {}, QPoint(2, 2));
    }
    // A key typed on the panel, outside its text box.
    void PanelKey(Qt::Key key) { QTest::keyClick(&Panel(), key); }
    // The pose page's controls and box show frame's pose.
    void ExpectPoseShown(std::size_t frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::string& pose = Frames[frame];
        EXPECT_EQ(W->Direction->ItemIndex(), pose[0] - '0');
        for (int part = 0; part < PartCount; ++part)
            EXPECT_EQ(W->PoseLists[part]->ItemIndex(), pose[part + 1] - '0') << PartNames[part];
        EXPECT_EQ(W->PoseString->text().toStdString(), pose);
        EXPECT_EQ(W->AttManager->PoseString, pose);
        EXPECT_EQ(Panel().FrameLabel->text().toStdString(),
                  "Frame " + std::to_string(frame + 1) + " of " + std::to_string(Frames.size()));
    }
    int Redraws() const { return static_cast<int>(std::count(Cursors.begin(), Cursors.end(), crHourGlass)); }
    static std::vector<std::string> Sequence(int fps)
    {
        std::vector<std::string> lines{"# the left thigh down and up", "fps " + std::to_string(fps)};
        lines.insert(lines.end(), Frames.begin(), Frames.end());
        return lines;
    }
};

TEST_F(EditorMotion, ClosedAndOffAtStartItsButtonBesideThePagesControls)
{
    Start();
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_FALSE(W->OnionSkins);
    // The button sits in a gap of the pose page at the designed size and grown.
    for (const QSize grow : {QSize(0, 0), QSize(600, 300)}) {
        W->resize(W->minimumSize() + grow);
        QApplication::processEvents();
        for (QWidget* other : W->PosePage->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != W->MotionButton) {
                EXPECT_FALSE(other->geometry().intersects(W->MotionButton->geometry()))
                    << other->objectName().toStdString();
            }
    }
    QTest::mouseClick(W->MotionButton, Qt::LeftButton);
    EXPECT_TRUE(Panel().isVisible());
    QTest::keyClick(&Panel(), Qt::Key_F6);
    EXPECT_FALSE(Panel().isVisible());
}

TEST_F(EditorMotion, StepsPlaysAndGoesOnWithTheFixOfAPausedFrame)
{
    Start();
    OpenPanelAndType(Sequence(5));
    // Stepping: the buttons, the panel's keys, the window's keys, round the ends.
    QTest::mouseClick(Panel().ForwardButton, Qt::LeftButton);
    ExpectPoseShown(1);
    PanelKey(Qt::Key_Period);
    ExpectPoseShown(2);
    PanelKey(Qt::Key_Period);
    ExpectPoseShown(3);
    EXPECT_TRUE(W->PoseLists[0]->isEnabled()); // facing left: the lists are live
    QTest::mouseClick(Panel().BackButton, Qt::LeftButton);
    ExpectPoseShown(2);
    PanelKey(Qt::Key_Comma);
    PanelKey(Qt::Key_Comma);
    ExpectPoseShown(0);
    PanelKey(Qt::Key_Comma);
    ExpectPoseShown(3);

    // Playing at 5 frames a second goes round, and Space pauses.
    PanelKey(Qt::Key_Space);
    EXPECT_TRUE(Panel().Playing());
    EXPECT_EQ(Panel().PlayButton->text(), "Pause");
    QTRY_COMPARE_WITH_TIMEOUT(Panel().Frame(), std::size_t{0}, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(Panel().Frame(), std::size_t{1}, 2000);
    PanelKey(Qt::Key_Space);
    EXPECT_FALSE(Panel().Playing());
    const std::size_t paused = Panel().Frame();
    QTest::qWait(450);
    EXPECT_EQ(Panel().Frame(), paused);
    ExpectPoseShown(paused);

    // Paused on frame 2 (the thigh's slot 2), its next link moved up with the key
    // on the attachment page.
    while (Panel().Frame() != 2)
        PanelKey(Qt::Key_Period);
    W->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W));
    W->Pages->setCurrentWidget(W->EditorPage);
    W->CurrentPart->setCurrentIndex(LeftThigh);
    emit W->CurrentPart->activated(LeftThigh);
    QTest::mouseClick(W->ActsOn->Button(ActsOnNextLink), Qt::LeftButton);
    const TAttPoint before = W->AttManager->PartPoints[LeftThigh][2][NextLink];
    const QImage unedited = W->AttitudeImage->ShownImage();
    QTest::mouseClick(W->PartImage, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::keyClick(W->PartImage, Qt::Key_Up);
    EXPECT_EQ(W->AttManager->PartPoints[LeftThigh][2][NextLink], (TAttPoint{before.X, before.Y - 1}));
    QTRY_VERIFY(W->AttitudeImage->ShownImage() != unedited);
    const QImage edited = W->AttitudeImage->ShownImage();
    EXPECT_EQ(W->Session->CurrentSlot(), 2);

    // The window's step keys: on and back again, the fix is in the frame.
    QTest::keyClick(W->PartImage, Qt::Key_Period);
    ExpectPoseShown(3);
    QTest::keyClick(W->PartImage, Qt::Key_Comma);
    ExpectPoseShown(2);
    EXPECT_EQ(W->AttitudeImage->ShownImage(), edited);
    // Played on, it goes on from the paused frame.
    QTest::mouseClick(Panel().PlayButton, Qt::LeftButton);
    ExpectPoseShown(2);
    QTRY_COMPARE_WITH_TIMEOUT(Panel().Frame(), std::size_t{3}, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(Panel().Frame(), std::size_t{2}, 3000);
    EXPECT_EQ(W->AttManager->PartPoints[LeftThigh][2][NextLink], (TAttPoint{before.X, before.Y - 1}));
    QTest::mouseClick(Panel().PlayButton, Qt::LeftButton);
    // Closing the panel stops it.
    QTest::mouseClick(Panel().PlayButton, Qt::LeftButton);
    QTest::keyClick(&Panel(), Qt::Key_F6);
    EXPECT_FALSE(Panel().Playing());
    EXPECT_TRUE(TakeMessages().empty());
}

// A tick that comes late shows the frame due then, skipping the ones it
// missed, and draws once; a player that counted ticks would show the next.
TEST_F(EditorMotion, ALateTickCatchesUpInOneRedraw)
{
    Start();
    std::vector<std::string> lines{"fps 10"};
    for (int i = 0; i < 3; ++i)
        lines.insert(lines.end(), Frames.begin(), Frames.end());
    OpenPanelAndType(lines);
    PanelKey(Qt::Key_Space);
    ASSERT_EQ(Panel().Frame(), 0u);
    QElapsedTimer since;
    since.start();
    QThread::msleep(450); // the window busy: no tick is delivered
    Cursors.clear();
    QTRY_VERIFY(Panel().Frame() != 0);
    const std::int64_t elapsed = since.elapsed();
    EXPECT_GE(Panel().Frame(), 4u);
    EXPECT_LE(Panel().Frame(), static_cast<std::size_t>(elapsed / 100 + 1));
    EXPECT_EQ(Redraws(), 1);
    PanelKey(Qt::Key_Space);
}

TEST_F(EditorMotion, ABadSequenceIsRefusedWithItsLinesAndKeptAsTyped)
{
    Start();
    const std::vector<std::string> typed{"220000000000000", "22000000000000x", "fps 99"};
    OpenPanelAndType(typed);
    const std::string before = W->AttManager->PoseString;
    PanelKey(Qt::Key_Space);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Caption, ApplicationTitle);
    EXPECT_EQ(Messages[0].Text, "Line 2: Part Poses are between zero and three.");
    EXPECT_EQ(Messages[0].Details, "Line 2: Part Poses are between zero and three\n"
                                   "Line 3: fps takes a whole number of frames per second from 1 to 30, not \"99\"\n");
    EXPECT_FALSE(Panel().Playing());
    EXPECT_EQ(Panel().FrameLabel->text(), "No sequence");
    EXPECT_EQ(Panel().SequenceText->toPlainText().toStdString(), typed[0] + "\n" + typed[1] + "\n" + typed[2] + "\n");
    EXPECT_EQ(W->AttManager->PoseString, before);
}

TEST_F(EditorMotion, OpensASequenceFileThroughTheOpenDialog)
{
    Start();
    const std::string file = Files.File("thigh.poses");
    std::ofstream(file, std::ios::binary) << "fps 12\n" << Frames[2] << "\n" << Frames[3] << "\n";
    OpenPanelAndType({});
    QTest::mouseClick(Panel().OpenButton, Qt::LeftButton); // cancelled
    EXPECT_EQ(OpenDialogs, 1);
    EXPECT_TRUE(Panel().SequenceText->toPlainText().isEmpty());
    OpenAnswer = file;
    QTest::mouseClick(Panel().OpenButton, Qt::LeftButton);
    EXPECT_EQ(Panel().SequenceText->toPlainText().toStdString(), "fps 12\n" + Frames[2] + "\n" + Frames[3] + "\n");
    EXPECT_EQ(Panel().Fps->value(), 12);
    EXPECT_EQ(W->PoseString->text().toStdString(), Frames[2]);
    EXPECT_EQ(Panel().FrameLabel->text(), "Frame 1 of 2");

    std::ofstream(file, std::ios::binary) << Frames[2] << "\n24\n";
    QTest::mouseClick(Panel().OpenButton, Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text, file + ": Line 2: Pose strings must be 15 chars in length.");
    EXPECT_EQ(Panel().SequenceText->toPlainText().toStdString(), Frames[2] + "\n24\n");
}

// The skins' fixture: the left thigh's sprite of slot s is black but for its
// column s mod 4, and its root link is the same pixel in every slot, so the
// slots before and after show beside the current one.
class EditorOnionSkins : public EditorMotion {
  protected:
    void SetUp() override
    {
        EditorMotion::SetUp();
        std::vector<TS16SpriteLayout> sprites;
        for (int slot = 0; slot < SpriteCount(LeftThigh); ++slot) {
            TS16SpriteLayout sprite = FlatSprite(LimbWidth, LimbHeight, 0);
            for (int y = 0; y < LimbHeight; ++y)
                sprite.Pixels[y * LimbWidth + slot % 4] = 0xFFFF;
            sprites.push_back(sprite);
        }
        WriteS16(S16Dir + TKey{}.Of(LeftThigh) + ".s16", TS16FileLayout(1, sprites));
        std::ofstream att(AttDir + TKey{}.Of(LeftThigh) + ".att", std::ios::binary);
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            att << "3 0 3 0\r\n";
    }
    // The left thigh under edit in slot 1, its neighbours 0 and 2.
    void StartOnThighSlot1()
    {
        Start();
        W->Pages->setCurrentWidget(W->EditorPage);
        W->CurrentPart->setCurrentIndex(LeftThigh);
        emit W->CurrentPart->activated(LeftThigh);
        W->PartImage->setFocus();
        QTest::keyClick(W->PartImage, Qt::Key_1);
        ASSERT_EQ(W->Session->CurrentSlot(), 1);
    }
};

TEST_F(EditorOnionSkins, ThePartPictureShowsTheSlotsAroundItAtEveryMagnification)
{
    StartOnThighSlot1();
    for (const int magnification : PartMagnifications) {
        SCOPED_TRACE("magnification " + std::to_string(magnification));
        W->SetPartMagnification(magnification, 0, 0);
        ASSERT_EQ(W->PartMagnification, magnification);
        const TBitmap plain = W->PartImage->Picture();
        QTest::keyClick(W->PartImage, Qt::Key_F7);
        ASSERT_TRUE(W->OnionSkins);
        EXPECT_TRUE(Panel().OnionButton->isChecked());
        const TBitmap& skinned = W->PartImage->Picture();
        ASSERT_EQ(skinned.Width(), plain.Width());
        ASSERT_EQ(skinned.Height(), plain.Height());
        // Whatever the plain picture draws stays as it is, on top.
        for (int y = 0; y < plain.Height(); ++y)
            for (int x = 0; x < plain.Width(); ++x)
                if (plain.GetPixel(x, y) != 0) {
                    ASSERT_EQ(skinned.GetPixel(x, y), plain.GetPixel(x, y)) << x << ", " << y;
                }
        // Row 5, in the middle of each sprite pixel: slot 0's column red, the
        // current one as it was, slot 2's green, faint.
        const int pixels = W->PartPixels();
        auto at = [&](const TBitmap& picture, int column) {
            return picture.GetPixel(column * pixels + pixels / 2, 5 * pixels + pixels / 2);
        };
        const std::uint32_t before = at(skinned, 0), current = at(skinned, 1), after = at(skinned, 2);
        EXPECT_EQ(at(plain, 0), 0u);
        EXPECT_EQ(at(plain, 2), 0u);
        EXPECT_EQ(current, at(plain, 1));
        EXPECT_GT(Red(before), 2 * Green(before));
        EXPECT_GT(Red(before), 2 * Blue(before));
        EXPECT_GT(Green(after), 2 * Red(after));
        EXPECT_GT(Green(after), 2 * Blue(after));
        EXPECT_LT(Red(before), 160u);
        EXPECT_LT(Green(after), 160u);
        QTest::keyClick(W->PartImage, Qt::Key_F7);
        ASSERT_FALSE(W->OnionSkins);
        EXPECT_EQ(W->PartImage->Picture().ToBmp(), plain.ToBmp());
    }
}

TEST_F(EditorOnionSkins, CreaturePicturesShowThemAndSaveImageNever)
{
    StartOnThighSlot1();
    // The body and the thigh alone: the other parts' flat sprites would cover it.
    for (int part = 0; part < PartCount; ++part)
        W->DisplayParts->SetChecked(part, part == Body || part == LeftThigh);
    W->PlotWibbet(W);
    // 100 % and up: below it the columns of neighbouring slots run together.
    for (int zoom = 1; zoom < W->Zoom->Count(); ++zoom) {
        SCOPED_TRACE("zoom item " + std::to_string(zoom));
        W->Zoom->SetItemIndex(zoom);
        const TBitmap plain = W->PoseThumb->Picture();
        QTest::keyClick(W, Qt::Key_F7);
        const TBitmap& skinned = W->PoseThumb->Picture();
        ASSERT_EQ(skinned.Width(), plain.Width());
        ASSERT_EQ(skinned.Height(), plain.Height());
        bool red = false, green = false;
        for (int y = 0; y < plain.Height(); ++y)
            for (int x = 0; x < plain.Width(); ++x) {
                const std::uint32_t colour = skinned.GetPixel(x, y);
                if (plain.GetPixel(x, y) != 0) {
                    ASSERT_EQ(colour, plain.GetPixel(x, y)) << x << ", " << y;
                    continue;
                }
                red = red || Red(colour) > 2 * Green(colour);
                green = green || Green(colour) > 2 * Red(colour);
            }
        EXPECT_TRUE(red);
        EXPECT_TRUE(green);
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_EQ(W->AttitudeImage->Picture().ToBmp(), skinned.ToBmp());

        SaveAnswer = Files.File("creature" + std::to_string(zoom) + ".bmp");
        QTest::mouseClick(W->SaveButton, Qt::LeftButton);
        std::ifstream saved(*SaveAnswer, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(saved), {}};
        EXPECT_EQ(bytes, plain.ToBmp());
        QTest::keyClick(W, Qt::Key_F7);
        EXPECT_EQ(W->PoseThumb->Picture().ToBmp(), plain.ToBmp());
    }
}

// With a sequence in the panel the skins are its frames around the one shown,
// round the ends only while looping.
TEST_F(EditorOnionSkins, WithASequenceTheFramesAroundTheOneShown)
{
    StartOnThighSlot1();
    // Frames: the thigh in slot 2, then 1, then 3.
    OpenPanelAndType({"220200000000000", "220100000000000", "220300000000000"});
    QTest::mouseClick(Panel().OnionButton, Qt::LeftButton);
    ASSERT_TRUE(W->OnionSkins);
    PanelKey(Qt::Key_Period); // takes the text: frame 1, the thigh in slot 1
    ASSERT_EQ(W->Session->CurrentSlot(), 1);
    const int pixels = W->PartPixels();
    auto at = [&](int column) {
        return W->PartImage->Picture().GetPixel(column * pixels + pixels / 2, 5 * pixels + pixels / 2);
    };
    // Slot 2's column before (red) and slot 3's after (green).
    EXPECT_GT(Red(at(2)), 2 * Green(at(2)));
    EXPECT_GT(Green(at(3)), 2 * Red(at(3)));
    EXPECT_EQ(at(0), 0u);
    // The last frame without looping: slot 1 before it, nothing after.
    QTest::mouseClick(Panel().Loop, Qt::LeftButton);
    ASSERT_FALSE(Panel().Loop->isChecked());
    PanelKey(Qt::Key_Period);
    ASSERT_EQ(Panel().Frame(), 2u);
    EXPECT_GT(Red(at(1)), 2 * Green(at(1)));
    EXPECT_EQ(at(0), 0u);
    EXPECT_EQ(at(2), 0u);
    // Closed, the panel's frames give way to the slots around slot 3.
    QTest::keyClick(&Panel(), Qt::Key_F6);
    EXPECT_GT(Red(at(2)), 2 * Green(at(2)));
    EXPECT_EQ(at(1), 0u);
}
