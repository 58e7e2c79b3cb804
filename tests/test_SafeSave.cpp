#include "platform/Exception.h"
#include "platform/SafeSave.h"

#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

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

TEST(SaveFiles, AFolderThatRefusesNewFilesChangesNothing)
{
    TTempDir dir;
    WriteFileBytes(dir.File("a"), "old a");
    TReadOnlyFolder readOnly(dir.Path());
    if (!readOnly.Active())
        GTEST_SKIP() << "this file system lets the superuser write into any folder";
    try {
        SaveFiles({{dir.File("a"), "new a"}, {dir.File("b"), "new b"}});
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message.find(dir.File("a")), std::string::npos) << e.Message;
    }
    EXPECT_EQ(ReadFileBytes(dir.File("a")), "old a");
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"a"}));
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
    namespace fs = std::filesystem;
    TTempDir dir;
    WriteFileBytes(dir.File("a"), "old a");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir.File("a"), mode);
    SaveFiles({{dir.File("a"), "new a"}});
    EXPECT_EQ(ReadFileBytes(dir.File("a")), "new a");
    EXPECT_EQ(fs::status(dir.File("a")).permissions(), mode);
}
