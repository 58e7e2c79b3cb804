/*
 * Turns attachment points into ATT text and writes one file per part. The line functions format a
 * single slot, the build functions join those lines in slot order, and WriteAttSet chooses the
 * body or part form before passing the text on to be written as bytes.
 */
#include "AttWriter.h"

#include "TempDir.h"

#include <sstream>

std::string AttBodyLine(const std::array<TAttPoint, BodyPointCount>& points)
{
    std::ostringstream line;
    // Every number gets a space after it, the last one included, so a body line ends in a space
    // before its line end; AttPartLine puts spaces only between numbers.
    for (const TAttPoint& p : points)
        line << p.X << ' ' << p.Y << ' ';
    line << "\r\n";
    return line.str();
}

std::string AttPartLine(const std::array<TAttPoint, 2>& points)
{
    std::ostringstream line;
    line << points[0].X << ' ' << points[0].Y << ' ' << points[1].X << ' ' << points[1].Y << "\r\n";
    return line.str();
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

void WriteAttSet(const std::string& folder, const std::string& key, const TBodyPoints& body, const TPartPoints& parts)
{
    for (int part = 0; part < PartCount; ++part) {
        const std::string path = folder + PartLetter(part) + key + ".att";
        WriteAttText(path, part == Body ? BuildBodyAtt(body) : BuildPartAtt(parts[part]));
    }
}

void WriteAttText(const std::string& path, const std::string& text)
{
    WriteFileBytes(path, text);
}
