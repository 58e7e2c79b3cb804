/*
 * Reads the command line, finds the demo set's folders and builds the texts shown when starting or
 * a first load goes wrong. ReadStartOptions gathers problems as text instead of stopping at the
 * first, and StartProblemsText puts them above the usage. The functions keep no state; only
 * DemoFolders looks at the disk.
 */
#include "editing/StartUp.h"

#include "platform/Files.h"

namespace {

// An empty folder stays empty: it stands for the working folder, and a lone separator would name
// the root instead.
std::string WithSeparator(const std::string& folder)
{
    return folder.empty() || FolderOf(folder).size() == folder.size() ? folder : folder + PathSeparator;
}

} // namespace

// Goes through all arguments once, so one run can report several problems. When a folder option is
// given twice, the later value wins.
TStartOptions ReadStartOptions(const std::vector<std::string>& arguments)
{
    TStartOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "/?") {
            options.Help = true;
            continue;
        }
        if (arg == "--demo") {
            options.Demo = true;
            continue;
        }
        bool known = false;
        // Each option name is paired with the address of the field it fills, so both share the
        // code for the two spellings.
        for (auto [name, value] :
             {std::pair{"--att-folder", &options.AttFolder}, {"--s16-folder", &options.S16Folder}}) {
            const std::string option = name;
            if (arg == option) {
                known = true;
                // The next argument is taken as it stands, even if it begins with a dash, and ++i
                // keeps the outer loop from reading it again. arg still refers to the option
                // itself.
                if (i + 1 < arguments.size())
                    *value = arguments[++i];
                else
                    options.Problems.push_back(option + " needs a folder after it");
            } else if (arg.starts_with(option + "=")) {
                // Everything after the equals sign is the value: "--att-folder=sets/" gives
                // "sets/". With nothing after it the field is set, but to an empty text.
                known = true;
                *value = arg.substr(option.size() + 1);
            }
        }
        if (known)
            continue;
        if (arg.starts_with("-"))
            options.Problems.push_back("unknown option \"" + arg + "\"");
        else
            options.Problems.push_back("argument not understood: \"" + arg + "\"");
    }
    // Checked after the loop, so the order of the arguments does not matter. A folder given as an
    // empty text counts as given too.
    if (options.Demo && (options.AttFolder || options.S16Folder))
        options.Problems.push_back("--demo opens the demo set's own folders: leave out --att-folder and --s16-folder");
    return options;
}

TFolderPair DemoFolders(const std::string& programFolder)
{
    const std::string beside = WithSeparator(programFolder) + "demo-set" + PathSeparator;
    // The folder beside the program comes first, then the one a level up. When neither exists the
    // result still names the one beside the program, so callers get paths that may not exist.
    std::string demo = beside;
    if (!FolderExists(beside)) {
        const std::string up = WithSeparator(programFolder) + ".." + PathSeparator + "demo-set" + PathSeparator;
        if (FolderExists(up))
            demo = up;
    }
    return {demo + "att" + PathSeparator, demo + "s16" + PathSeparator};
}

// The windows flag alone picks the program name, separator and example, so either text can be made
// on any platform.
std::string StartUsage(bool windows, const std::string& demoAttFolder)
{
    const std::string program = windows ? "att-editor.exe" : "att-editor";
    const char separator = windows ? '\\' : '/';
    std::string text = "Usage: " + program +
                       " [--demo | --att-folder DIR --s16-folder DIR]\n"
                       "\n"
                       "Edits the attachment files of a creature's fourteen body parts.\n"
                       "The two folders are read from the game's registry entry; the options below replace them.\n"
                       "\n"
                       "Options:\n"
                       "  --demo            Open the demo part set that comes with the editor";
    text += demoAttFolder.empty() ? ".\n" : ":\n                    " + demoAttFolder + "\n";
    text += "  --att-folder DIR  Folder of the ATT files, in place of the registry's.\n"
            "  --s16-folder DIR  Folder of the S16 files, in place of the registry's.\n"
            "  -h, --help        Show this help.\n"
            "\n"
            "File names are joined to a folder as it stands, so end each folder with '";
    text += separator;
    text += "'. For example:\n";
    // Once the C++ escapes are resolved, the first folder prints as "D:\My Sets\att\\", with the
    // doubled closing backslash that the lines below it explain.
    if (windows)
        text += "  att-editor.exe --att-folder \"D:\\My Sets\\att\\\\\" --s16-folder \"D:\\My Sets\\s16\\\\\"\n"
                "Inside quotes a '\\' just before the closing quote reads as a quote: double it, as above,\n"
                "or leave out the quotes where the folder has no space.\n";
    else
        text += "  att-editor --att-folder ~/sets/att/ --s16-folder ~/sets/s16/\n";
    return text;
}

std::string StartProblemsText(const std::vector<std::string>& problems, bool windows, const std::string& demoAttFolder)
{
    std::string text;
    for (const std::string& problem : problems)
        text += "att-editor: " + problem + "\n";
    return text + "\n" + StartUsage(windows, demoAttFolder);
}

std::optional<TLoadAdvice> AdviceForFailedLoad(const TSetChoice& choice, const TRegistryFolders& registry)
{
    // Advice is given only when the registry key was not found and at least one folder is empty,
    // which means that the load looked in the working folder. With both folders filled in, the
    // failure has another cause.
    if (registry.KeyFound || (!choice.AttFolder.empty() && !choice.S16Folder.empty()))
        return std::nullopt;
    return TLoadAdvice{
        "The game's folders are not in the registry: type them on \"Species Choice\" or start with --demo",
        "The game's folders were not found in the registry (" + registry.KeyName +
            "), so the files were looked for in the working folder.\n"
            "Type the ATT and S16 folders on \"Species Choice\", each ending with '" +
            PathSeparator +
            "', and press \"Load\"; or start the editor with --demo to open the demo part set that comes with it."};
}
