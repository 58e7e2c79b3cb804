// The motion panel on the real window: a sequence played, stepped and edited
// while paused, its clock catching up, its text refused with line numbers or
// opened from a file, and the onion skins under the pictures but never in
// "Save Image".
#include "tests/EditorFixture.h"

#include "editing/SlotChoice.h"
#include "editor/MotionPanel.h"
#include "partset/PoseSequence.h"
#include "sprites/S16Writer.h"
#include "view/PartPicture.h"
#include "view/Zoom.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <set>

#if ATT_HAVE_ANIMATED_FILES
#include "tests/support/AnimationRead.h"
#endif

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

#if ATT_HAVE_ANIMATED_FILES
// Where picture lies exactly in frame (colour form, row by row, width wide),
// every other pixel black; nothing when it is not there.
std::optional<TAttPoint> FindIn(const std::vector<std::uint32_t>& frame, int width, int height, const TBitmap& picture)
{
    for (int dy = 0; dy + picture.Height() <= height; ++dy)
        for (int dx = 0; dx + picture.Width() <= width; ++dx) {
            bool same = true;
            for (int y = 0; y < height && same; ++y)
                for (int x = 0; x < width && same; ++x) {
                    const bool inside = x >= dx && y >= dy && x < dx + picture.Width() && y < dy + picture.Height();
                    const std::uint32_t want = inside ? picture.GetPixel(x - dx, y - dy) : 0;
                    same = frame[static_cast<std::size_t>(y * width + x)] == want;
                }
            if (same)
                return TAttPoint{dx, dy};
        }
    return std::nullopt;
}
#endif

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

// Beside a maximised window there is no room: the panel opens within the
// screen's available area all the same.
TEST_F(EditorMotion, OpensWithinTheScreenBesideAMaximisedWindow)
{
    Start();
    const QRect available = W->screen()->availableGeometry();
    W->setGeometry(available);
    QTest::keyClick(W, Qt::Key_F6);
    ASSERT_TRUE(Panel().isVisible());
    EXPECT_TRUE(available.contains(Panel().geometry()))
        << Panel().x() << ", " << Panel().y() << " on " << available.width() << " x " << available.height();
}

// "Open..." starts in the set's sequences folder beside att/ and s16/ when
// there is one, else in the folder a sequence was last opened from.
TEST_F(EditorMotion, OpenStartsInTheSetsSequencesFolderElseTheLastOneUsed)
{
    Start();
    const std::string walks = Files.File("walks");
    std::filesystem::create_directory(walks);
    std::ofstream(walks + "/thigh.poses", std::ios::binary) << Frames[0] << "\n";
    OpenPanelAndType({});
    OpenAnswer = walks + "/thigh.poses";
    QTest::mouseClick(Panel().OpenButton, Qt::LeftButton);
    EXPECT_EQ(OpenStartedIn, "");
    OpenAnswer.reset();
    QTest::mouseClick(Panel().OpenButton, Qt::LeftButton);
    EXPECT_EQ(OpenStartedIn, walks);

    const std::string sequences = Files.File("sequences");
    std::filesystem::create_directory(sequences);
    QTest::mouseClick(Panel().OpenButton, Qt::LeftButton);
    EXPECT_EQ(OpenStartedIn, sequences);
    EXPECT_EQ(OpenDialogs, 3);
}

