// The main window from creation to the first tick: controls, defaults, the pose
// string, the easter egg, and errors in handlers. No part set is loaded here.
#include "tests/EditorFixture.h"

#include "editor/unitImpureWindow.h"
#include "editor/unitQuibWindow.h"
#include "qtplatform/Controls.h"
#include "qtplatform/Registry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <iostream>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

// Gives the texts in index order, so one comparison with a QStringList checks the number of
// entries, their wording and their order.
QStringList Items(const TComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The same for a radio group: entry i is the caption of button i, the index that ItemIndex() and
// SetItemIndex() work with.
QStringList Items(const TRadioGroup* group)
{
    QStringList items;
    for (int i = 0; i < group->Count(); ++i)
        items << group->Button(i)->text();
    return items;
}

// The chosen index of each pose list, in the order of PoseLists. Entry i belongs to character i +
// 1 of the pose string, because the string starts with the direction: "241..." is direction 2,
// then 4 for the first list and 1 for the second.
std::vector<int> ListIndices(const TAttEditWindow* w)
{
    std::vector<int> out;
    for (const TComboBox* list : w->PoseLists)
        out.push_back(list->ItemIndex());
    return out;
}

} // namespace

#ifdef Q_OS_WIN
// On Windows the folders come from the game's key under HKEY_LOCAL_MACHINE, in
// either view of the registry, which all programs of the test prefix share.
constexpr REGSAM Views[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};

// RegDeleteTreeW takes no flag for the registry view, so "Software" is opened once in each view
// and the tree is deleted below that handle. The result of the delete is ignored: a key that is
// already absent is the normal case. A view that cannot be opened is skipped.
void RemoveGameKey()
{
    for (const REGSAM view : Views) {
        HKEY software = nullptr;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | view, &software) != ERROR_SUCCESS)
            continue;
        ::RegDeleteTreeW(software, L"Vortigen Technology");
        ::RegCloseKey(software);
    }
}

