/*
 * Puts the program's questions to the user and turns Qt's or Windows' answers into the header's
 * own result types. Message boxes, file dialogs, item choices and modal forms follow one path:
 * count themselves as open, let an installed responder answer in place of a real window, otherwise
 * run the window and translate its result. The responder, the open count and the current cursor
 * are state shared by the whole process, held without locks, so calls belong on the GUI thread.
 * The cursor functions stand apart: they tell the responder and still change the real cursor.
 */
#include "qtplatform/DialogService.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <commdlg.h>
#endif

namespace {

std::optional<TDialogResponder> Responder;
// The cursor last set through SetScreenCursor, which compares against it to decide whether to
// push, replace or remove Qt's override cursor.
TCursor CurrentCursor = crDefault;
// How many of the service's boxes and dialogs are open now, one inside another.
int OpenDialogs = 0;

// Counts a box or dialog as open for its lifetime, test answers included.
struct TOpenDialog {
    TOpenDialog() { ++OpenDialogs; }
    ~TOpenDialog() { --OpenDialogs; }
    // A copy would count down a second time without having counted up, so copying is ruled out.
    TOpenDialog(const TOpenDialog&) = delete;
    TOpenDialog& operator=(const TOpenDialog&) = delete;
};

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtInformation: break;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButtons ButtonsOf(TMsgDlgButtons buttons)
{
    switch (buttons) {
    case TMsgDlgButtons::mbYesNo: return QMessageBox::Yes | QMessageBox::No;
    case TMsgDlgButtons::mbSaveDiscardCancel: return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    case TMsgDlgButtons::mbOK: break;
    }
    return QMessageBox::Ok;
}

// The reverse of ResultOf, which needs the button set because one result stands for different
// buttons: mrYes is Save in a mbSaveDiscardCancel box but Yes in a mbYesNo one.
QMessageBox::StandardButton ButtonOf(TMsgDlgButtons buttons, TModalResult result)
{
    // Anything but mrYes and mrNo falls to Cancel, so a request that leaves its default button at
    // mrOk gets the harmless choice here.
    if (buttons == TMsgDlgButtons::mbSaveDiscardCancel)
        return result == mrYes ? QMessageBox::Save : result == mrNo ? QMessageBox::Discard : QMessageBox::Cancel;
    switch (result) {
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    case mrCancel: return QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

TModalResult ResultOf(int button)
{
    switch (button) {
    case QMessageBox::Yes:
    case QMessageBox::Save: return mrYes;
    case QMessageBox::No:
    case QMessageBox::Discard: return mrNo;
    case QMessageBox::Ok: return mrOk;
    default: return mrCancel;
    }
}

// Expects a cursor other than crDefault, which would come out as the busy shape; SetScreenCursor
// deals with crDefault before calling this.
Qt::CursorShape ShapeOf(TCursor cursor)
{
    return cursor == crHourGlass ? Qt::WaitCursor : Qt::BusyCursor;
}

#ifdef Q_OS_WIN
// The system's own save dialog, which Windows users know. Its flags keep the
// request's rules: a name in a folder that does not exist is refused and the
// dialog stays open, an existing file is asked about before it is overwritten.
std::optional<std::string> ExecuteSystemSaveDialog(const TSaveDialogRequest& request)
{
    // "Description|pattern" becomes the pairs of strings the dialog takes, each
    // ended by a null character, and a null character after the last pair.
    std::wstring filter = QString::fromStdString(request.Filter).toStdWString();
    for (wchar_t& c : filter)
        if (c == L'|')
            c = L'\0';
    // The first null ends the last pattern, the second the whole list: "Data|*.dat" ends up as
    // Data, null, *.dat, null, null.
    filter.append(2, L'\0');
    const std::wstring extension = QString::fromStdString(request.DefaultExt).toStdWString();
    // The buffer goes both ways: the dialog reads it as the name to start with, so the zeros mean
    // none, and writes the chosen path back into it. It must outlive the call, as must filter and
    // extension, since the structure holds bare pointers to them.
    std::wstring file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    const QWidget* owner = QApplication::activeWindow();
    dialog.hwndOwner = owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR |
                   (request.OverwritePrompt ? OFN_OVERWRITEPROMPT : 0) | (request.HideReadOnly ? OFN_HIDEREADONLY : 0) |
                   (request.PathMustExist ? OFN_PATHMUSTEXIST : 0);
    // Zero means a cancel or a failure of the dialog; both are reported as no file chosen.
    if (!::GetSaveFileNameW(&dialog))
        return std::nullopt;
    // Reads up to the first null only; converting the whole string would carry its padding into
    // the name.
    return QString::fromWCharArray(file.c_str()).toStdString();
}
#endif

// A save dialog that can refuse a name whose folder does not exist: Qt's own,
// where the system's is not used (on Linux, and on Windows without its screen).
class TSaveFileDialog : public QFileDialog {
  public:
    TSaveFileDialog(QWidget* parent, bool pathMustExist) : QFileDialog(parent), FPathMustExist(pathMustExist)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setOption(QFileDialog::ReadOnly, false);
    }

    // Qt calls this when the user confirms. Returning without calling the base method is what
    // keeps the dialog open.
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (FPathMustExist && !files.isEmpty()) {
            const QFileInfo file(files.first());
            const QFileInfo folder(file.absolutePath());
            // A name that is itself a folder is let through, because QFileDialog then enters that
            // folder instead of closing.
            if (!file.isDir() && !folder.isDir()) {
                const std::string text = "The folder " + QDir::toNativeSeparators(folder.filePath()).toStdString() +
                                         " does not exist.\nCheck the folder name and try again.";
                // This runs inside Qt's event loop, which no exception may cross, and MessageDlg
                // raises when a responder has no Message function.
                RunGuarded([&] { MessageDlg({text, windowTitle().toStdString(), TMsgDlgType::mtWarning}); });
                return;
            }
        }
        QFileDialog::accept();
    }

  private:
    bool FPathMustExist;
};

} // namespace

