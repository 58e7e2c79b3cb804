#include "editor/SetWatcher.h"

#include "platform/Files.h"

#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

void Erase(std::vector<std::string>& list, const std::string& item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// The folder watched for a file: its own, or the working folder for a bare name.
std::string WatchedFolderOf(const std::string& file)
{
    const std::string folder = FolderOf(file);
    return folder.empty() ? "." : folder;
}

} // namespace

TSetWatcher::TSetWatcher(QObject* parent)
    : QObject(parent), FWatcher(new QFileSystemWatcher(this)), FQuiet(new QTimer(this))
{
    FQuiet->setSingleShot(true);
    FQuiet->setInterval(QuietMs);
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this,
            [this](const QString& path) { Noticed(path.toStdString()); });
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TSetWatcher::FolderChanged);
    connect(FQuiet, &QTimer::timeout, this, &TSetWatcher::Deliver);
}

void TSetWatcher::Watch(const std::vector<std::string>& files)
{
    if (!FWatcher->files().isEmpty())
        FWatcher->removePaths(FWatcher->files());
    if (!FWatcher->directories().isEmpty())
        FWatcher->removePaths(FWatcher->directories());
    FFiles = files;
    // What waits for a file still watched waits on; a file still gone has been
    // reported already.
    std::erase_if(FPending, [&](const std::string& file) { return !Contains(files, file); });
    std::erase_if(FGone, [&](const std::string& file) { return !Contains(files, file) || FileExists(file); });
    QStringList paths, folders;
    for (const std::string& file : files) {
        if (FileExists(file))
            paths << Q(file);
        const std::string folder = WatchedFolderOf(file);
        if (!folders.contains(Q(folder)) && FolderExists(folder))
            folders << Q(folder);
    }
    if (!paths.isEmpty())
        FWatcher->addPaths(paths);
    if (!folders.isEmpty())
        FWatcher->addPaths(folders);
    if (FPending.empty())
        FQuiet->stop();
    else if (!FQuiet->isActive())
        FQuiet->start();
}

void TSetWatcher::Postpone(const std::string& path)
{
    // A vanished file put off is reported when it comes round again.
    Erase(FGone, path);
    Noticed(path);
}

void TSetWatcher::DeliverNow()
{
    if (!FPending.empty())
        Deliver();
}

bool TSetWatcher::Pending(const std::string& path) const
{
    return Contains(FPending, path);
}

void TSetWatcher::Noticed(const std::string& file)
{
    if (!Contains(FPending, file))
        FPending.push_back(file);
    FQuiet->start();
}

void TSetWatcher::FolderChanged(const QString& folder)
{
    // A file of the set that was not being watched has come back or been
    // renamed into place, or one that was has vanished for the first time.
    const QStringList watched = FWatcher->files();
    for (const std::string& file : FFiles) {
        if (Q(WatchedFolderOf(file)) != folder)
            continue;
        if (FileExists(file) ? !watched.contains(Q(file)) : !Contains(FGone, file))
            Noticed(file);
    }
}

void TSetWatcher::Deliver()
{
    FQuiet->stop();
    std::vector<std::string> pending;
    pending.swap(FPending);
    for (const std::string& file : pending) {
        if (!Contains(FFiles, file))
            continue;
        if (FileExists(file)) {
            Erase(FGone, file);
            // Watched afresh: a file renamed into place is another file than
            // the one the old watch followed.
            if (FWatcher->files().contains(Q(file)))
                FWatcher->removePath(Q(file));
            FWatcher->addPath(Q(file));
        } else if (Contains(FGone, file)) {
            continue;
        } else {
            FGone.push_back(file);
        }
        if (OnChanged)
            OnChanged(file);
    }
}
