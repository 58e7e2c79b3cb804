#include "platform/Files.h"

#include "platform/Exception.h"

std::string ReadFileContent(const std::string& path)
{
    const TFileHandle file = OpenFileForReading(path);
    if (!file)
        throw EInOutError("Cannot read " + path);
    std::string bytes;
    char buffer[64 * 1024];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, n);
    if (std::ferror(file.get()))
        throw EInOutError("Cannot read " + path);
    return bytes;
}
