#include "qtplatform/Controls.h"
#include "qtplatform/DialogService.h"
#include "qtplatform/Registry.h"

#include "tests/support/TempDir.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Records every message box and answers OK.
struct TMessageRecorder {
    std::vector<TMessageRequest> Shown;
    TMessageRecorder()
    {
        TDialogResponder responder;
        responder.Message = [this](const TMessageRequest& request) {
            Shown.push_back(request);
            return mrOk;
        };
        SetDialogResponder(responder);
    }
    ~TMessageRecorder() { SetDialogResponder(std::nullopt); }
};

} // namespace

TEST(ControlEvents, RadioGroupClicksOnUserClickAndOnChangedValueFromCode)
{
    TRadioGroup group(nullptr, "Zoom Level", {"50%", "100%", "150%"}, 2);
    group.resize(200, 100);
    group.show();
    int clicks = 0;
    group.OnClick = [&] { ++clicks; };

    group.SetItemIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(group.Button(1)->isChecked());
    group.SetItemIndex(1); // same value: nothing
    EXPECT_EQ(clicks, 1);

    QTest::mouseClick(group.Button(2), Qt::LeftButton);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(clicks, 2);
    QTest::mouseClick(group.Button(2), Qt::LeftButton); // already chosen
    EXPECT_EQ(clicks, 2);

    group.SetItemIndex(-1);
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(group.Button(2)->isChecked());
}

TEST(ControlEvents, RadioGroupHandlerMaySetTheGroupAgain)
{
    // A handler that corrects the choice runs again for the corrected value.
    TRadioGroup group(nullptr, "PointSelector", {"a", "b", "c"});
    std::vector<int> seen;
    group.OnClick = [&] {
        seen.push_back(group.ItemIndex());
        if (group.ItemIndex() == 0)
            group.SetItemIndex(2);
    };
    group.SetItemIndex(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_TRUE(group.Button(2)->isChecked());
}

TEST(ControlEvents, CheckBoxClicksOnUserToggleAndOnChangedValueFromCode)
{
    TCheckBox box(nullptr, "Awake?");
    box.show();
    int clicks = 0;
    box.OnClick = [&] { ++clicks; };
    box.SetChecked(true);
    EXPECT_EQ(clicks, 1);
    box.SetChecked(true);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 2);
}

TEST(ControlEvents, DropDownListChangesOnUserChoiceOnly)
{
    TComboBox combo(nullptr, {"Normal", "Very Happy", "Sad"});
    combo.show();
    int changes = 0;
    combo.OnChange = [&] { ++changes; };
    combo.SetItemIndex(2);
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(combo.isEditable());

    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
}

