#pragma once

#include <cstdio>
#include <memory>
#include <string>

// File names are UTF-8 throughout the program; each platform hands them to its own
// file system in the form it needs.

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFileHandle = std::unique_ptr<std::FILE, TFileCloser>;

// Opens an existing file for reading as bytes, with no line-end translation. A name
// that is not a file (a folder, say) gives no handle, as does any failed open.
TFileHandle OpenFileForReading(const std::string& path);

// True when path names an existing file or folder.
bool FileExists(const std::string& path);

// Makes a new, empty folder under the system's temporary folder, its name starting
// with prefix; returns its path with a separator at the end. Raises EInOutError.
std::string CreateTemporaryFolder(const std::string& prefix);
