#include "platform/TextFile.h"

#include "platform/Exception.h"
#include "platform/Files.h"

#include <algorithm>

namespace {

// ATT files are a few hundred bytes; anything this large is not one.
constexpr std::size_t MaxTextFileBytes = 16 * 1024 * 1024;

} // namespace

void TTextFile::Open(const std::string& path)
{
    Close();
    TFileHandle file = OpenFileForReading(path);
    if (!file)
        throw EInOutError("Unable to open file " + path);
    // A size that cannot be told (past 2 GiB where long has 32 bits) is too large too.
    const long size = std::fseek(file.get(), 0, SEEK_END) == 0 ? std::ftell(file.get()) : -1;
    if (size < 0 || static_cast<unsigned long>(size) > MaxTextFileBytes)
        throw EInOutError("File " + path + " is too large to be a text file");
    std::rewind(file.get());
    std::string data(static_cast<std::size_t>(size), '\0');
    if (size > 0 && std::fread(data.data(), 1, data.size(), file.get()) != data.size())
        throw EInOutError("Unable to read file " + path);
    FData = std::move(data);
    FPos = 0;
    FLines = 0;
    FOpen = true;
}

void TTextFile::Close()
{
    FData.clear();
    FPos = 0;
    FLines = 0;
    FOpen = false;
}

std::string TTextFile::ReadLine()
{
    const std::size_t cr = FData.find('\r', FPos);
    const std::size_t end = cr == std::string::npos ? FData.size() : cr;
    std::string line = FData.substr(FPos < FData.size() ? FPos : FData.size(), end - std::min(FPos, end));
    FPos = end;
    ++FLines;
    if (cr != std::string::npos) {
        ++FPos;
        if (FPos < FData.size() && FData[FPos] == '\n')
            ++FPos;
    }
    return line;
}
