#include "partset/unitAttFiles.h"

#include "partset/AttWriter.h"
#include "platform/Exception.h"
#include "platform/SafeSave.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Blanks and control characters alike: every code up to the space.
bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string Trim(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// ATT numbers are plain signed 32-bit decimal: an optional minus sign and one or
// more digits. A plus sign, another base or a value out of range is refused
// rather than read as something the file does not say.
std::int32_t StrToInt(const std::string& token)
{
    const bool negative = !token.empty() && token[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    // The magnitude of the smallest value is one more than that of the largest.
    const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    std::int64_t magnitude = 0;
    bool valid = token.size() > start;
    for (std::size_t i = start; valid && i < token.size(); ++i) {
        const char c = token[i];
        valid = c >= '0' && c <= '9';
        magnitude = magnitude * 10 + (c - '0');
        valid = valid && magnitude <= limit;
    }
    if (!valid)
        throw EConvertError("'" + token + "' is not a valid integer value");
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t TakeNumber(std::string& line)
{
    std::string token;
    NextToken(line, token);
    return StrToInt(token);
}

// Reads the next line of the file into line, with blanks removed at both ends,
// and fills points from it in order, X before Y.
template <std::size_t N> void ReadLine(TTextFile& file, std::array<TAttPoint, N>& points, std::string& line)
{
    line = Trim(file.ReadLine());
    for (TAttPoint& point : points) {
        point.X = TakeNumber(line);
        point.Y = TakeNumber(line);
    }
}

} // namespace

void NextToken(std::string& line, std::string& token)
{
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) {
        token = std::move(line);
        line.clear();
        return;
    }
    token = Trim(line.substr(0, space));
    line = Trim(line.substr(space));
}

void ReadBodyFile(TTextFile& file, TBodyPoints& points, std::string& line)
{
    for (auto& slot : points)
        ReadLine(file, slot, line);
}

void ReadPartFile(TTextFile& file, TPartSlots& points, std::string& line)
{
    for (auto& slot : points)
        ReadLine(file, slot, line);
}

std::string AttReadFailure(const std::string& path, int line, const std::string& reason)
{
    return path + (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " + reason;
}

void ReadAttFileAt(const std::string& path, int part, TBodyPoints& body, TPartSlots& slots)
{
    TBodyPoints newBody = body;
    TPartSlots newSlots = slots;
    TTextFile file;
    try {
        file.Open(path);
        std::string rest;
        if (part == Body)
            ReadBodyFile(file, newBody, rest);
        else
            ReadPartFile(file, newSlots, rest);
    } catch (Exception& e) {
        if (e.Details.empty())
            e.Details = AttReadFailure(path, file.LinesRead(), e.Message);
        throw;
    }
    body = newBody;
    slots = newSlots;
}

void TAttManager::SaveAttachments()
{
    std::vector<TFileContent> files;
    files.push_back({AttFolder + SelectedKey(Body) + ".att", BuildBodyAtt(BodyPoints)});
    for (int part = 0; part < PartCount; ++part)
        if (part != Body)
            files.push_back({AttFolder + SelectedKey(part) + ".att", BuildPartAtt(PartPoints[part])});
    // All fourteen or none: a failed save leaves every existing file as it was.
    SaveFiles(files);
}