// Writes the game's key as its installer would: the 32-bit view, the values as
// plain strings.
void WriteGameKey(const std::wstring& bodyData, const std::wstring& images)
{
    HKEY key = nullptr;
    // A failed ASSERT leaves this function alone and not the calling test, which then goes on
    // without the key and fails at its own checks.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Vortigen Technology\\Glimmora 2\\1.0", 0, nullptr, 0,
                                KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value is given in bytes and includes the closing null. With two-byte
    // characters on Windows, a path of 10 characters is written as (10 + 1) * 2 = 22 bytes.
    for (const auto& [name, text] :
         {std::pair{L"Body Data Directory", bodyData}, std::pair{L"Images Directory", images}})
        EXPECT_EQ(::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    ::RegCloseKey(key);
}
#endif

// The window as it starts with no registry entry for the game: on Windows the
// key is taken out of the test prefix's registry first.
class EditorWindow : public EditorTest {
  protected:
    void SetUp() override
    {
#ifdef Q_OS_WIN
        // This has to come before the base class creates the window, since the folder boxes are
        // filled from the registry at that point. A key left behind would break the checks for
        // empty folders.
        RemoveGameKey();
#endif
        EditorTest::SetUp();
    }
};

TEST_F(EditorWindow, StartStateAfterFormCreate)
{
    EXPECT_EQ(W->windowTitle(), "Glimmora2 Attachment File Editor");
    // The 398 is the height without the status line. The line's own height comes from the window's
    // constant, so changing that constant does not break this check.
    EXPECT_EQ(W->size(), QSize(488, 398 + TAttEditWindow::StatusLineHeight));
    EXPECT_EQ(W->Pages->count(), 4);
    EXPECT_EQ(W->Pages->tabText(0), "Species Choice");
    EXPECT_EQ(W->Pages->tabText(1), "View Settings");
    EXPECT_EQ(W->Pages->tabText(2), "Pose Adjuster");
    EXPECT_EQ(W->Pages->tabText(3), "Attachment Adjuster");
    EXPECT_EQ(W->Pages->currentIndex(), 0);
    EXPECT_FALSE(W->Pages->isEnabled());
    EXPECT_EQ(W->CloseButton->text(), "Close Editor");
    EXPECT_TRUE(W->PlotLock);
    EXPECT_EQ(W->RedrawCountdown, 0);
    EXPECT_EQ(W->EggClicks, 0);
    // front() on an empty vector is undefined, so the test has to stop here if no cursor was
    // recorded.
    ASSERT_FALSE(Cursors.empty());
    EXPECT_EQ(Cursors.front(), crAppStart);
    EXPECT_EQ(ScreenCursor(), crAppStart);
    // These two are the values the fixture noted, not a question to the timer itself. Tests that
    // want the timer to run switch it on themselves.
    EXPECT_TRUE(InitialLoadWasEnabled);
    EXPECT_EQ(InitialLoadInterval, 1000);
    EXPECT_TRUE(W->RedrawTimer->Enabled());
    EXPECT_EQ(W->RedrawTimer->Interval(), 10);

    // Species Choice
    EXPECT_EQ(Items(W->Species), (QStringList{"Wibbet", "Skrav", "Drevik", "Ulvani"}));
    // The defaults from here to the variant make up the key 43j: species 0 plus 4 for female gives
    // 4, life stage index 3 gives 3, and variant index 9 is 'a' + 9 = 'j'.
    EXPECT_EQ(W->Species->ItemIndex(), 0);
    EXPECT_FALSE(W->Male->isChecked());
    EXPECT_TRUE(W->Female->isChecked());
    EXPECT_EQ(Items(W->LifeStage), (QStringList{"Baby", "Child", "Adolescent", "Youth", "Adult", "Old", "Senile"}));
    EXPECT_EQ(W->LifeStage->ItemIndex(), 3);
    EXPECT_EQ(W->Variant->count(), 26);
    EXPECT_EQ(W->Variant->ItemIndex(), 9);
    EXPECT_EQ(W->Variant->currentText(), "j");
    EXPECT_EQ(W->AttFolder->text(), ""); // no registry entry
    EXPECT_EQ(W->S16Folder->text(), "");
    EXPECT_EQ(W->Label1->text(), "Glimmora2 Attachment File Editor.");
    EXPECT_EQ(W->Image1->ShownImage().size(), QSize(115, 106));

    // View Settings
    for (int i = 0; i < PartCount; ++i)
        EXPECT_TRUE(W->DisplayParts->Checked(i)) << i;
    EXPECT_EQ(W->DisplayParts->item(12)->text(), "Tail Root");
    EXPECT_EQ(Items(W->Emotion), (QStringList{"Normal", "Very Happy", "Sad", "Angry", "Surprised", "Tired"}));
    EXPECT_EQ(W->Emotion->ItemIndex(), 3);
    EXPECT_EQ(Items(W->ResizeMethod), (QStringList{"Box (Plain) (default)", "Bilinear ", "Hermite", "Bell", "B-Spline",
                                                   "Lanczos3", "Mitchell"}));
    EXPECT_EQ(W->ResizeMethod->ItemIndex(), 0);
    EXPECT_EQ(W->ResizeMethod->title(), "Resizing Method");
    EXPECT_EQ(Items(W->Zoom), (QStringList{"50%", "100% (Full Size)", "150%", "200%", "400%", "600%"}));
    EXPECT_EQ(W->Zoom->ItemIndex(), 1);
    EXPECT_TRUE(W->Awake->Checked());
    EXPECT_FALSE(W->Hilite->Checked());
    EXPECT_TRUE(W->SpotLite->Checked());
    EXPECT_EQ(W->Hilite->text(), "Hilite part under consideration?");

    // Pose Adjuster
    EXPECT_EQ(Items(W->Direction),
              (QStringList{"Away From The Camera", "Toward The Camera", "To the right", "To the left"}));
    EXPECT_EQ(W->Direction->ItemIndex(), 2);
    // These are the last fourteen digits of the pose string checked below, "241000330022333". Its
    // first digit, 2, is the direction's index. Changing a default in one place means changing it
    // in both.
    EXPECT_EQ(ListIndices(W), (std::vector<int>{4, 1, 0, 0, 0, 3, 3, 0, 0, 2, 2, 3, 3, 3}));
    // The pages are still disabled here, so isEnabled() would be false for every list.
    // isEnabledTo() asks whether the list would be enabled if the pages were.
    for (const TComboBox* list : W->PoseLists)
        EXPECT_TRUE(list->isEnabledTo(W->Pages)) << list->objectName().toStdString();
    // The head has six poses and the tail tip four, which is why the second digit of a pose string
    // may go up to 5 while the later ones stop at 3.
    EXPECT_EQ(Items(W->HeadPose),
              (QStringList{"Far Down", "Down", "Straight", "Far Up", "Facing the Camera", "Away from the Camera"}));
    EXPECT_EQ(Items(W->TailTipPose), (QStringList{"Far Down", "Down", "Straight", "Far Up"}));
    EXPECT_EQ(W->PoseString->text(), "241000330022333");
    EXPECT_EQ(W->SaveButton->text(), "Save Image");
    EXPECT_EQ(W->SaveBMP.DefaultExt, "bmp");
    EXPECT_EQ(W->SaveBMP.Filter, "Bitmap Images (*.bmp)|*.bmp");
    EXPECT_TRUE(W->SaveBMP.OverwritePrompt && W->SaveBMP.PathMustExist && W->SaveBMP.HideReadOnly);

    // Attachment Adjuster
    EXPECT_EQ(W->CurrentPart->ItemIndex(), 0);
    EXPECT_EQ(W->CurrentPart->currentText(), "Head");
    EXPECT_EQ(W->ActsOn->ItemIndex(), 0);
    EXPECT_EQ(Items(W->ActsOn), (QStringList{"Limb on Body", "Link to previous part", "Link to next part"}));
    EXPECT_EQ(W->PointSelector->ItemIndex(), 0);
    EXPECT_EQ(W->PointSelector->Button(7)->text(), "Tail Link");
    for (QToolButton* b : {W->UpButton, W->DownButton, W->LeftButton, W->RightButton})
        EXPECT_TRUE(b->isEnabledTo(W->Pages));
    // The tags tell the four pad buttons apart by number: up 0, down 1, left 2, right 3.
    EXPECT_EQ(W->UpButton->property("Tag").toInt(), 0);
    EXPECT_EQ(W->DownButton->property("Tag").toInt(), 1);
    EXPECT_EQ(W->LeftButton->property("Tag").toInt(), 2);
    EXPECT_EQ(W->RightButton->property("Tag").toInt(), 3);

    // Nothing is drawn and nothing is loaded.
    EXPECT_EQ(W->PoseThumb->Picture().Width(), 0);
    EXPECT_EQ(W->AttitudeImage->Picture().Width(), 0);
    EXPECT_EQ(W->PartImage->Picture().Width(), 0);
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(Modals.empty());
    EXPECT_EQ(ImpureDisplay->windowTitle(), "Some or all of the files were impure");
    EXPECT_EQ(QuibWindow->windowTitle(), "Att File Editor Easter Egg");
    EXPECT_EQ(QuibWindow->Image1->ShownImage().size(), QSize(79, 104));
    EXPECT_EQ(QuibWindow->Image1->ShownImage().format(), QImage::Format_Indexed8);
}

TEST_F(EditorWindow, FoldersComeFromTheRegistry)
{
#ifdef Q_OS_WIN
    // The values end in a separator and are expected back unchanged, so the boxes show exactly
    // what the registry holds.
    WriteGameKey(L"C:\\Games\\G2\\Body Data\\", L"C:\\Games\\G2\\Images\\");
    const QString bodyData = "C:\\Games\\G2\\Body Data\\", images = "C:\\Games\\G2\\Images\\";
#else
    {
        // The inner block ends the life of this object on purpose. QSettings writes pending values
        // at the latest when it is destroyed, so they are stored before the new window looks for
        // them.
        QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, "Vortigen Technology", "Glimmora 2");
        settings.beginGroup("1.0");
        settings.setValue("Body Data Directory", "/games/g2/Body Data/");
        settings.setValue("Images Directory", "/games/g2/Images/");
    }
    const QString bodyData = "/games/g2/Body Data/", images = "/games/g2/Images/";
#endif
    // A new window, over the key just written.
    TearDown();
    // This calls the base SetUp and not the one of EditorWindow, which on Windows would remove the
    // key that was just written. The framework's own TearDown at the end of the test then takes
    // down this second window.
    EditorTest::SetUp();
    EXPECT_EQ(W->AttFolder->text(), bodyData);
    EXPECT_EQ(W->S16Folder->text(), images);
#ifdef Q_OS_WIN
    // The other tests of the prefix start without the key.
    RemoveGameKey();
#endif
}