void SetDialogResponder(std::optional<TDialogResponder> responder)
{
    Responder = std::move(responder);
}

TModalResult MessageDlg(const TMessageRequest& request)
{
    // Constructed before the responder is asked, so DialogOpen() is true during its answer too,
    // and the destructor restores the count even when an exception leaves.
    const TOpenDialog open;
    if (Responder) {
        if (!Responder->Message)
            throw Exception("Unexpected message box: " + request.Text);
        return Responder->Message(request);
    }
    QMessageBox box(IconOf(request.Type), QString::fromStdString(request.Caption), QString::fromStdString(request.Text),
                    ButtonsOf(request.Buttons), QApplication::activeWindow());
    // Qt looks the button up among those the box already has, so this has to come after the
    // buttons are set.
    box.setDefaultButton(ButtonOf(request.Buttons, request.DefaultButton));
    if (!request.Informative.empty())
        box.setInformativeText(QString::fromStdString(request.Informative));
    if (!request.Details.empty())
        box.setDetailedText(QString::fromStdString(request.Details));
    return ResultOf(box.exec());
}

std::optional<std::string> ExecuteSaveDialog(const TSaveDialogRequest& request)
{
    const TOpenDialog open;
    if (Responder) {
        if (!Responder->SaveFile)
            throw Exception("Unexpected save dialog");
        return Responder->SaveFile(request);
    }
#ifdef Q_OS_WIN
    // Under another Qt platform plugin, such as offscreen, the program's windows are not real
    // Windows windows, so Qt's own dialog is used.
    if (QGuiApplication::platformName() == "windows")
        return ExecuteSystemSaveDialog(request);
#endif
    // The dialog may also have a Qt parent; destroying it here first takes it off the parent's
    // list of children, so it is not deleted twice.
    const std::unique_ptr<QFileDialog> dialog = CreateSaveDialog(request, QApplication::activeWindow());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().first().toStdString();
}

std::unique_ptr<QFileDialog> CreateSaveDialog(const TSaveDialogRequest& request, QWidget* parent)
{
    auto dialog = std::make_unique<TSaveFileDialog>(parent, request.PathMustExist);
    // "Description|pattern" becomes Qt's "Description (pattern)" form; the
    // description here already names its pattern.
    dialog->setNameFilter(QString::fromStdString(request.Filter).section('|', 0, 0));
    dialog->setDefaultSuffix(QString::fromStdString(request.DefaultExt));
    // The option is worded the other way round from the request, hence the negation.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
    return dialog;
}

