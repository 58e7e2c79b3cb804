#pragma once

#include <cstdint>

// Lowers the largest file this process may write while the object lives, so that
// writing a longer file fails the way a full disk does. Only where the system has
// such a limit (Supported()); elsewhere the object does nothing.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(std::uint64_t bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    static bool Supported();

  private:
    std::uint64_t FOldLimit = 0;
    void (*FOldHandler)(int) = nullptr;
};
