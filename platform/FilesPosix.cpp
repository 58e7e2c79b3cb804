/*
 * Looks up paths, reads files and carries out the single steps of replacing a file, using POSIX
 * calls. WriteFileBeside puts new bytes under a temporary name in the target's own folder,
 * KeepSecondName keeps the old content under another name, MoveIntoPlace renames one file over
 * another, and FlushFolder asks for the folder's entries to reach the disk. The replacing steps
 * raise TNativeFailure with the system's reason, while the listing and temporary folder functions
 * raise EInOutError.
 */
#include "platform/Files.h"
#include "platform/NativeFiles.h"

#include "platform/Exception.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes the error as a value because clean-up calls made before raising may change errno.
[[noreturn]] void FailWith(int error)
{
    throw TNativeFailure{std::strerror(error), false};
}

// Writes all of bytes to fd and forces them to disk.
bool WriteAll(int fd, const std::string& bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
        // interrupted by a signal before writing anything is simply repeated.
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

} // namespace

TFileHandle OpenFileForReading(const std::string& path)
{
    TFileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    // fopen opens a folder too; only its first read would fail.
    struct stat st {};
    // Pipes and devices are turned away along with folders; the handle closes the file on the way
    // out.
    if (::fstat(::fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    return file;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    // Anything but a folder counts here, even a device, while FileSize accepts regular files only.
    // stat follows links, so a link that leads nowhere does not exist.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> FileSize(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::vector<std::string> FileNamesIn(const std::string& folder)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir)
        throw EInOutError("Cannot list the folder \"" + folder + "\": " + std::strerror(errno));
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        struct stat st {};
        // Tests what a link leads to, so links to files are listed; "." and ".." drop out as
        // folders, and so does an entry that vanished meanwhile.
        if (::stat((prefix + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.emplace_back(entry->d_name);
    }
    return names;
}

std::string CreateTemporaryFolder(const std::string& prefix)
{
    // mkdtemp replaces the six X in place, so pattern holds the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw EInOutError("Unable to create a temporary folder: " + std::string(std::strerror(errno)));
    return pattern + "/";
}

std::string FolderOf(const std::string& path)
{
    // "a/b.txt" gives "a/", "/x" gives "/", and "b.txt" gives an empty string.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FollowLinks(const std::string& path)
{
    std::string name = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        // A name that does not exist is returned as it is, so a file yet to be created is no
        // failure.
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return name;
        // Ends a circle of links: forty are followed, and a forty-first raises.
        if (hops == 40)
            FailWith(ELOOP);
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
        if (n < 0)
            FailWith(errno);
        // readlink adds no terminator; its result is the only sign of where the target ends.
        target.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: "/a/b" leading to "../c" becomes
        // "/a/../c".
        name = target.front() == '/' ? target : FolderOf(name) + target;
    }
}

TTargetInfo InspectTarget(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A missing target is an ordinary answer, the default info; any other error raises.
        if (errno == ENOENT)
            return {};
        FailWith(errno);
    }
    TTargetInfo info;
    info.Exists = true;
    info.IsFile = S_ISREG(st.st_mode);
    // A file without any write permission stays as it is even for the superuser,
    // whom access() would let through.
    if ((st.st_mode & 0222) == 0)
        info.WriteRefusal = std::strerror(EACCES);
    else if (::access(path.c_str(), W_OK) != 0)
        info.WriteRefusal = std::strerror(errno); // a read-only file system, an immutable file, ...
    info.Writable = info.WriteRefusal.empty();
    return info;
}

std::string WriteFileBeside(const std::string& target, const std::string& bytes)
{
    // New files are ordinary user files with the usual mode; a replaced file keeps
    // its own.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With the common mask 022 this gives 0644. It has to be set explicitly because mkstemp
    // creates its file for the owner alone.
    mode_t mode = 0666 & ~mask;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        mode = st.st_mode & 07777;

    // Being in the target's folder keeps both names on one file system, which rename needs.
    std::string name = target + ".tmp-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        const int error = errno;
        throw TNativeFailure{std::strerror(error), error == EACCES || error == EPERM};
    }
    ::fchmod(fd, mode);
    const bool written = WriteAll(fd, bytes);
    // Saved before close, which may overwrite it.
    const int error = errno;
    // close stands first so that it runs even after a failed write; some write errors show up only
    // there.
    if (::close(fd) != 0 || !written) {
        ::unlink(name.c_str());
        FailWith(written ? errno : error);
    }
    return name;
}

std::string KeepSecondName(const std::string& target)
{
    std::string name = target + ".bak-XXXXXX";
    // Creates a file just to obtain an unused name; it is removed again because link refuses a
    // name that exists.
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        FailWith(errno);
    ::unlink(name.c_str());
    if (::link(target.c_str(), name.c_str()) == 0) {
        ::close(fd);
        return name;
    }
    // A file system without hard links (FAT, exFAT, some network shares): the
    // copy, under the name mkstemp chose, puts the old content back just as well.
    ::close(fd);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        FailWith(errno);
    // O_EXCL makes this fail if the name was taken after the unlink, rather than write into
    // another file.
    const int copy = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (copy < 0)
        FailWith(errno);
    // Put back, the copy must carry the file's own permissions.
    ::fchmod(copy, st.st_mode & 07777);
    std::string bytes;
    try {
        bytes = ReadWholeFile(target);
    } catch (...) {
        ::close(copy);
        ::unlink(name.c_str());
        throw;
    }
    const bool written = WriteAll(copy, bytes);
    const int error = errno;
    if (::close(copy) != 0 || !written) {
        ::unlink(name.c_str());
        FailWith(written ? errno : error);
    }
    return name;
}

void MoveIntoPlace(const std::string& source, const std::string& target)
{
    // Replaces an existing target in one step, so the name leads to either the old or the new
    // content.
    if (::rename(source.c_str(), target.c_str()) != 0)
        FailWith(errno);
}

void WriteFileInPlace(const std::string& path, const std::string& bytes)
{
    // Without O_CREAT the file must already exist. Opening empties it, so a later failure leaves
    // it cut short, but it remains the same file, with its owner, permissions and hard links.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        FailWith(errno);
    const bool written = WriteAll(fd, bytes);
    const int error = errno;
    if (::close(fd) != 0 || !written)
        FailWith(written ? errno : error);
}

std::string ReadWholeFile(const std::string& path)
{
    TFileHandle file = OpenFileForReading(path);
    if (!file)
        FailWith(errno ? errno : EISDIR);
    std::string bytes;
    char buffer[64 * 1024];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(file.get()))
        FailWith(EIO);
    return bytes;
}

void RemoveFileName(const std::string& path)
{
    ::unlink(path.c_str());
}

void FlushFolder(const std::string& folder)
{
    // An empty name means the current folder, matching what FolderOf returns for a bare file name.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Some file systems cannot flush a folder; the renames stand all the same.
    ::fsync(fd);
    ::close(fd);
}
