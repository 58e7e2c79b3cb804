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
// wherever it now is. Its folder is watched too, so that a file that vanished
// is seen when it comes back.
class TSetWatcher : public QObject {
  public:
    explicit TSetWatcher(QObject* parent = nullptr);

    // Watches these files, and no others.
    void Watch(const std::vector<std::string>& files);
    // Reports path again after the next quiet moment (while the editor is
    // busy asking about another file, say).
    void Postpone(const std::string& path);
    // Called with each file that changed, was replaced or vanished.
    std::function<void(const std::string&)> OnChanged;

    // How long the disk must be quiet before a change is reported.
    static constexpr int QuietMs = 250;

  private:
    void Noticed(const QString& path);
    void FolderChanged(const QString& folder);
    void Deliver();

    QFileSystemWatcher* FWatcher;
    QTimer* FQuiet;
    std::vector<std::string> FFiles;
    std::vector<std::string> FPending;
};
