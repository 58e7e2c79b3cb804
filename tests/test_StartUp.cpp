// The editor's start: its command line, the demo set beside the program, the
// advice after a load from a registry entry that was not there, and the marks of
// the folder boxes.
#include "editing/FolderMark.h"
#include "editing/StartUp.h"

#include "platform/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Makes a folder whose UTF-8 name may hold any letter, on every system.
void MakeFolders(const std::string& utf8)
{
    // The bytes are copied into a u8string because a path built from a plain std::string is read
    // in the system's own narrow encoding, which on Windows need not be UTF-8. Missing parent
    // folders are made too, and a folder that already exists is no error.
    std::filesystem::create_directories(std::filesystem::path(std::u8string(utf8.begin(), utf8.end())));
}

// The bytes C3 AB are the letter ë in UTF-8, and the space after them ends the hex escape. One
// name thus tries both a non-ASCII letter and a space in paths.
const std::string Zoe = "Zo\xC3\xAB Tools";

} // namespace

TEST(StartOptions, ReadsWhatItKnowsAndNamesEverythingElse)
{
    // An optional left as {} means the option was not given, while "" means it was given with an
    // empty folder. The reader has to keep the two apart.
    struct TCase {
        const char* Name;
        std::vector<std::string> Arguments;
        std::optional<std::string> Att, S16;
        bool Demo, Help;
        std::vector<std::string> Problems;
    };
    const std::vector<TCase> cases = {
        {"nothing", {}, {}, {}, false, false, {}},
        {"both folders", {"--att-folder", "a/", "--s16-folder=b c/"}, "a/", "b c/", false, false, {}},
        {"an empty folder", {"--att-folder", ""}, "", {}, false, false, {}},
        {"demo", {"--demo"}, {}, {}, true, false, {}},
        {"help, Windows' way too", {"/?"}, {}, {}, false, true, {}},
        // What Windows makes of --att-folder "%CD%\demo-set\att\" --s16-folder
        // "%CD%\demo-set\s16\" in a folder "Zoë Tools": \" is a quote inside the
        // first argument, and the rest is left over.
        {"the quoting that went wrong",
         {"--att-folder", "Z:\\" + Zoe + "\\demo-set\\att\" --s16-folder Z:\\Zo\xC3\xAB", "Tools\\demo-set\\s16\""},
         "Z:\\" + Zoe + "\\demo-set\\att\" --s16-folder Z:\\Zo\xC3\xAB",
         {},
         false,
         false,
         {"argument not understood: \"Tools\\demo-set\\s16\"\""}},
        {"an unknown option",
         {"--att", "x/"},
         {},
         {},
         false,
         false,
         {"unknown option \"--att\"", "argument not understood: \"x/\""}},
        {"a folder missing", {"--s16-folder"}, {}, {}, false, false, {"--s16-folder needs a folder after it"}},
        {"demo with a folder",
         {"--demo", "--att-folder", "x/"},
         "x/",
         {},
         true,
         false,
         {"--demo opens the demo set's own folders: leave out --att-folder and --s16-folder"}},
    };
    // The checks are EXPECTs, so one wrong field hides neither the other fields nor the later
    // cases, and the case's name says which row failed.
    for (const TCase& c : cases) {
        const TStartOptions options = ReadStartOptions(c.Arguments);
        EXPECT_EQ(options.AttFolder, c.Att) << c.Name;
        EXPECT_EQ(options.S16Folder, c.S16) << c.Name;
        EXPECT_EQ(options.Demo, c.Demo) << c.Name;
        EXPECT_EQ(options.Help, c.Help) << c.Name;
        // The list is compared whole, so wording, number and order all count. For --att x/ the
        // unknown option does not swallow its neighbour: x/ is reported as a second problem, after
        // the first.
        EXPECT_EQ(options.Problems, c.Problems) << c.Name;
    }
}

TEST(StartOptions, TheUsageShowsTheSystemsOwnPathsAndQuoting)
{
    const std::string windows = StartUsage(true, "Z:\\" + Zoe + "\\demo-set\\att\\");
    // Unescaped, the text reads "D:\My Sets\att\\" with the last backslash doubled. Windows
    // programs read \" as a quote inside the argument, so a single backslash before the closing
    // quote would run both folders together, as in the case of the quoting that went wrong.
    EXPECT_NE(
        windows.find("att-editor.exe --att-folder \"D:\\My Sets\\att\\\\\" --s16-folder \"D:\\My Sets\\s16\\\\\""),
        std::string::npos)
        << windows;
    EXPECT_NE(windows.find("Z:\\" + Zoe + "\\demo-set\\att\\"), std::string::npos) << windows;
    // No slash may occur anywhere in the Windows text, so an option spelled /? cannot be mentioned
    // there either.
    EXPECT_EQ(windows.find('/'), std::string::npos) << windows;
    const std::string posix = StartUsage(false, "");
    EXPECT_NE(posix.find("att-editor --att-folder ~/sets/att/"), std::string::npos) << posix;
    EXPECT_EQ(posix.find('\\'), std::string::npos) << posix;

    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the problem, then a blank line, then the usage.
    const std::string refused = StartProblemsText({"unknown option \"--att\""}, true, "");
    EXPECT_EQ(refused.rfind("att-editor: unknown option \"--att\"\n\nUsage: att-editor.exe", 0), 0u) << refused;
}

