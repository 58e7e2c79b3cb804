#include "platform/Exception.h"
#include "platform/SafeSave.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

TEST(SaveFiles, WritesEveryFileAndLeavesNoTemporaryFile)
{
    TTempDir dir;
    WriteFileBytes(dir.File("a"), "old a");
    SaveFiles({{dir.File("a"), "new a"}, {dir.File("b"), "new b"}});
    EXPECT_EQ(ReadFileBytes(dir.File("a")), "new a");
    EXPECT_EQ(ReadFileBytes(dir.File("b")), "new b");
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"a", "b"}));
}

TEST(SaveFiles, AFailureChangesNothing)
{
    TTempDir dir;
    WriteFileBytes(dir.File("a"), "old a");
    WriteFileBytes(dir.File("c"), "old c");
    std::filesystem::create_directory(dir.File("b")); // a folder where a file should go
    try {
        SaveFiles({{dir.File("a"), "new a"}, {dir.File("b"), "new b"}, {dir.File("c"), "new c"}});
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message.find(dir.File("b")), std::string::npos) << e.Message;
    }
    EXPECT_EQ(ReadFileBytes(dir.File("a")), "old a");
    EXPECT_EQ(ReadFileBytes(dir.File("c")), "old c");
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"a", "b", "c"}));
}

// A file that would be new there cannot be made; the error names the folder.
TEST(SaveFiles, AFolderThatRefusesNewFilesChangesNothingWhenAFileIsNew)
{
    TTempDir dir;
    WriteFileBytes(dir.File("a"), "old a");
    TReadOnlyFolder readOnly(dir.Path());
    if (!readOnly.Active())
        GTEST_SKIP() << "no folder that refuses new files can be made here";
    try {
        SaveFiles({{dir.File("a"), "new a"}, {dir.File("b"), "new b"}});
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message.find("Unable to write file " + dir.File("b") + ": the folder " + dir.Path()),
                  std::string::npos)
            << e.Message;
    }
    EXPECT_EQ(ReadFileBytes(dir.File("a")), "old a");
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"a"}));
}

// Regression: a folder the user may not write whose files the user may failed the
// whole save, blaming the file.
TEST(SaveFiles, AFolderThatRefusesNewFilesHasItsFilesRewrittenInPlace)
{
    TTempDir dir;
    WriteFileBytes(dir.File("a"), "old a");
    WriteFileBytes(dir.File("b"), "old b, longer than the new");
    TReadOnlyFolder readOnly(dir.Path());
    if (!readOnly.Active())
        GTEST_SKIP() << "no folder that refuses new files can be made here";
    SaveFiles({{dir.File("a"), "new a, longer than the old"}, {dir.File("b"), "new b"}});
    EXPECT_EQ(ReadFileBytes(dir.File("a")), "new a, longer than the old");
    EXPECT_EQ(ReadFileBytes(dir.File("b")), "new b");
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"a", "b"}));
}

// Files rewritten in place get their old bytes back when a later one fails.
TEST(SaveFiles, AFailedInPlaceWritePutsBackTheFilesWrittenBeforeIt)
{
    TTempDir dir;
    WriteFileBytes(dir.File("a"), "old a");
    WriteFileBytes(dir.File("b"), "old b");
    WriteFileBytes(dir.File("c"), "old c");
    TReadOnlyFolder readOnly(dir.Path());
    if (!readOnly.Active() || !TFileSizeLimit::Supported())
        GTEST_SKIP() << "needs a folder that refuses new files and a file size limit";
    try {
        // The disk is full when the third file is written.
        TFileSizeLimit limit(100);
        SaveFiles({{dir.File("a"), "new a"}, {dir.File("b"), "new b"}, {dir.File("c"), std::string(200, 'c')}});
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message.find("Unable to write file " + dir.File("c")), std::string::npos) << e.Message;
    }
    EXPECT_EQ(ReadFileBytes(dir.File("a")), "old a");
    EXPECT_EQ(ReadFileBytes(dir.File("b")), "old b");
    EXPECT_EQ(ReadFileBytes(dir.File("c")), "old c");
}

