#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/SafeSave.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

std::filesystem::path Utf8Path(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

} // namespace

TEST(Files, ExistenceTellsFilesFromFolders)
{
    TTempDir dir;
    WriteFileBytes(dir.File("a43j.att"), "a");
    std::filesystem::create_directory(Utf8Path(dir.File("b43j.att")));
    std::filesystem::create_directory(Utf8Path(dir.File("Zo\xc3\xab")));
    struct {
        std::string Name;
        bool File, Folder;
    } const cases[] = {
        {"a43j.att", true, false},
        {"b43j.att", false, true}, // a folder named like a file
        {"Zo\xc3\xab", false, true},
        {"missing", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(dir.File(c.Name)), c.File) << c.Name;
        EXPECT_EQ(FolderExists(dir.File(c.Name)), c.Folder) << c.Name;
    }
}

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

// While set, hard links are refused as on FAT, and renaming onto the named file
// fails as when another program holds it.
bool RefuseHardLinks = false;
std::string FailRenameOnto;

} // namespace

// This program's link and rename: the C library's, unless a test says otherwise.
extern "C" int link(const char* from, const char* to)
{
    if (RefuseHardLinks) {
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int rename(const char* from, const char* to)
{
    if (!FailRenameOnto.empty() && FailRenameOnto == to) {
        errno = EBUSY;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

// Regression: without hard links no backup was kept, so a rename failing after
// earlier ones left those files with the new content while the save said it failed.
TEST(SaveFiles, ARenameFailingAfterOthersPutsThemBackWithoutHardLinks)
{
    TTempDir dir;
    for (const char* name : {"a", "b", "c"})
        WriteFileBytes(dir.File(name), std::string("old ") + name);
    std::filesystem::permissions(dir.File("a"), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write |
                                                    std::filesystem::perms::group_read);
    RefuseHardLinks = true;
    FailRenameOnto = dir.File("c");
    try {
        SaveFiles({{dir.File("a"), "new a"}, {dir.File("b"), "new b"}, {dir.File("c"), "new c"}});
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message, "Unable to write file " + dir.File("c") + ": " + std::strerror(EBUSY));
    }
    RefuseHardLinks = false;
    FailRenameOnto.clear();
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(ReadFileBytes(dir.File(name)), std::string("old ") + name) << name;
    EXPECT_EQ(std::filesystem::status(dir.File("a")).permissions(), std::filesystem::perms::owner_read |
                                                                        std::filesystem::perms::owner_write |
                                                                        std::filesystem::perms::group_read)
        << "the copy put back keeps the file's permissions";
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"a", "b", "c"}));

    // Without hard links and without failures, the save goes through.
    RefuseHardLinks = true;
    SaveFiles({{dir.File("a"), "new a"}, {dir.File("b"), "new b"}});
    RefuseHardLinks = false;
    EXPECT_EQ(ReadFileBytes(dir.File("a")), "new a");
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"a", "b", "c"}));
}

namespace {

// A file system of its own, mounted in a mount namespace private to this process
// so that nothing outside sees it; needs the right to mount (root, or a user
// namespace). Active() says whether it could be made.
class TScratchMount {
  public:
    explicit TScratchMount(const std::string& folder, const std::string& options) : FFolder(folder)
    {
        static const bool privateMounts =
            ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        FActive = privateMounts && ::mount("scratch", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~TScratchMount()
    {
        if (FActive)
            ::umount2(FFolder.c_str(), MNT_DETACH);
    }
    TScratchMount(const TScratchMount&) = delete;
    TScratchMount& operator=(const TScratchMount&) = delete;

    bool Active() const { return FActive; }
    bool MakeReadOnly() const
    {
        return ::mount("scratch", FFolder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    std::string FFolder;
    bool FActive = false;
};

} // namespace

// Regression: a read-only file system was reported as "Permission denied". The
// reason given is the system's, whatever it is.
TEST(SaveFiles, AFailureGivesTheSystemsReason)
{
    TTempDir dir;
    const std::string folder = dir.File("mounted") + "/";
    std::filesystem::create_directory(folder);
    {
        TScratchMount mount(folder, "size=64k");
        if (!mount.Active())
            GTEST_SKIP() << "no file system can be mounted here";
        WriteFileBytes(folder + "a", "old a");
        ASSERT_TRUE(mount.MakeReadOnly());
        try {
            SaveFiles({{folder + "a", "new a"}});
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message, "Unable to write file " + folder + "a: " + std::strerror(EROFS));
        }
        EXPECT_EQ(ReadFileBytes(folder + "a"), "old a");
    }
    {
        TScratchMount mount(folder, "size=64k");
        ASSERT_TRUE(mount.Active());
        WriteFileBytes(folder + "a", "old a");
        try {
            SaveFiles({{folder + "a", std::string(128 * 1024, 'a')}});
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message, "Unable to write file " + folder + "a: " + std::strerror(ENOSPC));
        }
        EXPECT_EQ(ReadFileBytes(folder + "a"), "old a");
        EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"a"}));
    }
}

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

