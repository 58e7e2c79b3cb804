#include "platform/TextFile.h"

#include "platform/Exception.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// ATT files are a few hundred bytes; anything this large is not one.
constexpr std::streamoff MaxTextFileBytes = 16 * 1024 * 1024;

} // namespace

void TTextFile::Open(const std::string& path)
{
    Close();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EInOutError("Unable to open file " + path);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > MaxTextFileBytes)
        throw EInOutError("File " + path + " is too large to be a text file");
    in.seekg(0, std::ios::beg);
    FData.assign(static_cast<std::size_t>(size), '\0');
    if (size > 0 && !in.read(FData.data(), size))
        throw EInOutError("Unable to read file " + path);
    FPos = 0;
    FOpen = true;
}

void TTextFile::Close()
{
    FData.clear();
    FPos = 0;
    FOpen = false;
}

std::string TTextFile::ReadLine()
{
    const std::size_t cr = FData.find('\r', FPos);
    const std::size_t end = cr == std::string::npos ? FData.size() : cr;
    std::string line = FData.substr(FPos < FData.size() ? FPos : FData.size(), end - std::min(FPos, end));
    FPos = end;
    if (cr != std::string::npos) {
        ++FPos;
        if (FPos < FData.size() && FData[FPos] == '\n')
            ++FPos;
    }
    return line;
}
