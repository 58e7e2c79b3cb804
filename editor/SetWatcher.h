#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QFileSystemWatcher;
class QTimer;

// Watches the files of the loaded part set on the disk. A program that saves a
// file often writes it in several steps, or writes a new file and renames it
// over the old one (which ends the watch on the old file): each file is
// reported once the disk has been quiet for a moment, and watched again
// wherever it now is. Its folder (the working folder for a bare file name) is
// watched too, so that a file that vanished is seen when it comes back; a file
// that vanished is reported once, not again at each later change in its folder.
class TSetWatcher : public QObject {
  public:
    explicit TSetWatcher(QObject* parent = nullptr);

    // Watches these files, and no others. A change still waiting to be
    // reported (noticed within the quiet moment, or postponed) stays waiting
    // when its file is among them.
    void Watch(const std::vector<std::string>& files);
    // Reports path again after the next quiet moment (while the editor is
    // busy asking about another file, say).
    void Postpone(const std::string& path);
    // Reports every change waiting now, without waiting for the quiet moment:
    // before the editor writes over the files.
    void DeliverNow();
    // Whether a change of path waits to be reported.
    bool Pending(const std::string& path) const;
    // Called with each file that changed, was replaced, vanished or came back.
    std::function<void(const std::string&)> OnChanged;

    // How long the disk must be quiet before a change is reported.
    static constexpr int QuietMs = 250;

  private:
    void Noticed(const std::string& file);
    void FolderChanged(const QString& folder);
    void Deliver();

    QFileSystemWatcher* FWatcher;
    QTimer* FQuiet;
    std::vector<std::string> FFiles;
    std::vector<std::string> FPending;
    // Files reported gone that have not come back.
    std::vector<std::string> FGone;
};
