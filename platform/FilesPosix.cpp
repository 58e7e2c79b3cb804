#include "platform/Files.h"
#include "platform/NativeFiles.h"

#include "platform/Exception.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    if (::fstat(::fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    return file;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string CreateTemporaryFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw EInOutError("Unable to create a temporary folder: " + std::string(std::strerror(errno)));
    return pattern + "/";
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FollowLinks(const std::string& path)
{
    std::string name = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return name;
        if (hops == 40)
            FailWith(ELOOP);
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
        if (n < 0)
            FailWith(errno);
        target.resize(static_cast<std::size_t>(n));
        name = target.front() == '/' ? target : FolderOf(name) + target;
    }
}

TTargetInfo InspectTarget(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        FailWith(errno);
    }
    TTargetInfo info;
    info.Exists = true;
    info.IsFile = S_ISREG(st.st_mode);
    // A file without any write permission stays as it is even for the superuser,
    // whom access() would let through.
    info.Writable = (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
    return info;
}

std::string WriteFileBeside(const std::string& target, const std::string& bytes)
{
    // New files are ordinary user files with the usual mode; a replaced file keeps
    // its own.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        mode = st.st_mode & 07777;

    std::string name = target + ".tmp-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        const int error = errno;
        throw TNativeFailure{std::strerror(error), error == EACCES || error == EPERM};
    }
    ::fchmod(fd, mode);
    const bool written = WriteAll(fd, bytes);
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(name.c_str());
        FailWith(written ? errno : error);
    }
    return name;
}

std::string KeepSecondName(const std::string& target)
{
    std::string name = target + ".bak-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        FailWith(errno);
    ::close(fd);
    ::unlink(name.c_str());
    // A file system without hard links (some network and FAT drives) gives none:
    // the save still goes ahead, only without putting the old file back.
    if (::link(target.c_str(), name.c_str()) != 0)
        return {};
    return name;
}

void MoveIntoPlace(const std::string& source, const std::string& target)
{
    if (::rename(source.c_str(), target.c_str()) != 0)
        FailWith(errno);
}

void WriteFileInPlace(const std::string& path, const std::string& bytes)
{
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
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Some file systems cannot flush a folder; the renames stand all the same.
    ::fsync(fd);
    ::close(fd);
}