TEST_F(EditorWindow, ViewChangesBeforeTheFirstLoadDrawNothing)
{
    // The pages start disabled and would swallow the clicks and keys below. They are enabled by
    // hand because running the first tick would try to load.
    W->Pages->setEnabled(true);
    W->Pages->setCurrentWidget(W->ViewSettings);
    W->show();
    QTest::mouseClick(W->Zoom->Button(5), Qt::LeftButton);
    W->Awake->click();
    // A redraw would put the new direction into the pose string and make its first digit 1. The
    // unchanged 2 at the end of the test therefore shows that none ran.
    W->Direction->SetItemIndex(1);
    // The key goes to the group and not to one of its buttons. It moves the choice from the start
    // index 3 to 4.
    QTest::keyClick(W->Emotion, Qt::Key_Down);
    EXPECT_EQ(W->Zoom->ItemIndex(), 5);
    EXPECT_EQ(W->Emotion->ItemIndex(), 4);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(W->PoseThumb->Picture().Width(), 0);
    // The edit is not rewritten either: no redraw ran.
    EXPECT_EQ(W->PoseString->text(), "241000330022333");
}

TEST_F(EditorWindow, PoseStringChecksInTheirOrder)
{
    W->Pages->setEnabled(true);
    W->Pages->setCurrentWidget(W->PosePage);
    // The order is length, then characters 3 to 15, then the direction, then the head. Strings
    // with several mistakes show which check wins: "441040330022333" has a bad direction and a 4
    // in fifth place, and the part message appears. "4x1000330022333" has a bad direction and a
    // bad head, and the direction is reported.
    const struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"24100033002233", "Pose strings must be 15 chars in length."},
        {"2410003300223330", "Pose strings must be 15 chars in length."},
        {"xxxxxxxxxxxxxxx", "Part Poses are between zero and three."},
        {"241000330022334", "Part Poses are between zero and three."},
        {"441000330022333", "Directions are between zero and three."},
        {"4x1000330022333", "Directions are between zero and three."},
        {"441040330022333", "Part Poses are between zero and three."}, // positions 3..15 first
        {"2x1000330022333", "Head poses are between zero and five."},
        {"261000330022333", "Head poses are between zero and five."},
        {"2\xc3\xa9"
         "1000330022333",
         "Head poses are between zero and five."},
    };
    W->show();
    for (const auto& c : cases) {
        // The last case holds an accented letter that takes two bytes in UTF-8 but is one
        // character of a QString. The text is thus 15 characters long, passes the length check and
        // fails at the head digit. Counted in bytes it would be 16 and give the length message
        // instead.
        W->PoseString->setText(QString::fromUtf8(c.Text));
        QTest::keyClick(W->PoseString, Qt::Key_Return);
        // The next lines read Messages[0], so the test must stop if no box came. Exactly one is
        // expected, since checking ends at the first mistake.
        ASSERT_EQ(Messages.size(), 1u) << c.Text;
        EXPECT_EQ(Messages[0].Text, c.Message) << c.Text;
        EXPECT_EQ(Messages[0].Caption, "Glimmora2 Attachment File Editor");
        EXPECT_EQ(Messages[0].Type, TMsgDlgType::mtError);
        // Emptied for each case, so that the count of one above refers to that case alone.
        Messages.clear();
        // Nothing changed, and the wrong text stays for the user to correct.
        EXPECT_EQ(W->Direction->ItemIndex(), 2);
        EXPECT_EQ(ListIndices(W), (std::vector<int>{4, 1, 0, 0, 0, 3, 3, 0, 0, 2, 2, 3, 3, 3}));
        EXPECT_EQ(W->PoseString->text(), QString::fromUtf8(c.Text));
    }
    // Head digit 5 ("Away from the Camera") is accepted, and the window goes on.
    W->PoseString->setText("251000330022333");
    QTest::keyClick(W->PoseString, Qt::Key_Return);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(W->HeadPose->ItemIndex(), 5);
}