TEST(ControlEvents, CheckListRaisesOnUserToggleOnly)
{
    TCheckListBox list(nullptr, {"Head", "Body"});
    list.resize(150, 100);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    int checks = 0;
    list.OnClickCheck = [&] { ++checks; };
    list.SetChecked(1, true);
    EXPECT_TRUE(list.Checked(1));
    EXPECT_EQ(checks, 0);

    // The user clicks the check box of the first item.
    const QRect rect = list.visualItemRect(list.item(0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
    EXPECT_TRUE(list.Checked(0));
    EXPECT_EQ(checks, 1);
}

TEST(HandlerGuard, ErrorFromUserEventIsShownAndCodeChangeLetsItPass)
{
    TMessageRecorder recorder;
    TRadioGroup group(nullptr, "Facing...", {"a", "b"});
    group.show();
    group.OnClick = [] { throw Exception("Directions are between zero and three"); };

    QTest::mouseClick(group.Button(1), Qt::LeftButton);
    ASSERT_EQ(recorder.Shown.size(), 1u);
    EXPECT_EQ(recorder.Shown[0].Text, "Directions are between zero and three.");
    EXPECT_EQ(recorder.Shown[0].Caption, "Glimmora2 Attachment File Editor");
    EXPECT_EQ(recorder.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(recorder.Shown[0].Buttons, TMsgDlgButtons::mbOK);

    // A change made by a handler's own code passes the error on to that handler.
    EXPECT_THROW(group.SetItemIndex(0), Exception);
    EXPECT_EQ(recorder.Shown.size(), 1u);

    // The control goes on working.
    group.OnClick = nullptr;
    QTest::mouseClick(group.Button(1), Qt::LeftButton);
    EXPECT_EQ(group.ItemIndex(), 1);
}

TEST(HandlerGuard, FullStopRule)
{
    const struct {
        const char* Message;
        const char* Shown;
    } cases[] = {
        {"List Index Out of Bounds", "List Index Out of Bounds."},
        {"Att Load failed on 3b", "Att Load failed on 3b."},
        {"Already a sentence.", "Already a sentence."},
        {"Ends in a bracket)", "Ends in a bracket)"}, // ')' sorts before '.'
        {"Ends in a slash/", "Ends in a slash/."},    // '/' sorts after '.'
        {"Two!!!", "Two!!!"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorBoxText(c.Message), c.Shown) << c.Message;
}

TEST(HandlerGuard, GuardedWrapperCatchesStandardExceptions)
{
    TMessageRecorder recorder;
    auto handler = Guarded([](int v) {
        if (v > 0)
            throw std::runtime_error("Bad value");
    });
    handler(0);
    EXPECT_TRUE(recorder.Shown.empty());
    handler(1);
    ASSERT_EQ(recorder.Shown.size(), 1u);
    EXPECT_EQ(recorder.Shown[0].Text, "Bad value.");
}

TEST(DialogService, SeamAnswersAndUnexpectedDialogsFail)
{
    std::vector<std::string> asked;
    TDialogResponder responder;
    responder.Message = [&](const TMessageRequest& r) {
        asked.push_back(r.Caption);
        return mrNo;
    };
    responder.SaveFile = [](const TSaveDialogRequest& r) { return std::optional<std::string>("x." + r.DefaultExt); };
    SetDialogResponder(responder);
    EXPECT_EQ(MessageDlg({"Sure?", "Caption", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo, mrYes}), mrNo);
    EXPECT_EQ(asked, std::vector<std::string>{"Caption"});
    EXPECT_EQ(ExecuteSaveDialog({"bmp", "Bitmap Images (*.bmp)|*.bmp"}), std::optional<std::string>("x.bmp"));
    QDialog dialog;
    EXPECT_THROW(ShowModal(dialog), Exception);
    SetDialogResponder(std::nullopt);
}

namespace {

// Answers the message boxes Qt itself opens, in the order they are expected, and
// closes any box nobody expected with a failure, so that no test can sit waiting
// for an answer. It looks every few milliseconds for as long as it lives.
class TQtBoxAnswerer {
  public:
    TQtBoxAnswerer()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Look(); });
        FTimer.start(5);
    }

    // The next box gets this answer; its text is kept for Asked().
    void Expect(QMessageBox::StandardButton answer) { FAnswers.push_back(answer); }

    const std::vector<QString>& Asked() const { return FAsked; }
    bool Waiting() const { return !FAnswers.empty(); }

  private:
    void Look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        FAsked.push_back(box->text());
        if (FAnswers.empty()) {
            ADD_FAILURE() << "unexpected message box: " << box->text().toStdString();
            box->reject();
            return;
        }
        const QMessageBox::StandardButton answer = FAnswers.front();
        FAnswers.erase(FAnswers.begin());
        box->button(answer)->click();
    }

    QTimer FTimer;
    std::vector<QMessageBox::StandardButton> FAnswers;
    std::vector<QString> FAsked;
};

// A new dialog on the folder, shown, once its list holds every file of the
// folder. The list is read by a thread of its own; a name typed before it has
// caught up can be replaced by a file it selects late, which is how a question
// nobody expected used to open.
std::unique_ptr<QFileDialog> ShowSaveDialogOn(const TSaveDialogRequest& request, const QString& folder)
{
    std::unique_ptr<QFileDialog> dialog = CreateSaveDialog(request);
    dialog->setDirectory(folder);
    dialog->show();
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    auto* model = dialog->findChild<QFileSystemModel*>();
    EXPECT_NE(model, nullptr);
    if (model == nullptr)
        return dialog;
    const bool listed = QTest::qWaitFor(
        [&] {
            const QModelIndex folderIndex = model->index(folder);
            return std::all_of(files.begin(), files.end(), [&](const QString& file) {
                const QModelIndex index = model->index(folder + file);
                return index.isValid() && index.parent() == folderIndex;
            });
        },
        10000);
    EXPECT_TRUE(listed) << "the dialog's list never showed the folder's files";
    return dialog;
}

} // namespace