// The zip holds demo-set beside the program; a build tree one folder up.
TEST(StartOptions, TheDemoSetIsFoundBesideTheProgramOrOneFolderUp)
{
    TTempDir dir;
    // Names are put straight after dir.Path(), which therefore has to end in a separator.
    const std::string zip = dir.Path() + Zoe + PathSeparator;
    MakeFolders(zip + "demo-set");
    const std::string build = dir.Path() + "build" + PathSeparator;
    MakeFolders(build + "editor");
    MakeFolders(build + "demo-set");
    const std::string bare = dir.Path() + "bare";
    MakeFolders(bare);

    struct TCase {
        std::string Program, Demo;
    };
    // The four cases are a program folder with its separator, the same folder without it, a demo
    // set one level up, whose path keeps the ".." as written, and no demo set at all, where the
    // answer falls back to the place beside the program.
    for (const TCase& c :
         {TCase{zip, zip + "demo-set"}, TCase{dir.Path() + Zoe, zip + "demo-set"},
          TCase{build + "editor", build + "editor" + PathSeparator + ".." + PathSeparator + "demo-set"},
          TCase{bare, bare + PathSeparator + "demo-set"}}) {
        // Only demo-set itself is made on disk. Its att and s16 folders are named without being
        // there, so finding the set must not depend on them.
        const TFolderPair demo = DemoFolders(c.Program);
        EXPECT_EQ(demo.Att, c.Demo + PathSeparator + "att" + PathSeparator) << c.Program;
        EXPECT_EQ(demo.S16, c.Demo + PathSeparator + "s16" + PathSeparator) << c.Program;
    }
}

TEST(LoadAdvice, NamesTheMissingRegistryKeyAndWhatToDoOnlyWhenItWasMissing)
{
    // The false says that the key was not there. The second value carries the same key name with
    // true, so the two differ in nothing but that.
    const TRegistryFolders missing{false, "HKEY_LOCAL_MACHINE\\Software\\Vortigen Technology\\Glimmora 2\\1.0"};
    const TRegistryFolders found{true, missing.KeyName};
    TSetChoice empty;
    TSetChoice typed;
    typed.AttFolder = "a/";
    typed.S16Folder = "b/";

    const std::optional<TLoadAdvice> advice = AdviceForFailedLoad(empty, missing);
    // The advice is dereferenced below, so the test has to stop here if there is none.
    ASSERT_TRUE(advice);
    EXPECT_NE(advice->Details.find(missing.KeyName), std::string::npos) << advice->Details;
    for (const std::string& text : {advice->Status, advice->Details}) {
        EXPECT_NE(text.find("\"Species Choice\""), std::string::npos) << text;
        EXPECT_NE(text.find("--demo"), std::string::npos) << text;
    }
    // Both conditions are needed for advice: no folder typed and the key missing. Each of these
    // two calls breaks just one of them.
    EXPECT_FALSE(AdviceForFailedLoad(empty, found));
    EXPECT_FALSE(AdviceForFailedLoad(typed, missing));
}

TEST(FolderMark, MarksAMissingFolderAndOneWithoutItsSeparator)
{
    TTempDir dir;
    const std::string folder = dir.Path() + Zoe + PathSeparator + "att" + PathSeparator;
    MakeFolders(folder);
    // Cutting one character takes off the separator alone, so this path still names a folder that
    // exists.
    const std::string bare = folder.substr(0, folder.size() - 1);

    // An empty box counts as nothing entered, not as a missing folder.
    EXPECT_FALSE(MarkFolderText("", "a43j.att").Marked);
    EXPECT_FALSE(MarkFolderText(folder, "a43j.att").Marked);
    const TFolderMark missing = MarkFolderText(dir.Path() + "nowhere" + PathSeparator, "a43j.att");
    EXPECT_TRUE(missing.Marked);
    EXPECT_EQ(missing.ToolTip, "No such folder");
    // Regression: the folder exists, so nothing was marked, and the load looked
    // for ...attb43j.att.
    const TFolderMark unended = MarkFolderText(bare, "a43j.att");
    EXPECT_TRUE(unended.Marked);
    // The folder text and the file name are joined without anything between them, so a folder
    // ending in att gives atta43j.att, and the tool tip has to show that very path.
    EXPECT_NE(unended.ToolTip.find("would be looked up as " + bare + "a43j.att"), std::string::npos) << unended.ToolTip;
    EXPECT_NE(unended.ToolTip.find("separator is missing"), std::string::npos) << unended.ToolTip;
}
