/*
 * Gives tests a scratch folder tied to an object's lifetime, and whole-file helpers that work on
 * bytes. Writing into the folder and copying files both end in WriteFileBytes, so they fail with
 * the same exception; copying a folder builds on the sorted listing and the single-file copy.
 */
#include "tests/support/TempDir.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Names are UTF-8; a path made from the UTF-8 form works on every platform.
std::filesystem::path Utf8Path(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

} // namespace

TTempDir::TTempDir()
{
    FPath = CreateTemporaryFolder("atttest-");
}

TTempDir::~TTempDir()
{
    // Errors go here instead of being thrown, because an exception leaving a destructor ends the
    // program.
    std::error_code ignored;
    // Tests may have made the folder read-only; give it back its rights first.
    std::filesystem::permissions(Utf8Path(FPath), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(Utf8Path(FPath), ignored);
}

std::string TTempDir::Write(const std::string& name, std::string_view bytes) const
{
    const std::string path = File(name);
    // The view is copied by its length, so zero bytes inside it reach the file.
    WriteFileBytes(path, std::string(bytes));
    return path;
}

void TTempDir::Empty() const
{
    for (const auto& entry : std::filesystem::directory_iterator(FPath))
        std::filesystem::remove_all(entry.path());
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(Utf8Path(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void CopyFileBytes(const std::string& from, const std::string& to)
{
    // The source is read completely before the target is truncated, so an unreadable source leaves
    // the target as it was.
    WriteFileBytes(to, ReadFileBytes(from));
}

void CopyFolderFiles(const std::string& from, const std::string& to)
{
    std::filesystem::create_directories(Utf8Path(to));
    // Both "out" and "out/" give "out/name".
    const std::string into = to.empty() || to.back() == '/' || to.back() == '\\' ? to : to + "/";
    // Subfolders are skipped, not descended into.
    for (const std::string& name : FileNames(from))
        if (std::filesystem::is_regular_file(Utf8Path(from + "/" + name)))
            CopyFileBytes(from + "/" + name, into + name);
}

std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Utf8Path(folder))) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    // Directory iteration has no set order. Sorting goes by byte value, so "Z" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}