// The real boxes behind the seam: icon, buttons and default button, the line
// under the text and the details behind "Show Details...".
TEST(DialogService, MessageBoxesShowTheirKind)
{
    struct TCase {
        TMessageRequest Request;
        QMessageBox::Icon Icon;
        QMessageBox::StandardButtons Buttons;
        QMessageBox::StandardButton Default;
    };
    const TCase cases[] = {
        {{"w", "c", TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK, mrOk},
         QMessageBox::Warning,
         QMessageBox::Ok,
         QMessageBox::Ok},
        {{"q", "c", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo, mrYes},
         QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes},
        {{"e", "c", TMsgDlgType::mtError, TMsgDlgButtons::mbOK, mrOk},
         QMessageBox::Critical,
         QMessageBox::Ok,
         QMessageBox::Ok},
        {{"f", "c", TMsgDlgType::mtError, TMsgDlgButtons::mbOK, mrOk, "The folder: /x/",
          "/x/b43j.att, line 3: why\nmore"},
         QMessageBox::Critical,
         QMessageBox::Ok,
         QMessageBox::Ok},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Request.Text);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->windowTitle(), "c");
            EXPECT_EQ(box->icon(), c.Icon);
            EXPECT_EQ(box->standardButtons(), c.Buttons);
            EXPECT_EQ(box->standardButton(box->defaultButton()), c.Default);
            EXPECT_EQ(box->informativeText().toStdString(), c.Request.Informative);
            EXPECT_EQ(box->detailedText().toStdString(), c.Request.Details);
            box->defaultButton()->click();
        });
        EXPECT_EQ(MessageDlg(c.Request), c.Request.DefaultButton);
        EXPECT_TRUE(seen);
    }
}

// The real dialog, not the seam: what the editor's "Save Image" asks for. Each
// step opens a new dialog, as the editor does each time it asks.
TEST(SaveDialog, AsksBeforeOverwritingAndRefusesAFolderThatDoesNotExist)
{
    TTempDir dir;
    // The dialog names files with '/' whatever the platform's separator.
    const QString folder = QDir::fromNativeSeparators(QString::fromStdString(dir.Path()));
    const TSaveDialogRequest request{"bmp", "Bitmap Images (*.bmp)|*.bmp", true, true, true};
    {
        const std::unique_ptr<QFileDialog> dialog = CreateSaveDialog(request);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(dialog->defaultSuffix(), "bmp");
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Bitmap Images (*.bmp)"});
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    }

    TQtBoxAnswerer qtBoxes;
    auto typeAndAccept = [](QFileDialog& dialog, const QString& text) {
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->setText(text);
        QTest::keyClick(name, Qt::Key_Return);
    };

    // A folder that does not exist: the dialog says so itself and stays open.
    TMessageRecorder recorder;
    {
        const std::unique_ptr<QFileDialog> dialog = ShowSaveDialogOn(request, folder);
        typeAndAccept(*dialog, "missing/creature");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        ASSERT_EQ(recorder.Shown.size(), 1u);
        EXPECT_NE(recorder.Shown[0].Text.find("missing"), std::string::npos) << recorder.Shown[0].Text;
        EXPECT_EQ(recorder.Shown[0].Type, TMsgDlgType::mtWarning);
    }

    // A file that exists: asked first; No keeps the dialog open, Yes takes it.
    WriteFileBytes(dir.File("old.bmp"), "x");
    {
        const std::unique_ptr<QFileDialog> dialog = ShowSaveDialogOn(request, folder);
        qtBoxes.Expect(QMessageBox::No);
        typeAndAccept(*dialog, "old.bmp");
        EXPECT_FALSE(qtBoxes.Waiting());
        ASSERT_EQ(qtBoxes.Asked().size(), 1u);
        EXPECT_NE(qtBoxes.Asked()[0].indexOf("old.bmp"), -1) << qtBoxes.Asked()[0].toStdString();
        EXPECT_TRUE(dialog->isVisible());
        qtBoxes.Expect(QMessageBox::Yes);
        typeAndAccept(*dialog, "old.bmp");
        EXPECT_FALSE(qtBoxes.Waiting());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->selectedFiles(), QStringList{folder + "old.bmp"});
    }

    // A new name in a folder that exists needs no question and gets the extension.
    {
        const std::unique_ptr<QFileDialog> dialog = ShowSaveDialogOn(request, folder);
        typeAndAccept(*dialog, "creature");
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->selectedFiles(), QStringList{folder + "creature.bmp"});
    }
    EXPECT_EQ(qtBoxes.Asked().size(), 2u);
    EXPECT_EQ(recorder.Shown.size(), 1u);
}

