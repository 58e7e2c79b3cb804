#pragma once

#include <string>

// The operating system's side of the all-or-nothing save, one implementation per
// platform. Every path is UTF-8. Failures throw TNativeFailure.

struct TNativeFailure {
    std::string Reason;
    // The folder refuses new names although its files may be writable.
    bool FolderRefusesNewFiles = false;
};

struct TTargetInfo {
    bool Exists = false;
    bool IsFile = false;   // a regular file
    bool Writable = false; // the user may write it, and it is not marked read-only
    // Why the file may not be written, in the system's words, when it may not.
    std::string WriteRefusal;
};

// The file that path finally names, symbolic links followed; path itself when it is
// no link. A link to a missing file gives the missing file's name.
std::string FollowLinks(const std::string& path);

TTargetInfo InspectTarget(const std::string& path);

// Writes bytes into a new file beside target, on disk before it returns; the new file
// takes the permissions of target when target exists. Returns the new file's name.
std::string WriteFileBeside(const std::string& target, const std::string& bytes);

// Keeps the previous content of the existing file target under a new name beside
// it while the renames run, and returns that name: a second name of the same file
// (a hard link), or a copy where the file system has no hard links.
std::string KeepSecondName(const std::string& target);

// Puts source in place of target in one step, replacing it. On Windows a replaced
// file passes its access list and attributes on to the new one.
void MoveIntoPlace(const std::string& source, const std::string& target);

// Rewrites an existing file in place, on disk before it returns.
void WriteFileInPlace(const std::string& path, const std::string& bytes);

std::string ReadWholeFile(const std::string& path);

// Best effort; a name that is already gone is no failure.
void RemoveFileName(const std::string& path);

// Makes the renames in folder survive a power cut.
void FlushFolder(const std::string& folder);