// Regression: replacing by rename went past a read-only file's protection.
TEST(SaveFiles, AReadOnlyFileIsNotReplaced)
{
    TTempDir dir;
    WriteFileBytes(dir.File("a"), "old a");
    WriteFileBytes(dir.File("b"), "old b");
    std::filesystem::permissions(dir.File("b"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    try {
        SaveFiles({{dir.File("a"), "new a"}, {dir.File("b"), "new b"}});
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message.find(dir.File("b")), std::string::npos) << e.Message;
    }
    EXPECT_EQ(ReadFileBytes(dir.File("a")), "old a");
    EXPECT_EQ(ReadFileBytes(dir.File("b")), "old b");
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"a", "b"}));
}

TEST(SaveFiles, AReplacedFileKeepsItsPermissions)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no permission bits but read-only, which is refused";
#endif
    namespace fs = std::filesystem;
    TTempDir dir;
    WriteFileBytes(dir.File("a"), "old a");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir.File("a"), mode);
    SaveFiles({{dir.File("a"), "new a"}});
    EXPECT_EQ(ReadFileBytes(dir.File("a")), "new a");
    EXPECT_EQ(fs::status(dir.File("a")).permissions(), mode);
}

// Regression: saving over a symbolic link replaced the link by a plain file and
// left the linked file with the old content.
TEST(SaveFiles, ASymbolicLinkIsWrittenThrough)
{
    namespace fs = std::filesystem;
    TTempDir dir;
    fs::create_directory(dir.File("linked"));
    WriteFileBytes(dir.File("linked/a"), "old a");
    std::error_code error;
    fs::create_symlink("linked/a", dir.File("a"), error);           // relative, as authors make them
    fs::create_symlink(dir.File("linked/b"), dir.File("b"), error); // to a file not there yet
    if (error)
        GTEST_SKIP() << "no symbolic links here: " << error.message();
    SaveFiles({{dir.File("a"), "new a"}, {dir.File("b"), "new b"}});
    EXPECT_TRUE(fs::is_symlink(dir.File("a")));
    EXPECT_TRUE(fs::is_symlink(dir.File("b")));
    EXPECT_EQ(ReadFileBytes(dir.File("linked/a")), "new a");
    EXPECT_EQ(ReadFileBytes(dir.File("linked/b")), "new b");
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"a", "b", "linked"}));
    EXPECT_EQ(FileNames(dir.File("linked")), (std::vector<std::string>{"a", "b"}));
}

// A file with a second hard link is saved the safe way: the name saved gets a new
// file, the other name keeps the old content.
TEST(SaveFiles, AHardLinkedFileIsReplacedUnderTheNameSaved)
{
    namespace fs = std::filesystem;
    TTempDir dir;
    WriteFileBytes(dir.File("a"), "old a");
    std::error_code error;
    fs::create_hard_link(dir.File("a"), dir.File("other"), error);
    if (error)
        GTEST_SKIP() << "no hard links here: " << error.message();
    SaveFiles({{dir.File("a"), "new a"}});
    EXPECT_EQ(ReadFileBytes(dir.File("a")), "new a");
    EXPECT_EQ(ReadFileBytes(dir.File("other")), "old a");
}

#ifndef _WIN32

namespace {

// What the folders saved into held when they were flushed, while a test listens.
std::vector<std::pair<std::string, std::string>>* FlushedFolders = nullptr;

} // namespace

// This program's fsync: records each folder flushed, with the content of its file
// "a" at that moment, then flushes as the C library would.
extern "C" int fsync(int fd)
{
    struct stat st {};
    if (FlushedFolders && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::string path(4096, '\0');
        const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.data(), path.size());
        path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        path += '/';
        std::string a;
        try {
            a = ReadFileBytes(path + "a");
        } catch (const std::exception&) {
        }
        FlushedFolders->emplace_back(path, a);
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

// Regression: a power cut after the save could bring back the old names, as the
// renames were never flushed to disk.
TEST(SaveFiles, EachFolderIsFlushedAfterItsRenames)
{
    TTempDir one, two;
    WriteFileBytes(one.File("a"), "old a");
    std::vector<std::pair<std::string, std::string>> flushed;
    FlushedFolders = &flushed;
    SaveFiles({{one.File("a"), "new a"}, {one.File("b"), "new b"}, {two.File("a"), "new a in two"}});
    FlushedFolders = nullptr;
    std::vector<std::pair<std::string, std::string>> expected = {{one.Path(), "new a"}, {two.Path(), "new a in two"}};
    std::sort(flushed.begin(), flushed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(flushed, expected);
}

#endif
