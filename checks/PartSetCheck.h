#pragma once

#include <string>
#include <vector>

// A note says where the drawings leave a point in doubt; it never fails a run.
enum class TSeverity { Note, Warning, Error };

// One problem of one file. Line counts from 1 as the editor splits lines (at
// CR); 0 means the file as a whole.
struct TProblem {
    std::string File;
    int Line = 0;
    TSeverity Severity = TSeverity::Error;
    // A stable name of the rule that found it ("link-off-art"), for scripts.
    std::string Code;
    std::string Message;
};

struct TCheckResult {
    int AttFiles = 0;
    int S16Files = 0;
    // Sorted by file, then line.
    std::vector<TProblem> Problems;

    int Count(TSeverity severity) const;
};

// "1 error", "2 errors": a count with its noun.
std::string Counted(int count, const std::string& noun);

// True for a part key: a part letter a-n, a species-and-sex digit 0-7, a life
// stage 0-6 and a variant letter a-z.
bool IsPartKey(const std::string& text);

// Reads every ATT file and every S16 file named by a part key in the two folders
// (taken as given, like the editor's: a file's path is the folder followed by its
// name) with the editor's own readers, and reports what would fail or be ignored
// when a part set uses it. A folder that holds no file of its kind is an error:
// a check of nothing is no pass. With likeKey (a combination such as "43j"),
// each part of every other combination is also compared with the points of the
// same part of that combination carried to its drawings. Raises Exception when a
// folder cannot be listed.
TCheckResult CheckPartSetFolders(const std::string& attFolder, const std::string& s16Folder,
                                 const std::string& likeKey = "");
