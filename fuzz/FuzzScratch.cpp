/*
 * Keeps a uniquely named folder under the system's temporary directory for as long as its object
 * lives, and writes or clears files in it on request. Failing to create the folder or to write a
 * file throws.
 */
#include "FuzzScratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TFuzzScratch::TFuzzScratch()
{
    // mkdtemp replaces the six X in place, so the template has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "attfuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder");
    FPath = pattern + "/";
}

TFuzzScratch::~TFuzzScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

std::string TFuzzScratch::Write(const std::string& name, std::string_view bytes) const
{
    const std::string path = FPath + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write, and its flush can be what reveals a full disk.
    if (std::fclose(f) != 0 || !ok)
        throw std::runtime_error("cannot write " + path);
    return path;
}

void TFuzzScratch::Empty() const
{
    for (const auto& entry : std::filesystem::directory_iterator(FPath))
        std::filesystem::remove_all(entry.path());
}

TFuzzScratch& FuzzScratch()
{
    static TFuzzScratch scratch;
    return scratch;
}