TEST(DialogService, RealSaveDiscardCancelBoxAnswersByButton)
{
    // Each button of the real box, pressed by the user, and the default on Enter.
    const std::pair<QMessageBox::StandardButton, TModalResult> rows[] = {
        {QMessageBox::Save, mrYes}, {QMessageBox::Discard, mrNo}, {QMessageBox::Cancel, mrCancel}};
    for (const auto& [button, expected] : rows) {
        QString shownDefault;
        QTimer::singleShot(0, [&, button = button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Caption");
            shownDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            box->button(button)->click();
        });
        EXPECT_EQ(
            MessageDlg({"Changed.", "Caption", TMsgDlgType::mtWarning, TMsgDlgButtons::mbSaveDiscardCancel, mrYes}),
            expected);
        EXPECT_EQ(shownDefault.remove('&'), "Save");
    }
}

TEST(DialogService, ScreenCursorMapsToQtCursors)
{
    std::vector<TCursor> seen;
    TDialogResponder responder;
    responder.CursorChanged = [&](TCursor c) { seen.push_back(c); };
    SetDialogResponder(responder);
    SetScreenCursor(crAppStart);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    SetScreenCursor(crHourGlass);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(ScreenCursor(), crHourGlass);
    SetScreenCursor(crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(seen, (std::vector<TCursor>{crAppStart, crHourGlass, crDefault}));
    SetDialogResponder(std::nullopt);
}

namespace {

TBitmap Checker(TPixelFormat format)
{
    TBitmap bitmap(3, 2, format);
    const std::uint32_t colours[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0xFFFFFF, 0x000000, 0xFF00FF}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            bitmap.SetPixel(x, y, colours[y][x]);
    return bitmap;
}

} // namespace

TEST(Picture, ShowsItsBitmapPixelForPixelAndSizesItself)
{
    for (TPixelFormat format : {TPixelFormat::pf16bit, TPixelFormat::pf24bit}) {
        TImage image(nullptr);
        image.Picture().Assign(Checker(format));
        image.Changed();
        EXPECT_EQ(image.size(), QSize(3, 2));
        image.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
        const QImage grabbed = image.grab().toImage();
        ASSERT_EQ(grabbed.size(), QSize(3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const QRgb c = grabbed.pixel(x, y);
                const std::uint32_t expected = image.Picture().GetPixel(x, y);
                EXPECT_EQ(static_cast<std::uint32_t>(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16), expected)
                    << "pixel " << x << "," << y;
            }
    }
}

TEST(Picture, ReportsPressThenDoubleClickThenSecondPress)
{
    TImage image(nullptr);
    image.Picture().SetSize(40, 40);
    image.Changed();
    image.show();
    std::vector<std::string> events;
    image.OnMouseDown = [&](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        events.push_back("down " + std::to_string(button == Qt::RightButton) + " " + std::to_string(x) + "," +
                         std::to_string(y));
    };
    image.OnDblClick = [&] { events.push_back("dblclick"); };
    QTest::mouseDClick(&image, Qt::LeftButton, {}, QPoint(21, 33));
    QTest::mousePress(&image, Qt::RightButton, {}, QPoint(3, 4));
    EXPECT_EQ(events, (std::vector<std::string>{"dblclick", "down 0 21,33", "down 1 3,4"}));

    // Double clicks come from the left button only: another button's second
    // click is a press like its first.
    events.clear();
    QTest::mouseDClick(&image, Qt::RightButton, {}, QPoint(5, 6));
    QTest::mouseDClick(&image, Qt::MiddleButton, {}, QPoint(7, 8));
    EXPECT_EQ(events, (std::vector<std::string>{"down 1 5,6", "down 0 7,8"}));
}

TEST(Timer, TicksAlsoInsideAModalLoopAndStopsWhenDisabled)
{
    QDialog dialog;
    TTimer timer(nullptr, 10, true);
    int ticks = 0;
    timer.OnTimer = [&] {
        if (++ticks == 3)
            dialog.accept();
    };
    dialog.exec(); // a real modal loop, closed by the third tick
    EXPECT_EQ(ticks, 3);
    timer.SetEnabled(false);
    QTest::qWait(50);
    EXPECT_EQ(ticks, 3);
}

// The settings files that stand in for the registry, written by hand as a user
// would.
class Registry : public ::testing::Test {
  protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QString::fromStdString(Dir.Path()));
        std::filesystem::create_directory(Dir.File("Vortigen Technology"));
    }
    // The game's own file.
    void WriteGameFile(const std::string& text)
    {
        WriteFileBytes(Dir.File("Vortigen Technology/Glimmora 2.conf"), text);
    }
    TTempDir Dir;
};

