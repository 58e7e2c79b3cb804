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

} // namespace

TSetWatcher::TSetWatcher(QObject* parent)
    : QObject(parent), FWatcher(new QFileSystemWatcher(this)), FQuiet(new QTimer(this))
{
    FQuiet->setSingleShot(true);
    FQuiet->setInterval(QuietMs);
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, &TSetWatcher::Noticed);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TSetWatcher::FolderChanged);
    connect(FQuiet, &QTimer::timeout, this, &TSetWatcher::Deliver);
}

void TSetWatcher::Watch(const std::vector<std::string>& files)
{
    if (!FWatcher->files().isEmpty())
        FWatcher->removePaths(FWatcher->files());
    if (!FWatcher->directories().isEmpty())
        FWatcher->removePaths(FWatcher->directories());
    FPending.clear();
    FFiles = files;
    QStringList paths, folders;
    for (const std::string& file : files) {
        if (FileExists(file))
            paths << Q(file);
        const QString folder = Q(FolderOf(file));
        if (!folder.isEmpty() && !folders.contains(folder) && FolderExists(FolderOf(file)))
            folders << folder;
    }
    if (!paths.isEmpty())
        FWatcher->addPaths(paths);
    if (!folders.isEmpty())
        FWatcher->addPaths(folders);
}

void TSetWatcher::Postpone(const std::string& path)
{
    Noticed(Q(path));
}

void TSetWatcher::Noticed(const QString& path)
{
    const std::string file = path.toStdString();
    if (std::find(FPending.begin(), FPending.end(), file) == FPending.end())
        FPending.push_back(file);
    FQuiet->start();
}

void TSetWatcher::FolderChanged(const QString& folder)
{
    // A file of the set that was not being watched has come back, or one that
    // was has been replaced or removed.
    const QStringList watched = FWatcher->files();
    for (const std::string& file : FFiles)
        if (Q(FolderOf(file)) == folder && (!watched.contains(Q(file)) || !FileExists(file)))
            Noticed(Q(file));
}

void TSetWatcher::Deliver()
{
    std::vector<std::string> pending;
    pending.swap(FPending);
    const QStringList watched = FWatcher->files();
    for (const std::string& file : pending) {
        // A file renamed into place is a new file to watch.
        if (FileExists(file) && !watched.contains(Q(file)))
            FWatcher->addPath(Q(file));
        if (OnChanged)
            OnChanged(file);
    }
}
