#pragma once

#include "editing/EditSession.h"

#include <optional>
#include <string>
#include <vector>

// What the editor's command line asks for.
struct TStartOptions {
    std::optional<std::string> AttFolder;
    std::optional<std::string> S16Folder;
    // The demo part set beside the program, in place of the registry's folders.
    bool Demo = false;
    bool Help = false;
    // What the editor does not understand, each naming the argument as given: an
    // unknown option, an argument left over, an option without its value.
    std::vector<std::string> Problems;
};

// Reads the arguments that follow the program's name. Options: --demo,
// --att-folder DIR, --s16-folder DIR (or --att-folder=DIR), -h, --help, -?, and on
// Windows /?.
TStartOptions ReadStartOptions(const std::vector<std::string>& arguments);

// The demo part set's two folders, each with its closing separator: demo-set
// beside the program (as the zip for users holds it), else one folder up (as a
// build tree holds it), else beside the program all the same.
struct TFolderPair {
    std::string Att;
    std::string S16;
};
TFolderPair DemoFolders(const std::string& programFolder);

// The usage: the options, and an example in the system's own path form (on
// Windows with the quoting its argument rules need). demo names the demo set's
// ATT folder for --demo.
std::string StartUsage(bool windows, const std::string& demoAttFolder);
// The text that refuses arguments: each one not understood, then the usage.
std::string StartProblemsText(const std::vector<std::string>& problems, bool windows, const std::string& demoAttFolder);

// What the game's registry entry gave at start.
struct TRegistryFolders {
    // The key was there (in either view of the registry, or the settings file).
    bool KeyFound = false;
    // Where it was looked for, as a user would find it.
    std::string KeyName;
};

// A load that failed, told in the user's terms when its folders are empty
// because the game's registry entry was not there: a line for the status line,
// and what the details add (what happened, what to do).
struct TLoadAdvice {
    std::string Status;
    std::string Details;
};
std::optional<TLoadAdvice> AdviceForFailedLoad(const TSetChoice& choice, const TRegistryFolders& registry);
