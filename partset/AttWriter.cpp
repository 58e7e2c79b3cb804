#include "partset/AttWriter.h"

#include "platform/Exception.h"

#include <fstream>

std::string AttBodyLine(const std::array<TAttPoint, BodyPointCount>& points)
{
    std::string line;
    for (const TAttPoint& point : points)
        line += std::to_string(point.X) + ' ' + std::to_string(point.Y) + ' ';
    return line + "\r\n";
}

std::string AttPartLine(const std::array<TAttPoint, 2>& points)
{
    return std::to_string(points[RootLink].X) + ' ' + std::to_string(points[RootLink].Y) + ' ' +
           std::to_string(points[NextLink].X) + ' ' + std::to_string(points[NextLink].Y) + "\r\n";
}

std::string BuildBodyAtt(const TBodyPoints& points)
{
    std::string text;
    for (const auto& slot : points)
        text += AttBodyLine(slot);
    return text;
}

std::string BuildPartAtt(const TPartSlots& points)
{
    std::string text;
    for (const auto& slot : points)
        text += AttPartLine(slot);
    return text;
}

void WriteAttSet(const std::string& folder, const std::string& combination, const TBodyPoints& body,
                 const TPartPoints& parts)
{
    for (int part = 0; part < PartCount; ++part)
        WriteAttText(folder + PartLetter(part) + combination + ".att",
                     part == Body ? BuildBodyAtt(body) : BuildPartAtt(parts[part]));
}

void WriteAttText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        throw EInOutError("Cannot write " + path);
}
