#pragma once

#include "platform/Files.h"

#include <string>
#include <vector>

struct TFileContent {
    std::string Path;
    std::string Bytes;
};

// Writes a group of files so that either every one of them takes its new content or
// none changes. Each file is first written in full to a temporary file beside its
// target; only when all are written and closed are they renamed into place, and the
// folders are then flushed so that the new names survive a power cut. A rename that
// fails puts back the files already replaced. On failure no temporary file is left
// behind and EInOutError names the file that could not be written.
// A read-only file counts as one that cannot be written; a replaced file keeps its
// permissions. A symbolic link is written through: its target takes the content and
// the link stays. A file with several hard links gets a new file under the name
// saved; its other names keep the old content.
// In a folder that refuses new files but whose files may be written, the files are
// rewritten in place instead, their old bytes held in memory and put back when a
// later file fails.
void SaveFiles(const std::vector<TFileContent>& files);
