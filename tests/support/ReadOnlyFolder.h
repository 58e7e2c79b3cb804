#pragma once

#include <string>

// Makes a folder refuse new entries for as long as the object lives, and gives it
// back its rights afterwards. Permissions alone do not stop the superuser, so when
// the tests run as root the folder is also marked immutable (ext2/3/4, btrfs, xfs).
// Active() says whether the folder really refuses a new file; a test skips when it
// does not (root on a file system without the immutable flag).
class TReadOnlyFolder {
  public:
    explicit TReadOnlyFolder(std::string path);
    ~TReadOnlyFolder();
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    bool Active() const { return FActive; }

  private:
    bool SetImmutable(bool on) const;

    std::string FPath;
    bool FImmutable = false;
    bool FActive = false;
};
