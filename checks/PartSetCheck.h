#pragma once

// The checks of a part set work one combination ("43j") at a time:
//
//   LoadCombination   reads the combination's ATT and S16 files (up to fourteen
//                     of each) with the editor's readers into a TLoadedCombination
//                     and keeps what reading found in its ReadProblems;
//   CombinationRules  the rules over a loaded combination, each a function that
//                     appends the problems it finds to a list;
//   CheckCombination  the read problems, then every rule's, in that order.
//
// att-tool's check runs CheckCombination on each combination of two folders
// (CheckPartSetFolders); the window runs it on the combination it holds
// (CombinationOf), after an edit again for the parts the edit can change only.
// A rule reports a problem on the file of the part it belongs to (Part), at the
// line of its pose slot (Slot), and only for the parts in the scope it is given,
// so that a scope of some parts finds all of their problems and no others.

#include "art/Suggest.h"
#include "partset/Parts.h"

#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TAttManager;

// A note says where the drawings leave a point in doubt; it never fails a run.
enum class TSeverity { Note, Warning, Error };

// "note", "warning", "error", as reports and JSON documents spell them.
const char* SeverityName(TSeverity severity);

// One problem of one file. Line counts from 1 as the editor splits lines (at
// CR); 0 means the file as a whole.
struct TProblem {
    std::string File;
    int Line = 0;
    TSeverity Severity = TSeverity::Error;
    // A stable name of the rule that found it ("link-off-drawing"), for scripts.
    std::string Code;
    std::string Message;
    // The part whose file it is on, and the pose slot it is about; -1 for a
    // folder, or a whole file.
    int Part = -1;
    int Slot = -1;
};

// The parts whose problems a rule reports.
using TPartScope = std::bitset<PartCount>;
inline const TPartScope EveryPart = TPartScope().set();

// The parts whose problems change when the points of part change: the part, the
// parts hung on its links and its limb's counterpart.
TPartScope AffectedParts(int part);

// One part of a loaded combination.
struct TLoadedPart {
    // The files' paths; empty when the combination has no file of its kind.
    std::string AttFile;
    std::string S16File;
    // True when the ATT file read whole, its points in the combination's tables.
    bool HavePoints = false;
    // Every sprite's width and height, when the S16 file loaded.
    struct TSize {
        int Width, Height;
    };
    std::optional<std::vector<TSize>> SpriteSizes;
    // The drawings of the ten slots, when both files loaded.
    std::optional<TPartArt> Art;
};

struct TLoadedCombination {
    std::string Combination; // "43j"
    TBodyPoints BodyPoints{};
    TPartPoints PartPoints{};
    std::array<TLoadedPart, PartCount> Parts;
    // What reading the files found, in the order they were read.
    std::vector<TProblem> ReadProblems;
};

// Reads the ATT files of the parts in att and the S16 files of the parts in s16
// of one combination from the two folders (a file's path is its folder followed
// by its name, as the editor joins them).
TLoadedCombination LoadCombination(const std::string& attFolder, const std::string& s16Folder,
                                   const std::string& combination, const TPartScope& att, const TPartScope& s16);

// The combination a manager holds, its points as edited: the files it loaded
// and the drawings of its sprites (no read problems).
TLoadedCombination CombinationOf(const TAttManager& manager);

using TCombinationRule = std::function<void(const TLoadedCombination&, const TPartScope&, std::vector<TProblem>&)>;
// Points outside their sprites, limbs unlike their counterparts, links off their
// drawings and joints whose drawings do not meet.
const std::vector<TCombinationRule>& CombinationRules();

// The read problems of the parts in scope, then what each rule finds for them.
std::vector<TProblem> CheckCombination(const TLoadedCombination& combination, const TPartScope& scope = EveryPart);

struct TCheckResult {
    int AttFiles = 0;
    int S16Files = 0;
    // Sorted by file, then line.
    std::vector<TProblem> Problems;

    int Count(TSeverity severity) const;
    // Whether a run fails: on an error, or with strict on a warning too; a
    // note never fails.
    bool Failed(bool strict) const;
};

// "1 error", "2 errors": a count with its noun.
std::string Counted(int count, const std::string& noun);

// True for a part key: a part letter a-n, a species-and-sex digit 0-7, a life
// stage 0-6 and a variant letter a-z.
bool IsPartKey(const std::string& text);

// How far a check of folders has come: combinations done and in all.
using TCheckProgress = std::function<void(int done, int total)>;

// Reads every ATT file and every S16 file named by a part key in the two folders
// (taken as given, like the editor's: a file's path is the folder followed by its
// name) with the editor's own readers, and reports what would fail or be ignored
// when a part set uses it. A folder that holds no file of its kind is an error:
// a check of nothing is no pass. Raises Exception when a folder cannot be listed.
// The combinations are read one at a time on each of threads threads (0: one a
// core), so that memory stays bounded whatever the folder holds; the report is
// the same whatever the threads. progress, when given, is called from the
// threads in turn after each combination.
TCheckResult CheckPartSetFolders(const std::string& attFolder, const std::string& s16Folder, int threads = 0,
                                 const TCheckProgress& progress = {});
