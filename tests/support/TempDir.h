#pragma once

#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its contents
// when the object goes. Path() ends with a '/', ready to have a file name appended.
// Tests make their fixtures in one; a fuzzer writes each input into one, since the
// readers take paths.
class TTempDir {
  public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return FPath; }
    std::string File(const std::string& name) const { return FPath + name; }
    // Writes bytes to the named file in the folder and returns its path.
    std::string Write(const std::string& name, std::string_view bytes) const;
    // Removes everything in the folder.
    void Empty() const;

  private:
    std::string FPath;
};

// The whole content of a file; raises std::runtime_error when it cannot be read.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// A copy of a file by its bytes, over any file of that name, and of every file of
// a folder into another (made when missing). MinGW's std::filesystem copies take
// any two files as one and refuse a folder named with its closing separator.
void CopyFileBytes(const std::string& from, const std::string& to);
void CopyFolderFiles(const std::string& from, const std::string& to);
// The names of the entries of a folder, sorted.
std::vector<std::string> FileNames(const std::string& folder);
