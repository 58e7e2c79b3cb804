#include "platform/SafeSave.h"

#include "platform/Exception.h"
#include "platform/NativeFiles.h"

#include <set>

namespace {

struct TPending {
    const TFileContent* File = nullptr;
    std::string Target; // the file that takes the content, links followed
    std::string Temp;   // the new content, until renamed into place
    std::string Backup; // a second name of the previous file, while the renames run
    bool Existed = false;
    bool InPlace = false; // its folder refuses new files: rewritten in place
    std::string OldBytes; // what an in-place file held, to put it back
    bool Done = false;
};

[[noreturn]] void Fail(const std::string& path, const std::string& reason)
{
    throw EInOutError("Unable to write file " + path + ": " + reason);
}

// Removes the temporary and backup names of a failed or finished save.
void RemoveNames(std::vector<TPending>& pending)
{
    for (TPending& p : pending) {
        if (!p.Temp.empty())
            RemoveFileName(p.Temp);
        if (!p.Backup.empty())
            RemoveFileName(p.Backup);
    }
}

// Gives every file already written its previous content again, as far as it can.
void RollBack(std::vector<TPending>& pending)
{
    for (TPending& p : pending) {
        if (!p.Done)
            continue;
        try {
            if (p.InPlace) {
                WriteFileInPlace(p.Target, p.OldBytes);
            } else if (!p.Backup.empty()) {
                MoveIntoPlace(p.Backup, p.Target);
                p.Backup.clear();
            } else if (!p.Existed) {
                RemoveFileName(p.Target);
            }
        } catch (const TNativeFailure&) {
            // Nothing more can be done for this file; the others still go back.
        }
    }
}

bool TargetGone(const std::string& target)
{
    try {
        return !InspectTarget(target).Exists;
    } catch (const TNativeFailure&) {
        return false;
    }
}

void Prepare(TPending& p)
{
    const TFileContent& file = *p.File;
    try {
        p.Target = FollowLinks(file.Path);
        const TTargetInfo info = InspectTarget(p.Target);
        p.Existed = info.Exists;
        if (info.Exists && !info.IsFile)
            Fail(file.Path, "Is a directory");
        // A read-only file stays as it is, as writing it in place would fail: a
        // rename must not slip past its protection.
        if (info.Exists && !info.Writable)
            Fail(file.Path, info.WriteRefusal);
        try {
            p.Temp = WriteFileBeside(p.Target, file.Bytes);
        } catch (const TNativeFailure& failure) {
            if (!failure.FolderRefusesNewFiles)
                throw;
            if (!info.Exists)
                Fail(file.Path,
                     "the folder " + FolderOf(p.Target) + " does not let new files be made: " + failure.Reason);
            p.OldBytes = ReadWholeFile(p.Target);
            p.InPlace = true;
        }
    } catch (const TNativeFailure& failure) {
        Fail(file.Path, failure.Reason);
    }
}

} // namespace

void SaveFiles(const std::vector<TFileContent>& files)
{
    std::vector<TPending> pending(files.size());
    try {
        for (std::size_t i = 0; i < files.size(); ++i) {
            pending[i].File = &files[i];
            Prepare(pending[i]);
        }
        // Keep a second name of each file about to be replaced, so that a failed
        // rename further on can put it back.
        for (TPending& p : pending) {
            if (p.Existed && !p.InPlace) {
                try {
                    p.Backup = KeepSecondName(p.Target);
                } catch (const TNativeFailure& failure) {
                    Fail(p.File->Path, failure.Reason);
                }
            }
        }
    } catch (...) {
        RemoveNames(pending);
        throw;
    }
    for (TPending& p : pending) {
        try {
            if (p.InPlace) {
                // A write that fails part way has already changed the file.
                p.Done = true;
                WriteFileInPlace(p.Target, p.File->Bytes);
            } else {
                MoveIntoPlace(p.Temp, p.Target);
                p.Temp.clear();
                p.Done = true;
            }
        } catch (const TNativeFailure& failure) {
            // A replace that failed half way may have taken the old file away.
            if (!p.Backup.empty() && TargetGone(p.Target))
                p.Done = true;
            RollBack(pending);
            RemoveNames(pending);
            Fail(p.File->Path, failure.Reason);
        }
    }
    RemoveNames(pending);
    std::set<std::string> folders;
    for (const TPending& p : pending)
        if (!p.InPlace)
            folders.insert(FolderOf(p.Target));
    for (const std::string& folder : folders)
        FlushFolder(folder);
}