TEST_F(EditorWindow, OtherKeysOnlyEditTheText)
{
    W->Pages->setEnabled(true);
    W->Pages->setCurrentWidget(W->PosePage);
    W->show();
    W->PoseString->setText("24100033002233");
    QTest::keyClick(W->PoseString, Qt::Key_End);
    // After the "1" the text has fifteen valid characters, and after the "x" it is too long with a
    // wrong character. Neither state brings up a message, because the text is checked on Enter and
    // not while typing.
    QTest::keyClicks(W->PoseString, "1x");
    EXPECT_EQ(W->PoseString->text(), "241000330022331x");
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(W->BodyPose->ItemIndex(), 1);
}

TEST_F(EditorWindow, EnterAppliesTheTypedStringAndIsConsumed)
{
    W->Pages->setEnabled(true);
    W->Pages->setCurrentWidget(W->PosePage);
    W->show();
    // Toward the camera: the lists are disabled but take the typed digits.
    W->PoseString->setText("123012301230123");
    // The first digit, 1, goes to the direction and the other fourteen go to the lists in order,
    // so list 0 gets 2 and list 1 gets 3.
    QTest::keyClick(W->PoseString, Qt::Key_Return);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(W->Direction->ItemIndex(), 1);
    EXPECT_EQ(ListIndices(W), (std::vector<int>{2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
    // The pages are enabled in this test, so plain isEnabled() shows the state of the list itself.
    // The lists are disabled for direction 1 and come back for direction 3 below.
    for (const TComboBox* list : W->PoseLists)
        EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(W->PoseString->text(), "123012301230123");

    // Facing left with every digit changed.
    W->PoseString->setText("302113200133210");
    // Key_Enter is the key of the number pad and Key_Return, used above, the one of the main
    // block. Both have to apply the string.
    QTest::keyClick(W->PoseString, Qt::Key_Enter);
    EXPECT_EQ(W->Direction->ItemIndex(), 3);
    EXPECT_EQ(ListIndices(W), (std::vector<int>{0, 2, 1, 1, 3, 2, 0, 0, 1, 3, 3, 2, 1, 0}));
    for (const TComboBox* list : W->PoseLists)
        EXPECT_TRUE(list->isEnabled());
}

TEST_F(EditorWindow, EasterEggOnTheFifthAndSixthDoubleClickOnly)
{
    W->Pages->setEnabled(true);
    W->show();
    // Double clicks of the other buttons are no double clicks.
    for (int click = 1; click <= 6; ++click)
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
            QTest::mouseDClick(W->Image1, button, {}, QPoint(50, 50));
    EXPECT_TRUE(Modals.empty());
    EXPECT_EQ(W->EggClicks, 0);
    std::vector<int> shownAt;
    // Eight double clicks go two past the last one that shows the window, so the test also covers
    // that it stays away afterwards.
    for (int click = 1; click <= 8; ++click) {
        // Cleared before each double click, so an entry found after it belongs to that click.
        Modals.clear();
        QTest::mouseDClick(W->Image1, Qt::LeftButton, {}, QPoint(50, 50));
        if (!Modals.empty()) {
            EXPECT_EQ(Modals, std::vector<std::string>{"QuibWindow"});
            shownAt.push_back(click);
        }
    }
    EXPECT_EQ(shownAt, (std::vector<int>{5, 6}));
    // The counter goes on after the sixth double click. That is what keeps the window from
    // appearing again.
    EXPECT_EQ(W->EggClicks, 8);
}

TEST_F(EditorWindow, EasterEggButtonHidesItWithResultOk)
{
    // Opened with show() and not as a modal dialog, so control returns here and the test can press
    // the button itself. The dialog is hidden and not destroyed, so its result can still be read.
    QuibWindow->show();
    QuibWindow->Button1->click();
    EXPECT_FALSE(QuibWindow->isVisible());
    EXPECT_EQ(QuibWindow->result(), QDialog::Accepted);
    EXPECT_EQ(QuibWindow->Label1->text().left(5), "Ozzo!");
    EXPECT_EQ(QuibWindow->Button1->text(), "::sigh:: Go _AWAY_ Quib!!!");
}

TEST_F(EditorWindow, ImpureDialogLabelsAndCompareLabels)
{
    // The arrays count from zero and the object names from one: entry 5 is number 6, and entry 13
    // of LS16 is "LS16" followed by 14. The comparison is case-sensitive, so the lower-case "a" in
    // "Latt6" counts too.
    EXPECT_EQ(ImpureDisplay->LAtt[5]->objectName(), "Latt6");
    EXPECT_EQ(ImpureDisplay->LAtt[7]->objectName(), "LAtt8");
    EXPECT_EQ(ImpureDisplay->LS16[13]->objectName(), "LS1614");
    EXPECT_EQ(ImpureDisplay->EAtt[13]->y(), 248);
    EXPECT_EQ(ImpureDisplay->Button1->text(), "Dismiss");
    // Without this flag the title bar offers no close box, which goes with the Escape check at the
    // end of the test.
    EXPECT_FALSE(ImpureDisplay->windowFlags() & Qt::WindowCloseButtonHint);

    // Read from the application's palette, so an unmarked label is compared with the normal text
    // colour of whatever palette is in use.
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    const struct {
        const char* Expected;
        const char* Loaded;
        bool Red;
    } cases[] = {{"a43j", "a43j", false}, {"a43j", "a43a", true}, {"a43j", "A43j", true}, {"a43j", "", true}};
    // Equal texts keep the normal colour and different ones turn the loaded label red. The
    // comparison is case-sensitive, and an empty loaded text counts as different. The expected
    // label keeps its colour in every case.
    for (const auto& c : cases) {
        ImpureDisplay->EAtt[0]->setText(c.Expected);
        ImpureDisplay->LAtt[0]->setText(c.Loaded);
        CompareLabels(ImpureDisplay->EAtt[0], ImpureDisplay->LAtt[0]);
        EXPECT_EQ(LabelColour(ImpureDisplay->LAtt[0]), c.Red ? QColor(255, 0, 0) : windowText) << c.Loaded;
        EXPECT_EQ(LabelColour(ImpureDisplay->EAtt[0]), windowText);
    }
    // Escape does not close it: "Dismiss" is the only way out.
    ImpureDisplay->show();
    QTest::keyClick(ImpureDisplay, Qt::Key_Escape);
    EXPECT_TRUE(ImpureDisplay->isVisible());
    ImpureDisplay->Button1->click();
    EXPECT_FALSE(ImpureDisplay->isVisible());
}

// "Close Editor" before the start-up timer's first tick ends the message loop
// with nothing loaded.
TEST_F(EditorWindow, CloseEditorBeforeTheFirstTickLoadsNothing)
{
    // A complete part set lies in the folders, so a tick would find something to load. The empty
    // tables at the end then mean that no tick came, not that a load failed.
    UseFixtureFolders();
    WritePartSet(AttDir, S16Dir, TKey{});
    W->show();
    W->InitialLoad->SetEnabled(true);
    // The timer starts with an interval of 1000 ms and the click comes after 300, well before the
    // first tick. The click has to be scheduled in advance because exec() below blocks.
    QTimer::singleShot(300, W->CloseButton, [this] { QTest::mouseClick(W->CloseButton, Qt::LeftButton); });
    // Returns when closing the window ends the message loop. If the button stopped doing that, the
    // test would hang here rather than fail.
    QApplication::exec();
    EXPECT_FALSE(W->isVisible());
    // Even a first tick that fails to load enables the pages, as the next test shows, so disabled
    // pages rule out any tick at all.
    EXPECT_FALSE(W->Pages->isEnabled()) << "the first tick came";
    EXPECT_TRUE(W->PlotLock);
    EXPECT_EQ(W->AttManager->LoadedAtt[0], "");
    EXPECT_EQ(W->AttManager->SpriteFiles[0]->Count(), 0);
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(Modals.empty());
}

TEST_F(EditorWindow, FirstTickWithoutFilesFailsAndEnablesThePages)
{
    FirstTick();
    EXPECT_FALSE(W->InitialLoad->Enabled());
    // The pages open although the load failed, so the folders can be corrected on them. PlotLock
    // stays set, and nothing is drawn.
    EXPECT_TRUE(W->Pages->isEnabled());
    EXPECT_TRUE(W->PlotLock);
    EXPECT_EQ(ScreenCursor(), crDefault);
    EXPECT_EQ(W->PoseThumb->Picture().Width(), 0);
}

TEST_F(EditorWindow, ErrorFromTheStartUpTimerIsShownInTheErrorBox)
{
    // The timer's tick goes through the guard like every other event.
    W->InitialLoad->SetInterval(1);
    W->InitialLoad->SetEnabled(true);
    // Waits at most 200 * 10 ms = 2 seconds. qWait() runs the event loop, without which the timer
    // could not fire. The tick switches the timer off, and that ends the wait early.
    for (int i = 0; i < 200 && W->InitialLoad->Enabled(); ++i)
        QTest::qWait(10);
    ASSERT_FALSE(W->InitialLoad->Enabled());
    const std::vector<std::string> shown = TakeMessages();
    // Two boxes come in a fixed order: first the file manager names the file it failed on, then
    // the window reports the failed load as a whole. Each entry is the caption, a bar and the
    // text.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Att File Manager|Failure during load of att files. Body File");
    EXPECT_EQ(shown[1], "Glimmora2 Attachment File Editor|Att Load failed on 3b.");
    EXPECT_TRUE(W->Pages->isEnabled());
}

// Started without the game (its registry entry missing): the two boxes keep
// their texts, and their details and the status line say what happened and what
// to do.
TEST_F(EditorWindow, StartedWithoutTheGameTheLoadSaysWhatToDo)
{
    EXPECT_EQ(W->AttFolder->text(), "");
    FirstTick();
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[0].Text, "Failure during load of att files. Body File");
    EXPECT_EQ(Messages[1].Text, "Att Load failed on 3b.");
    // Taken from the program and not spelled out, so the test holds on each platform whatever the
    // key is called there.
    const std::string key = GameRegistryKeyName();
    for (const TMessageRequest& box : Messages) {
        // Both boxes go through the same checks, so a failure message needs the box's text to tell
        // which of them it was.
        SCOPED_TRACE(box.Text);
        EXPECT_NE(box.Details.find("The game's folders were not found in the registry (" + key + ")"),
                  std::string::npos)
            << box.Details;
        EXPECT_NE(box.Details.find("\"Species Choice\""), std::string::npos) << box.Details;
        EXPECT_NE(box.Details.find("--demo"), std::string::npos) << box.Details;
    }
    EXPECT_EQ(W->StatusLine->text(), "The game's folders are not in the registry: type them on \"Species Choice\" or "
                                     "start with --demo");
}

namespace {

// Where a control draws its caption, in its own coordinates, and the room it has
// for it; empty Text for a control without a caption.
struct TCaptionPlace {
    // Text is where the words fall and Room is where they may fall. The caption fits if Room
    // contains Text.
    QRect Text, Room;
};

// Asks the widget's own style and font for the rectangles, so the result follows the fonts and
// style in use and not fixed numbers. The kinds are tried in turn, and a widget of no listed kind
// gets an empty Text.
TCaptionPlace CaptionPlace(QWidget* w)
{
    QStyle* style = w->style();
    const QFontMetrics fm = w->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QRect room = label->contentsRect();
        if (label->text().isEmpty())
            return {};
        // Wrapped text is broken at the width of the room, so a caption that is too long grows
        // downwards and shows up as too tall rather than too wide.
        if (label->wordWrap())
            return {fm.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text()), room};
        return {style->itemTextRect(fm, room, int(label->alignment()), true, label->text()), room};
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        // The option is filled in by hand because the widget's initStyleOption() is protected. The
        // fields set here are the ones that decide where the title goes.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.textAlignment = group->alignment();
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        // Only the corner comes from the style. The size is measured from the title itself, so a
        // title wider than its group is noticed and not cut to the label's rectangle.
        return {QRect(label.topLeft(), fm.size(Qt::TextSingleLine, group->title())), group->rect()};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // For check boxes and radio buttons the contents leave out the indicator, so the caption
        // is measured beside it. Any other button, tool buttons included, is treated as a push
        // button with a centred caption.
        const QStyle::SubElement contents = qobject_cast<QCheckBox*>(w)      ? QStyle::SE_CheckBoxContents
                                            : qobject_cast<QRadioButton*>(w) ? QStyle::SE_RadioButtonContents
                                                                             : QStyle::SE_PushButtonContents;
        const QRect room = style->subElementRect(contents, &option, button);
        const int align =
            contents == QStyle::SE_PushButtonContents ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
        return {style->itemTextRect(fm, room, align, true, button->text()), room};
    }
    return {};
}

// Controls on which a caption must not run.
bool CoversCaptions(const QWidget* w)
{
    // Plain container widgets are not listed, so a caption that crosses one of them is not
    // reported.
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

// Every caption under root that does not fit its control, or runs under a
// control beside it, as "name: why".
std::vector<std::string> CaptionsThatDoNotFit(QWidget* root)
{
    std::vector<std::string> faults;
    // Finds the widgets at every depth below root, but not root itself.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        const TCaptionPlace place = CaptionPlace(w);
        if (place.Text.isNull())
            continue;
        // A widget without a name is reported under its parent's, for example as Zoom/ "50%". Only
        // group boxes, labels and buttons get this far, because CaptionPlace gives every other
        // widget an empty Text, so the last cast cannot be null.
        const std::string name =
            (w->objectName().isEmpty() ? w->parentWidget()->objectName() + "/" : QString()).toStdString() +
            w->objectName().toStdString() + " \"" +
            (qobject_cast<QGroupBox*>(w) ? qobject_cast<QGroupBox*>(w)->title()
             : qobject_cast<QLabel*>(w)  ? qobject_cast<QLabel*>(w)->text()
                                         : qobject_cast<QAbstractButton*>(w)->text())
                .toStdString() +
            "\"";
        // Touching edges still count as fitting: a text exactly as large as its room is accepted,
        // and one pixel more is a fault.
        if (!place.Room.contains(place.Text))
            faults.push_back(name + ": text " + std::to_string(place.Text.width()) + "x" +
                             std::to_string(place.Text.height()) + " in " + std::to_string(place.Room.width()) + "x" +
                             std::to_string(place.Room.height()));
        // Glyphs laid over the arrow buttons on purpose pass clicks through.
        if (w->testAttribute(Qt::WA_TransparentForMouseEvents) || !w->parentWidget())
            continue;
        // Only the controls stacked above it can hide a caption.
        const QRect text = place.Text.translated(w->pos());
        const QObjectList& siblings = w->parentWidget()->children();
        // Qt keeps child widgets in stacking order, the topmost last, so the search begins just
        // behind w. A caption gets one entry for each control that covers it.
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            // The children may include objects that are not widgets, for which the cast gives
            // null.
            auto* other = qobject_cast<QWidget*>(siblings[i]);
            // isVisibleTo() leaves out controls that were hidden themselves, but does not depend
            // on whether the parent is on the screen.
            if (other && other->isVisibleTo(w->parentWidget()) && CoversCaptions(other) &&
                !other->testAttribute(Qt::WA_TransparentForMouseEvents) && other->geometry().intersects(text))
                faults.push_back(name + ": runs under " + other->objectName().toStdString());
        }
    }
    return faults;
}

} // namespace

