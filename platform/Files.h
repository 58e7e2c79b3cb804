#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// File names are UTF-8 throughout the program; each platform hands them to its own
// file system in the form it needs.

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFileHandle = std::unique_ptr<std::FILE, TFileCloser>;

// Opens an existing file for reading as bytes, with no line-end translation. A name
// that is not a file (a folder, say) gives no handle, as does any failed open.
TFileHandle OpenFileForReading(const std::string& path);

// True when path names an existing file; a folder is not one.
bool FileExists(const std::string& path);

// True when path names an existing folder.
bool FolderExists(const std::string& path);

// The size of the file path names, or nothing when it is no file or cannot be
// looked at.
std::optional<std::uint64_t> FileSize(const std::string& path);

// The names of the files (not the folders) in folder, in no particular order.
// Raises EInOutError when the folder cannot be listed.
std::vector<std::string> FileNamesIn(const std::string& folder);

// The separator paths are written with on this system.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

// Whether this system's file systems take two names that differ only in the case
// of their letters as one file (Windows and macOS, by default).
#if defined(_WIN32) || defined(__APPLE__)
inline constexpr bool FileNamesIgnoreCase = true;
#else
inline constexpr bool FileNamesIgnoreCase = false;
#endif
// Whether two names of one folder name the same file here (letters A-Z as a-z
// where FileNamesIgnoreCase).
inline bool SameFileName(const std::string& a, const std::string& b)
{
    const auto fold = [](char c) { return FileNamesIgnoreCase && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

// The folder part of path, its separator included; empty for a bare file name.
// Windows takes '\\', '/' and a drive's ':' as separators, POSIX '/' alone.
std::string FolderOf(const std::string& path);

// Makes a new, empty folder under the system's temporary folder, its name starting
// with prefix; returns its path with a separator at the end. Raises EInOutError.
std::string CreateTemporaryFolder(const std::string& prefix);