// A rate the user set stays when the text is taken again, until another file
// is opened with its own.
TEST_F(EditorMotion, AFrameRateTheUserSetStaysUntilAnotherFileIsOpened)
{
    Start();
    OpenPanelAndType(Sequence(8));
    PanelKey(Qt::Key_Period);
    ASSERT_EQ(Panel().Fps->value(), 8);
    Panel().Fps->setFocus();
    Panel().Fps->selectAll();
    QTest::keyClicks(Panel().Fps, "20");
    ASSERT_EQ(Panel().Fps->value(), 20);
    // The text changed and is taken again.
    QTest::mouseClick(Panel().SequenceText->viewport(), Qt::LeftButton);
    QTest::keyClick(Panel().SequenceText, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(Panel().SequenceText, QString::fromStdString(Frames[1]));
    QTest::mouseClick(&Panel(), Qt::LeftButton, {}, QPoint(2, 2));
    PanelKey(Qt::Key_Period);
    ASSERT_EQ(Panel().FrameLabel->text(), "Frame 3 of 5");
    EXPECT_EQ(Panel().Fps->value(), 20);

    const std::string file = Files.File("fast.poses");
    std::ofstream(file, std::ios::binary) << "fps 12\n" << Frames[2] << "\n";
    OpenAnswer = file;
    QTest::mouseClick(Panel().OpenButton, Qt::LeftButton);
    EXPECT_EQ(Panel().Fps->value(), 12);
}

#if ATT_HAVE_ANIMATED_FILES
// "Export..." writes the sequence as the window shows the creature: each frame
// of the lossless WebP holds exactly the pose page's picture of that frame (its
// parts and highlights), the GIF its frames at the rate, the PNG strip its
// cells; the status line says what was written, and the pose shown stays.
TEST_F(EditorMotion, ExportWritesTheSequenceAsTheWindowShowsIt)
{
    Start();
    for (int part = 0; part < PartCount; ++part)
        W->DisplayParts->SetChecked(part, part != Head && part != TailTip);
    W->Hilite->SetChecked(true);
    OpenPanelAndType(Sequence(8));
    PanelKey(Qt::Key_Period);
    std::vector<TBitmap> shown;
    for (std::size_t i = 0; i < Frames.size(); ++i) {
        Panel().ShowFrame(i);
        shown.push_back(W->PoseThumb->Picture());
    }
    Panel().ShowFrame(1);
    // The part under edit and its slot, as the status line leads with them.
    const auto leader = [this] {
        const std::string status = W->StatusLine->text().toStdString();
        return status.substr(0, status.find("    "));
    };
    const std::string led = leader();
    ASSERT_NE(led.find(SlotName(W->Session->CurrentSlot())), std::string::npos) << led;
    const std::string pose = W->AttManager->PoseString;
    const auto posed = W->AttManager->PartPose;

    struct TCase {
        const char* Name;
        std::vector<int> DelaysMs;
    };
    for (const TCase& c :
         {TCase{"walk.webp", {125, 125, 125, 125}}, TCase{"walk.gif", {130, 120, 130, 120}}, TCase{"walk.png", {}}}) {
        SCOPED_TRACE(c.Name);
        SaveAnswer = Files.File(c.Name);
        QTest::mouseClick(Panel().ExportButton, Qt::LeftButton);
        ASSERT_TRUE(TakeMessages().empty());
        int width = 0, height = 0;
        if (c.DelaysMs.empty()) {
            const QImage strip(QString::fromStdString(*SaveAnswer));
            ASSERT_FALSE(strip.isNull());
            EXPECT_EQ(strip.text("Frames"), "4");
            EXPECT_EQ(strip.text("Frame rate"), "8");
            width = strip.width() / 4;
            height = strip.height();
            for (int i = 0; i < 4; ++i) {
                std::vector<std::uint32_t> cell;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const QRgb rgb = strip.pixel(i * width + x, y);
                        cell.push_back(qRed(rgb) | qGreen(rgb) << 8 | static_cast<std::uint32_t>(qBlue(rgb)) << 16);
                    }
                EXPECT_TRUE(FindIn(cell, width, height, shown[static_cast<std::size_t>(i)])) << "cell " << i;
            }
        } else {
            const bool gif = std::string(c.Name).ends_with(".gif");
            const TAnimationRead read = gif ? ReadGif(*SaveAnswer) : ReadWebP(*SaveAnswer);
            ASSERT_EQ(read.Error, "");
            EXPECT_EQ(read.Frames, 4);
            EXPECT_EQ(read.DelaysMs, c.DelaysMs);
            EXPECT_EQ(read.Loops, 0);
            width = read.Width;
            height = read.Height;
            for (std::size_t i = 0; i < 4 && !gif; ++i)
                EXPECT_TRUE(FindIn(read.Pixels[i], width, height, shown[i])) << "frame " << i;
        }
        EXPECT_NE(W->StatusLine->text().toStdString().find("Wrote " + std::string(c.Name) + ": 4 frames, " +
                                                           std::to_string(width) + " x " + std::to_string(height) +
                                                           ", 0.50 s"),
                  std::string::npos)
            << W->StatusLine->text().toStdString();
        EXPECT_EQ(leader(), led);
        EXPECT_EQ(W->AttManager->PoseString, pose);
        EXPECT_EQ(W->AttManager->PartPose, posed);
        EXPECT_EQ(W->PoseThumb->Picture().ToBmp(), shown[1].ToBmp());
    }
    // Cancelled, nothing is written.
    SaveAnswer.reset();
    std::filesystem::remove(Files.File("walk.gif"));
    QTest::mouseClick(Panel().ExportButton, Qt::LeftButton);
    EXPECT_FALSE(std::filesystem::exists(Files.File("walk.gif")));
}
#endif