// Regression: with the machine's own fonts the easter egg's text lost its last
// words and the colon of "Part to be acted on:" ran under the drop-down. Every
// caption of the four pages and both dialogs fits the rectangle its control was
// given, in the stand-in fonts that scripts/install-deps.sh installs.
TEST_F(EditorWindow, EveryCaptionFitsItsControl)
{
    // QFontInfo names the font really used, where QFont would repeat the one asked for. If another
    // font were substituted, the measurements below would say nothing, so this is checked first.
    EXPECT_EQ(QFontInfo(W->font()).family(), "Liberation Sans Narrow");
    EXPECT_EQ(QFontInfo(W->Label1->font()).family(), "Comic Neue");
    W->Pages->setEnabled(true);
    W->show();
    std::vector<std::string> faults;
    // The check boxes at the widths they were designed with: a caption that needs
    // the box widened for the stand-in font does not fit.
    const std::vector<std::pair<QWidget*, int>> designedWidths = {{W->Awake, 97}, {W->Hilite, 169}, {W->SpotLite, 177}};
    for (const auto& [box, width] : designedWidths) {
        const TCaptionPlace place = CaptionPlace(box);
        // Moves the right edge of the room to where it would be at the designed width. A box
        // designed 169 wide and now 180 loses 169 - 180 = -11 pixels of room.
        const QRect room = place.Room.adjusted(0, 0, width - box->width(), 0);
        if (!room.contains(place.Text))
            faults.push_back(box->objectName().toStdString() + ": text " + std::to_string(place.Text.width()) +
                             " wide in a box designed " + std::to_string(width) + " wide");
    }
    // "Close Editor" sits on the window, outside the pages.
    {
        const TCaptionPlace place = CaptionPlace(W->CloseButton);
        if (!place.Room.contains(place.Text))
            faults.push_back("CloseButton: text " + std::to_string(place.Text.width()) + " in " +
                             std::to_string(place.Room.width()));
    }
    for (int page = 0; page < W->Pages->count(); ++page) {
        // Each page is brought to the front and its pending events handled before measuring, so
        // that its controls have their final geometry.
        W->Pages->setCurrentIndex(page);
        QApplication::processEvents();
        const std::vector<std::string> found = CaptionsThatDoNotFit(W->Pages->widget(page));
        faults.insert(faults.end(), found.begin(), found.end());
    }
    // The key labels hold four characters: the widest variant letter stands in
    // for any.
    for (int n = 0; n < PartCount; ++n)
        for (QLabel* label :
             {ImpureDisplay->EAtt[n], ImpureDisplay->LAtt[n], ImpureDisplay->ES16[n], ImpureDisplay->LS16[n]})
            label->setText(QString(QChar(PartLetter(n))) + "76w");
    // The two dialogs are of different classes, and the list in braces needs a single element
    // type, hence the casts to QDialog.
    for (QDialog* dialog : {static_cast<QDialog*>(ImpureDisplay), static_cast<QDialog*>(QuibWindow)}) {
        dialog->show();
        QApplication::processEvents();
        const std::vector<std::string> found = CaptionsThatDoNotFit(dialog);
        faults.insert(faults.end(), found.begin(), found.end());
        dialog->hide();
    }
    // All misfits are gathered and compared at the end, so one failing run lists every caption to
    // correct and not just the first.
    EXPECT_EQ(faults, std::vector<std::string>{});
}
