#pragma once

#include <string>
#include <vector>

struct TFileContent {
    std::string Path;
    std::string Bytes;
};

// Writes a group of files so that either every one of them takes its new content or
// none changes. Each file is first written in full to a temporary file beside its
// target; only when all are written and closed are they renamed into place. A
// rename that fails puts back the files already replaced. On failure no temporary
// file is left behind and EInOutError names the file that could not be written.
// A read-only file counts as one that cannot be written; a replaced file keeps
// its permissions.
void SaveFiles(const std::vector<TFileContent>& files);

// True when path names an existing file or folder.
bool FileExists(const std::string& path);
