#include "platform/SafeSave.h"

#include "platform/Exception.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TPending {
    std::string Target;
    std::string Temp;   // the new content, until renamed into place
    std::string Backup; // a second name of the previous file, while the renames run
    bool Existed = false;
};

// Removes the temporary and backup names of a failed or finished save.
void RemoveNames(std::vector<TPending>& pending)
{
    for (TPending& p : pending) {
        if (!p.Temp.empty())
            ::unlink(p.Temp.c_str());
        if (!p.Backup.empty())
            ::unlink(p.Backup.c_str());
    }
}

[[noreturn]] void Fail(const std::string& path, int error)
{
    throw EInOutError("Unable to write file " + path + ": " + std::strerror(error));
}

std::string WriteTemp(const TFileContent& file, mode_t mode)
{
    std::string name = file.Path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        Fail(file.Path, errno);
    const char* data = file.Bytes.data();
    std::size_t left = file.Bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            ::unlink(name.c_str());
            Fail(file.Path, error);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    ::fchmod(fd, mode);
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        ::unlink(name.c_str());
        Fail(file.Path, error);
    }
    return name;
}

} // namespace

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void SaveFiles(const std::vector<TFileContent>& files)
{
    std::vector<TPending> pending;
    pending.reserve(files.size());
    try {
        // New files are ordinary user files with the usual mode; a replaced file
        // keeps its own.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        for (const TFileContent& file : files) {
            mode_t mode = 0666 & ~mask;
            struct stat st {};
            if (::stat(file.Path.c_str(), &st) == 0) {
                if (!S_ISREG(st.st_mode))
                    Fail(file.Path, EISDIR);
                // A read-only file stays as it is, as writing it in place would
                // fail: a rename must not slip past its protection.
                if ((st.st_mode & 0222) == 0 || ::access(file.Path.c_str(), W_OK) != 0)
                    Fail(file.Path, EACCES);
                mode = st.st_mode & 07777;
            }
            pending.push_back({file.Path, "", ""});
            pending.back().Temp = WriteTemp(file, mode);
        }
        // Keep a second name of each file about to be replaced, so that a failed
        // rename further on can put it back.
        for (TPending& p : pending) {
            p.Existed = FileExists(p.Target);
            if (!p.Existed)
                continue;
            std::string name = p.Target + ".bak-XXXXXX";
            const int fd = ::mkstemp(name.data());
            if (fd < 0)
                Fail(p.Target, errno);
            ::close(fd);
            ::unlink(name.c_str());
            // A folder without hard links (some network and FAT drives) gets no
            // backup: the save still goes ahead, only without the rename rollback.
            if (::link(p.Target.c_str(), name.c_str()) == 0)
                p.Backup = name;
        }
    } catch (...) {
        RemoveNames(pending);
        throw;
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (::rename(pending[i].Temp.c_str(), pending[i].Target.c_str()) == 0) {
            pending[i].Temp.clear();
            continue;
        }
        const int error = errno;
        for (std::size_t j = 0; j < i; ++j) {
            if (!pending[j].Backup.empty()) {
                if (::rename(pending[j].Backup.c_str(), pending[j].Target.c_str()) == 0)
                    pending[j].Backup.clear();
            } else if (!pending[j].Existed) {
                ::unlink(pending[j].Target.c_str());
            }
        }
        RemoveNames(pending);
        Fail(pending[i].Target, error);
    }
    RemoveNames(pending);
}
