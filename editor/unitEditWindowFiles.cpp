// The part set's files changed on the disk while the editor runs.
#include "editor/unitEditWindow.h"

#include "editing/FileReload.h"
#include "editor/SetWatcher.h"

#include <QApplication>

void TAttEditWindow::WatchSetFiles()
{
    if (!FSetWatcher) {
        FSetWatcher = new TSetWatcher(this);
        FSetWatcher->OnChanged = [this](const std::string& path) { RunGuarded([&] { SetFileChanged(path); }); };
    }
    FSetWatcher->Watch(SetFiles(*Session));
}

void TAttEditWindow::DeliverPendingFileChanges()
{
    if (FSetWatcher)
        FSetWatcher->DeliverNow();
}

void TAttEditWindow::SetFileChanged(const std::string& path)
{
    // One question at a time: a file that changes while a box or dialog is
    // open (this file's own question, or the save's) is looked at once it is
    // closed.
    if (DialogOpen() || QApplication::activeModalWidget()) {
        FSetWatcher->Postpone(path);
        return;
    }
    const TFileChange change = FileChanged(*Session, path);
    switch (change.Kind) {
    case TFileChangeKind::None: return;
    case TFileChangeKind::Vanished:
    case TFileChangeKind::Failed: ShowNote(QString::fromStdString(change.Message), true); return;
    case TFileChangeKind::SpriteReloaded:
    case TFileChangeKind::PointsReloaded: break;
    case TFileChangeKind::AskFirst: {
        const TModalResult answer =
            MessageDlg({change.Question, "Glimmora2 Attachment Editor", TMsgDlgType::mtConfirmation,
                        TMsgDlgButtons::mbYesNo, mrNo, change.Informative});
        if (answer != mrYes) {
            KeepPoints(*Session, change);
            ShowNote(QString::fromStdString("Kept the points here; " + path + " holds others"));
            return;
        }
        ReloadPoints(*Session, change);
        ShowNote(QString::fromStdString("Reloaded " + path));
        PlotWibbet(this);
        return;
    }
    }
    ShowNote(QString::fromStdString(change.Message));
    // A new sprite: the slot sheet's cells compose again.
    if (change.Kind == TFileChangeKind::SpriteReloaded) {
        FSlotSheet.Invalidate();
        FArtWarnings.Invalidate();
    }
    PlotWibbet(this);
    if (change.Moved || change.Redrawn)
        AskPointsFollowDrawings(change);
}

void TAttEditWindow::AskPointsFollowDrawings(const TFileChange& change)
{
    // The new drawings are on show behind the question, with the points where
    // they were.
    const std::string& question = change.Moved ? change.Moved->Question : change.Redrawn->Question;
    const std::string informative =
        change.Moved ? "Yes moves the points as one step that undo takes back; No keeps them where they are."
                     : change.Redrawn->Informative;
    if (MessageDlg({question, "Glimmora2 Attachment Editor", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo,
                    mrYes, informative}) != mrYes)
        return;
    const std::optional<std::string> step =
        change.Moved ? FollowMovedDrawings(Editing(), *change.Moved) : CarryToNewDrawings(Editing(), *change.Redrawn);
    if (step)
        ShowNote(QString::fromStdString(*step + (change.Moved ? change.Moved->How : std::string())));
    PlotWibbet(this);
}