// The skins of frames that differ only in a hidden part (which still spreads
// each composite differently) lie exactly under the body at every zoom and
// filter: the picture with them is the picture without.
TEST_F(EditorMotion, CreatureSkinsKeepTheBodyOnItsPixelAtEveryZoomAndFilter)
{
    Start();
    for (int part = 0; part < PartCount; ++part)
        W->DisplayParts->SetChecked(part, part == Body);
    // The head's crosses would move with it.
    W->SpotLite->SetChecked(false);
    W->Hilite->SetChecked(false);
    // The head (hidden) in slots 0, 1 and 2, joined lower on itself in each.
    const std::vector<std::string> heads = {"200000000000000", "210000000000000", "220000000000000"};
    std::set<int> heights;
    for (const std::string& pose : heads) {
        W->AttManager->PoseString = pose;
        W->AttManager->Compose();
        heights.insert(W->AttManager->Composite->Height());
    }
    ASSERT_EQ(heights.size(), 3u) << "the frames' composites differ in size";
    OpenPanelAndType(heads);
    PanelKey(Qt::Key_Period); // frame 2 of 3, frames 1 and 3 around it
    QTest::mouseClick(Panel().OnionButton, Qt::LeftButton);
    ASSERT_TRUE(W->OnionSkins);
    for (int zoom = 0; zoom < W->Zoom->Count(); ++zoom)
        for (int filter = 0; filter < FilterCount; ++filter) {
            SCOPED_TRACE(std::to_string(ZoomPercent[static_cast<std::size_t>(zoom)]) + " % " +
                         FilterTable[filter].Name);
            W->Zoom->SetItemIndex(zoom);
            W->ResizeMethod->SetItemIndex(filter);
            const TBitmap skinned = W->PoseThumb->Picture();
            QTest::mouseClick(Panel().OnionButton, Qt::LeftButton);
            ASSERT_FALSE(W->OnionSkins);
            EXPECT_EQ(skinned.ToBmp(), W->PoseThumb->Picture().ToBmp());
            QTest::mouseClick(Panel().OnionButton, Qt::LeftButton);
        }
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

// A neighbour slot whose root link lies 20,000 px out cannot be composed: it
// loses its skin and nothing else. The pose under edit stays the one the lists
// and the status line name, so a double click places in that slot.
TEST_F(EditorOnionSkins, ANeighbourThatCannotBeComposedLeavesThePoseUnderEdit)
{
    {
        std::ofstream att(AttDir + TKey{}.Of(LeftThigh) + ".att", std::ios::binary);
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            att << (slot == 2 ? "20000 0 3 0\r\n" : "3 0 3 0\r\n");
    }
    StartOnThighSlot1();
    QTest::keyClick(W->PartImage, Qt::Key_F7);
    ASSERT_TRUE(W->OnionSkins);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(W->PoseLists[LeftThigh]->ItemIndex(), 1);
    EXPECT_EQ(W->AttManager->PartPose[LeftThigh], 1);
    // Slot 0's skin still shows; slot 2's is lost.
    const int pixels = W->PartPixels();
    const std::uint32_t before = W->PartImage->Picture().GetPixel(pixels / 2, 5 * pixels + pixels / 2);
    EXPECT_GT(Red(before), 2 * Green(before));

    const TPartPoints points = W->AttManager->PartPoints;
    DoubleClickAt(W->PartImage, QPoint(2 * pixels + pixels / 2, 4 * pixels + pixels / 2));
    const TPartPoints& now = W->AttManager->PartPoints;
    EXPECT_EQ(now[LeftThigh][1][RootLink], (TAttPoint{2, 4})) << "the slot the lists name";
    EXPECT_EQ(now[LeftThigh][0], points[LeftThigh][0]);
    EXPECT_EQ(now[LeftThigh][2], points[LeftThigh][2]);
    EXPECT_EQ(W->Session->CurrentSlot(), 1);
    const std::string status = W->StatusLine->text().toStdString();
    EXPECT_NE(status.find(SlotName(1)), std::string::npos) << status;
}

// A thin limb's neighbours reach beyond its own rectangle: they show whole on
// the canvas under the part picture, whose own pixels stay where they were, so
// a double click still places on the sprite pixel under the mouse.
TEST_F(EditorOnionSkins, PartSkinsShowBeyondTheLimbsRectangle)
{
    {
        // Slot 0 joins 3 pixels lower (its drawing shows 3 higher), slot 2
        // 3 pixels further left (its drawing shows 3 further right).
        std::ofstream att(AttDir + TKey{}.Of(LeftThigh) + ".att", std::ios::binary);
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            att << (slot == 0 ? "3 3 3 0\r\n" : slot == 2 ? "0 0 3 0\r\n" : "3 0 3 0\r\n");
    }
    StartOnThighSlot1();
    const TBitmap plain = W->PartImage->Picture();
    const QPoint place = W->PartImage->pos();
    QTest::keyClick(W->PartImage, Qt::Key_F7);
    ASSERT_TRUE(W->OnionSkins);
    auto* skins = W->findChild<TImage*>("PartSkins");
    ASSERT_NE(skins, nullptr);
    ASSERT_TRUE(skins->isVisible());
    EXPECT_EQ(W->PartImage->pos(), place);
    EXPECT_EQ(W->PartImage->Picture().Width(), plain.Width());
    EXPECT_EQ(W->PartImage->Picture().Height(), plain.Height());
    const int pixels = W->PartPixels();
    // The canvas: three sprite pixels more above and to the right.
    EXPECT_EQ(skins->Picture().Width(), (LimbWidth + 3) * pixels);
    EXPECT_EQ(skins->Picture().Height(), (LimbHeight + 3) * pixels);
    EXPECT_EQ(W->PartImage->pos() - skins->pos(), QPoint(0, 3 * pixels));
    auto at = [&](int column, int row) {
        return skins->Picture().GetPixel(column * pixels + pixels / 2, (row + 3) * pixels + pixels / 2);
    };
    // Slot 0's column above the limb, red; slot 2's right of it, green; the
    // part's own pixels as drawn.
    EXPECT_GT(Red(at(0, -1)), 2 * Green(at(0, -1)));
    EXPECT_GT(Green(at(5, 2)), 2 * Red(at(5, 2)));
    EXPECT_EQ(at(1, 2), plain.GetPixel(pixels + pixels / 2, 2 * pixels + pixels / 2));

    DoubleClickAt(W->PartImage, QPoint(2 * pixels + pixels / 2, 4 * pixels + pixels / 2));
    EXPECT_EQ(W->AttManager->PartPoints[LeftThigh][1][RootLink], (TAttPoint{2, 4}));
    QTest::keyClick(W->PartImage, Qt::Key_F7);
    EXPECT_FALSE(skins->isVisible());
}