// Elsewhere than on Windows the settings file stands in for the game's key; on
// Windows the key is read from the registry itself.
#ifndef Q_OS_WIN
TEST_F(Registry, ReadsTheFolderValuesAndGivesEmptyForMissingOnes)
{
    EXPECT_EQ(ReadGameRegistryString(BodyDataDirectoryValue), ""); // no key at all
    WriteGameFile("[1.0]\nBody Data Directory=/games/g2/Body Data/\n");
    EXPECT_EQ(ReadGameRegistryString(BodyDataDirectoryValue), "/games/g2/Body Data/");
    EXPECT_EQ(ReadGameRegistryString(ImagesDirectoryValue), ""); // key without the value
}

// Regression: a comma split the text into a list that came back joined with an
// added space, and quotes were taken away.
TEST_F(Registry, TextsAreTakenAsTheyStand)
{
    WriteGameFile("[General]\r\nImages Directory=/elsewhere/\r\n"
                  "[1.0]\r\nBody Data Directory = /games/g2/att,v2/\r\n"
                  "Images%20Directory=\"C:\\Games\\G2\\Images\\\", old\r\n");
    EXPECT_EQ(ReadGameRegistryString(BodyDataDirectoryValue), "/games/g2/att,v2/");
    EXPECT_EQ(ReadGameRegistryString(ImagesDirectoryValue), "\"C:\\Games\\G2\\Images\\\", old");
}

// Regression: a value only in the organisation-wide file was used.
TEST_F(Registry, OnlyTheGamesOwnKeyIsRead)
{
    WriteFileBytes(Dir.File("Vortigen Technology.conf"), "[1.0]\nBody Data Directory=/organisation/\n");
    EXPECT_EQ(ReadGameRegistryString(BodyDataDirectoryValue), "");
    WriteGameFile("[1.0]\nImages Directory=/games/g2/Images/\n");
    EXPECT_EQ(ReadGameRegistryString(BodyDataDirectoryValue), "");
    EXPECT_EQ(ReadGameRegistryString(ImagesDirectoryValue), "/games/g2/Images/");
}
#endif

// The order of the registry's views, here with two files in their place: the
// first view that has the key gives the values, even a missing one.
TEST_F(Registry, TheFirstViewWithTheKeyGivesTheValues)
{
    const std::vector<TRegistryView> views = {SettingsFileView(QString::fromStdString(Dir.File("32.conf"))),
                                              SettingsFileView(QString::fromStdString(Dir.File("64.conf")))};
    WriteFileBytes(Dir.File("64.conf"), "[1.0]\nBody Data Directory=/64/att/\nImages Directory=/64/s16/\n");
    EXPECT_EQ(ReadGameRegistryString(views, BodyDataDirectoryValue), "/64/att/"); // no 32-bit file
    WriteFileBytes(Dir.File("32.conf"), "[0.9]\nBody Data Directory=/32/old/\n");
    EXPECT_EQ(ReadGameRegistryString(views, BodyDataDirectoryValue), "/64/att/"); // no key in it
    WriteFileBytes(Dir.File("32.conf"), "[1.0]\nBody Data Directory=/32/att/\n");
    EXPECT_EQ(ReadGameRegistryString(views, BodyDataDirectoryValue), "/32/att/");
    EXPECT_EQ(ReadGameRegistryString(views, ImagesDirectoryValue), ""); // the key decides, not the value
}
