#pragma once

#include "platform/Exception.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

class QDialog;
class QFileDialog;
class QWidget;

// The application title: caption of the standard error box.
inline constexpr const char* ApplicationTitle = "Glimmora2 Attachment File Editor";

// Screen cursors, with the old platform's numbers.
enum TCursor { crDefault = 0, crHourGlass = -11, crAppStart = -19 };

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
// mbSaveDiscardCancel answers Save with mrYes, Discard with mrNo and Cancel (or
// closing the box) with mrCancel.
enum class TMsgDlgButtons { mbOK, mbYesNo, mbSaveDiscardCancel };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct TMessageRequest {
    TMessageRequest(std::string text, std::string caption, TMsgDlgType type = TMsgDlgType::mtInformation,
                    TMsgDlgButtons buttons = TMsgDlgButtons::mbOK, TModalResult defaultButton = mrOk,
                    std::string informative = {}, std::string details = {})
        : Text(std::move(text)), Caption(std::move(caption)), Type(type), Buttons(buttons),
          DefaultButton(defaultButton), Informative(std::move(informative)), Details(std::move(details))
    {
    }
    std::string Text;
    std::string Caption;
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    TMsgDlgButtons Buttons = TMsgDlgButtons::mbOK;
    TModalResult DefaultButton = mrOk;
    // A line under the text, and what "Show Details..." unfolds; either may be empty.
    std::string Informative;
    std::string Details;
};

// The settings of a save-file dialog. Filter is "Description|pattern".
struct TSaveDialogRequest {
    std::string DefaultExt;
    std::string Filter;
    bool OverwritePrompt = true;
    bool HideReadOnly = true;
    bool PathMustExist = true;
};

// The settings of an open-file dialog. Filter is "Description|pattern".
struct TOpenDialogRequest {
    std::string Title;
    std::string Filter;
    // The folder the dialog starts in; empty for the system's choice.
    std::string InitialDir;
};

// What a test puts in place of the real modal windows: each function records what
// it was shown and answers at once. An empty function makes that kind of dialog a
// test failure (it raises).
struct TDialogResponder {
    std::function<TModalResult(const TMessageRequest&)> Message;
    std::function<std::optional<std::string>(const TSaveDialogRequest&)> SaveFile;
    std::function<std::optional<std::string>(const TOpenDialogRequest&)> OpenFile;
    std::function<TModalResult(QDialog&)> ShowModal;
    std::function<void(TCursor)> CursorChanged;
};

// Installs a responder (tests); an empty optional restores the real dialogs.
void SetDialogResponder(std::optional<TDialogResponder> responder);

// Shows a message box and waits for it to close.
TModalResult MessageDlg(const TMessageRequest& request);
// The chosen file name, or nothing when the user cancels. On Windows the
// system's own save dialog, with the same rules; elsewhere Qt's (below).
std::optional<std::string> ExecuteSaveDialog(const TSaveDialogRequest& request);
// The dialog ExecuteSaveDialog runs, set up from the request but not shown. With
// PathMustExist it refuses, with a message of its own, a name in a folder that
// does not exist, and stays open.
std::unique_ptr<QFileDialog> CreateSaveDialog(const TSaveDialogRequest& request, QWidget* parent = nullptr);
// The existing file chosen, or nothing when the user cancels: the system's own
// open dialog where Qt has one, else Qt's.
std::optional<std::string> ExecuteOpenDialog(const TOpenDialogRequest& request);
// Shows a form modally; returns its result.
TModalResult ShowModal(QDialog& dialog);
// True while one of the three above has not returned (a test's answer
// included): the window then puts off what would ask another question.
bool DialogOpen();

void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

// The standard error box's text: a full stop is appended when the last character
// sorts after '.', so a message ending in a letter or digit reads as a sentence.
std::string ErrorBoxText(const std::string& message);
// The standard error box: error icon, OK, the application title as caption,
// and details to unfold when there are any.
void ShowErrorBox(const std::string& message, const std::string& details = {});

// Runs a handler so that no exception leaves it into Qt's event loop: a failure is
// shown in the standard error box and the window goes on.
template <class F> void RunGuarded(F&& handler) noexcept
{
    try {
        try {
            handler();
        } catch (const Exception& e) {
            ShowErrorBox(e.what(), e.Details);
        } catch (const std::exception& e) {
            ShowErrorBox(e.what());
        } catch (...) {
            ShowErrorBox("Unknown error");
        }
    } catch (...) {
        // The error box itself failed; there is nobody left to tell.
    }
}

// Wraps a handler for connecting to a Qt signal or timer. A handler that takes
// no arguments ignores the signal's (a button's checked state, say).
template <class F> auto Guarded(F handler)
{
    return [handler = std::move(handler)](auto&&... args) {
        RunGuarded([&] {
            if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
                handler(args...);
            else
                handler();
        });
    };
}