std::optional<std::string> ExecuteOpenDialog(const TOpenDialogRequest& request)
{
    const TOpenDialog open;
    if (Responder) {
        if (!Responder->OpenFile)
            throw Exception("Unexpected open dialog: " + request.Title);
        return Responder->OpenFile(request);
    }
    // "Description|pattern" becomes Qt's "Description (pattern)" form, unless the
    // description shows its pattern already, as Windows' dialogs like it to.
    const QStringList filter = QString::fromStdString(request.Filter).split('|');
    // "Data|*.dat" becomes "Data (*.dat)", while "Data (*.dat)|*.dat" keeps its description as it
    // is. Text that does not split into exactly two parts, an empty one included, gives no filter.
    const QString qtFilter = filter.size() != 2                    ? QString()
                             : filter[0].contains('(' + filter[1]) ? filter[0]
                                                                   : filter[0] + " (" + filter[1] + ")";
    const QString file =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(request.Title),
                                     QString::fromStdString(request.InitialDir), qtFilter);
    if (file.isEmpty())
        return std::nullopt;
    return file.toStdString();
}

std::optional<std::string> ChooseItem(const TChoiceRequest& request)
{
    const TOpenDialog open;
    if (Responder) {
        if (!Responder->Choose)
            throw Exception("Unexpected question: " + request.Text);
        return Responder->Choose(request);
    }
    QStringList items;
    for (const std::string& item : request.Items)
        items << QString::fromStdString(item);
    bool ok = false;
    const QString item =
        QInputDialog::getItem(QApplication::activeWindow(), QString::fromStdString(request.Caption),
                              QString::fromStdString(request.Text), items, request.Current, false, &ok);
    // The flag decides, not the text: on a cancel getItem still returns the item that was current
    // at the start.
    if (!ok)
        return std::nullopt;
    return item.toStdString();
}

TModalResult ShowModal(QDialog& dialog)
{
    const TOpenDialog open;
    if (Responder) {
        if (!Responder->ShowModal)
            throw Exception("Unexpected modal window: " + dialog.windowTitle().toStdString());
        return Responder->ShowModal(dialog);
    }
    // Any code other than Accepted, a form's own done() value included, is reported as mrCancel.
    return dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

bool DialogOpen()
{
    // A count rather than a flag, since boxes nest: the save dialog's folder warning takes it from
    // 1 to 2 and back, and the dialog still counts as open.
    return OpenDialogs > 0;
}

void SetScreenCursor(TCursor cursor)
{
    // Comes before the check for a repeat, so the responder hears of each request, even one that
    // changes nothing.
    if (Responder && Responder->CursorChanged)
        Responder->CursorChanged(cursor);
    if (cursor == CurrentCursor)
        return;
    // One override cursor at most, replaced in place, as the screen has one cursor.
    if (cursor == crDefault) {
        // Empties Qt's whole stack of override cursors, including any pushed elsewhere.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    } else if (CurrentCursor == crDefault) {
        QApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
    } else {
        // Pushing again would stack a second cursor. Going from crHourGlass to crAppStart to
        // crDefault therefore pushes once, replaces once and removes once.
        QApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
    }
    CurrentCursor = cursor;
}

TCursor ScreenCursor()
{
    return CurrentCursor;
}

std::string ErrorBoxText(const std::string& message)
{
    // The casts matter where char is signed: the last byte of a non-ASCII UTF-8 letter would be
    // negative and sort before '.'. "Cannot open" ends in 't' (116 against 46) and gains a stop;
    // "Failed!" ends in '!' (33) and does not. An empty text has no last character, so it is
    // tested first.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

void ShowErrorBox(const std::string& message, const std::string& details)
{
    // Going through MessageDlg means error boxes are counted as open and reach the responder like
    // any other box.
    MessageDlg(
        {ErrorBoxText(message), ApplicationTitle, TMsgDlgType::mtError, TMsgDlgButtons::mbOK, mrOk, {}, details});
}
