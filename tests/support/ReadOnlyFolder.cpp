#include "tests/support/ReadOnlyFolder.h"

#ifdef _WIN32

// Windows keeps new files out of a folder only through its access lists, which
// Wine does not enforce: the tests that need such a folder skip there.
TReadOnlyFolder::TReadOnlyFolder(std::string path) : FPath(std::move(path)) {}
TReadOnlyFolder::~TReadOnlyFolder() = default;
bool TReadOnlyFolder::SetImmutable(bool) const
{
    return false;
}

#else

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

TReadOnlyFolder::TReadOnlyFolder(std::string path) : FPath(std::move(path))
{
    ::chmod(FPath.c_str(), 0555);
    if (::geteuid() == 0)
        FImmutable = SetImmutable(true);
    // Probe: can a new file still be made?
    const std::string probe = FPath + "/.probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
    }
    FActive = fd < 0;
}

TReadOnlyFolder::~TReadOnlyFolder()
{
    if (FImmutable)
        SetImmutable(false);
    ::chmod(FPath.c_str(), 0755);
}

bool TReadOnlyFolder::SetImmutable(bool on) const
{
    const int fd = ::open(FPath.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

#endif
