/*
 * Writes small synthetic creature files and runs the real editor window on them. WritePartSet
 * gives each part of a key an .att text file and an .s16 sprite file, with points and colours
 * computed from part and slot so that tests can predict them. SetUp redirects the settings,
 * installs callbacks that record and answer dialogs, and then builds the forms. It also stops the
 * start-up timer, so the load waits for a call of FirstTick, by which time folder boxes and files
 * must be ready.
 */
#include "tests/EditorFixture.h"

#include "sprites/S16Writer.h"

#include <QDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <filesystem>
#include <fstream>

TAttPoint TSetPoints::Body(int slot, int k) const
{
    // head, left leg, right leg, left arm, right arm, tail
    static const TAttPoint base[BodyPointCount] = {{5, 0}, {2, 7}, {7, 7}, {1, 3}, {8, 3}, {0, 4}};
    // Odd slots lie one pixel further right: with Shift 0, k = 1 gives (2, 7) in slot 2 and (3, 7)
    // in slot 3.
    return {base[k].X + Shift + slot % 2, base[k].Y + Shift};
}

TAttPoint TSetPoints::Root(int part, int slot) const
{
    // Shift moves only x here and in Next, while Body adds it to both coordinates.
    return {2 + Shift, (part == Head ? 5 : 0) + slot % 3};
}

TAttPoint TSetPoints::Next(int part, int slot) const
{
    return {1 + Shift + part % 2, 5 - slot % 2};
}

// 0x0841 is one step of red and blue and two of green in 5-6-5. For the 14 parts the product ends
// at 15 x 0x0841 = 0x7BCF, below bit 15, so setting that bit cannot make two colours equal; part 0
// gives 0x9082.
std::uint16_t PartColour(int part)
{
    // Distinct, bright and never black.
    return static_cast<std::uint16_t>(0x0841 * (part + 2) | 0x8000);
}

void WriteAttFile(const std::string& attFolder, int part, const TKey& key, const TSetPoints& points)
{
    // Binary mode keeps the line ends below as written; text mode on Windows would add a second
    // carriage return. The folder must end in a separator, because the name is appended directly.
    std::ofstream out(attFolder + key.Of(part) + ".att", std::ios::binary);
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        std::string line;
        if (part == Body) {
            for (int k = 0; k < BodyPointCount; ++k) {
                const TAttPoint p = points.Body(slot, k);
                line += std::to_string(p.X) + " " + std::to_string(p.Y) + " ";
            }
        } else {
            const TAttPoint r = points.Root(part, slot), n = points.Next(part, slot);
            line =
                std::to_string(r.X) + " " + std::to_string(r.Y) + " " + std::to_string(n.X) + " " + std::to_string(n.Y);
        }
        out << line << "\r\n";
    }
}

void WriteS16File(const std::string& s16Folder, int part, const TKey& key)
{
    const bool body = part == Body;
    // The head holds twenty sprites for each of the six emotions.
    const int count = SpriteCount(part);
    std::vector<TS16SpriteLayout> sprites;
    for (int i = 0; i < count; ++i)
        sprites.push_back(FlatSprite(body ? BodyWidth : LimbWidth, body ? BodyHeight : LimbHeight, PartColour(part)));
    WriteS16(s16Folder + key.Of(part) + ".s16", TS16FileLayout(1, sprites));
}

void WritePartSet(const std::string& attFolder, const std::string& s16Folder, const TKey& key, const TSetPoints& points)
{
    for (int part = 0; part < PartCount; ++part) {
        WriteAttFile(attFolder, part, key, points);
        WriteS16File(s16Folder, part, key);
    }
}

void EditorTest::SetUp()
{
    // Must come before the forms exist: a new path does not reach QSettings objects already
    // created.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QString::fromStdString(Registry.Path()));
    AttDir = Files.Path() + "att/";
    S16Dir = Files.Path() + "s16/";
    std::filesystem::create_directories(AttDir);
    std::filesystem::create_directories(S16Dir);

    TDialogResponder responder;
    responder.Message = [this](const TMessageRequest& request) {
        Messages.push_back(request);
        // Without a queued answer a yes/no box gets Yes and any other box OK.
        if (Answers.empty())
            return request.Buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
        const TModalResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    };
    responder.SaveFile = [this](const TSaveDialogRequest&) {
        ++SaveDialogs;
        return SaveAnswer;
    };
    responder.OpenFile = [this](const TOpenDialogRequest& request) {
        ++OpenDialogs;
        OpenStartedIn = request.InitialDir;
        return OpenAnswer;
    };
    // The dialog is not run: OnModal may work on it, and the caller then gets mrOk.
    responder.ShowModal = [this](QDialog& dialog) {
        Modals.push_back(dialog.objectName().toStdString());
        if (OnModal)
            OnModal(dialog);
        return mrOk;
    };
    responder.CursorChanged = [this](TCursor cursor) {
        Cursors.push_back(cursor);
        if (OnCursor)
            OnCursor(cursor);
    };
    // Set before the forms are built, so that a dialog raised during their construction is
    // answered too.
    SetDialogResponder(responder);

    FForms = std::make_unique<TEditorForms>();
    W = &FForms->Main();
    ImpureDisplay = &FForms->Impure();
    QuibWindow = &FForms->Quib();
    // The tests deliver the first tick themselves.
    InitialLoadWasEnabled = W->InitialLoad->Enabled();
    InitialLoadInterval = W->InitialLoad->Interval();
    W->InitialLoad->SetEnabled(false);
}

void EditorTest::TearDown()
{
    OnCursor = nullptr; // it may refer to the test's own locals
    OnModal = nullptr;
    // The forms go while the responder still stands; the responder goes last, but before the
    // fixture, whose address its callbacks hold.
    FForms.reset();
    SetScreenCursor(crDefault);
    SetDialogResponder(std::nullopt);
}

void EditorTest::UseFixtureFolders()
{
    W->AttFolder->setText(QString::fromStdString(AttDir));
    W->S16Folder->setText(QString::fromStdString(S16Dir));
}

void EditorTest::StartOnEditorPage()
{
    UseFixtureFolders();
    WritePartSet(AttDir, S16Dir, TKey{});
    FirstTick();
    W->Pages->setCurrentWidget(W->EditorPage);
}

void EditorTest::ShowLoaded(QWidget* page)
{
    W->show();
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
    FirstTick();
    W->Pages->setCurrentWidget(page);
    W->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W));
}

void EditorTest::FirstTick()
{
    RunGuarded([&] { W->InitialLoadTimer(W->InitialLoad); });
}

std::vector<std::string> EditorTest::TakeMessages()
{
    std::vector<std::string> out;
    for (const TMessageRequest& m : Messages)
        out.push_back(m.Caption + "|" + m.Text);
    Messages.clear();
    return out;
}

std::string EditorTest::KindOf(const TMessageRequest& request)
{
    // Types not named here read as information. A confirmation with Yes and No that defaults to No
    // gives "question YesNo No".
    const char* icon = request.Type == TMsgDlgType::mtWarning        ? "warning"
                       : request.Type == TMsgDlgType::mtError        ? "error"
                       : request.Type == TMsgDlgType::mtConfirmation ? "question"
                                                                     : "information";
    const char* buttons = request.Buttons == TMsgDlgButtons::mbYesNo ? "YesNo" : "OK";
    const char* standard = request.DefaultButton == mrYes ? "Yes" : request.DefaultButton == mrNo ? "No" : "OK";
    return std::string(icon) + " " + buttons + " " + standard;
}

void DoubleClickAt(QWidget* widget, QPoint point)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
}