// Regression: on Windows a set in a folder whose files' paths were 247 to 259
// characters long loaded but could not be saved, the temporary names beside them
// being longer than 260.
TEST(SaveFiles, AFolderOfThreeHundredCharactersIsSavedInto)
{
    TTempDir dir;
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    // Made level by level the long way round, since the test's own helpers keep
    // to 260 characters on Windows.
    std::vector<std::string> levels;
    std::string folder = dir.Path();
    while (folder.size() < 300) {
        folder += std::string(40, 'x') + separator;
        levels.push_back(folder);
#ifdef _WIN32
        ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + Utf8Path(folder).wstring()).c_str(), nullptr)) << folder;
#else
        std::filesystem::create_directory(folder);
#endif
    }
    const std::string file = folder + "a43j.att";
    for (const char* content : {"first", "second"}) { // a new file, then one replaced
        SaveFiles({{file, content}});
        EXPECT_TRUE(FileExists(file));
        const TFileHandle in = OpenFileForReading(file);
        ASSERT_TRUE(in);
        char buffer[16] = {};
        EXPECT_EQ(std::string(buffer, std::fread(buffer, 1, sizeof buffer, in.get())), content);
    }
#ifdef _WIN32
    ::DeleteFileW((L"\\\\?\\" + Utf8Path(file).wstring()).c_str());
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        ::RemoveDirectoryW((L"\\\\?\\" + Utf8Path(*level).wstring()).c_str());
#endif
}

#ifdef _WIN32

namespace {

std::wstring WidePath(const std::string& utf8)
{
    return Utf8Path(utf8).wstring();
}

} // namespace

// A rename that fails after others (the file held open by another program) puts
// the files already replaced back.
TEST(SaveFiles, ARenameFailingAfterOthersPutsThemBack)
{
    TTempDir dir;
    for (const char* name : {"a", "b", "c"})
        WriteFileBytes(dir.File(name), std::string("old ") + name);
    // Held for reading and writing, as an editor or a virus scanner might, but not
    // to be deleted or renamed over.
    HANDLE held = ::CreateFileW(WidePath(dir.File("c")).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        SaveFiles({{dir.File("a"), "new a"}, {dir.File("b"), "new b"}, {dir.File("c"), "new c"}});
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message.find("Unable to write file " + dir.File("c")), std::string::npos) << e.Message;
    }
    ::CloseHandle(held);
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(ReadFileBytes(dir.File(name)), std::string("old ") + name) << name;
}

// Regression: a replaced file lost its attributes.
TEST(SaveFiles, AReplacedFileKeepsItsAttributes)
{
    TTempDir dir;
    WriteFileBytes(dir.File("a"), "old a");
    const std::wstring a = WidePath(dir.File("a"));
    ASSERT_TRUE(::SetFileAttributesW(a.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    SaveFiles({{dir.File("a"), "new a"}});
    EXPECT_EQ(ReadFileBytes(dir.File("a")), "new a");
    const DWORD attributes = ::GetFileAttributesW(a.c_str());
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << std::hex << attributes;
}

#endif
