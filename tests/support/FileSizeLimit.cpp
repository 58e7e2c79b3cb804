/*
 * Lowers the process's soft file-size limit on construction and restores it on destruction; on
 * Windows it has no effect.
 */
#include "tests/support/FileSizeLimit.h"

#ifdef _WIN32

TFileSizeLimit::TFileSizeLimit(std::uint64_t) {}
TFileSizeLimit::~TFileSizeLimit() = default;
bool TFileSizeLimit::Supported()
{
    return false;
}

#else

#include <csignal>
#include <sys/resource.h>

TFileSizeLimit::TFileSizeLimit(std::uint64_t bytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    FOldLimit = limit.rlim_cur;
    limit.rlim_cur = bytes;
    // Must come before the limit drops: SIGXFSZ ends the process by default, but once ignored, the
    // write fails with an error.
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = FOldLimit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, FOldHandler);
}

bool TFileSizeLimit::Supported()
{
    return true;
}

#endif
