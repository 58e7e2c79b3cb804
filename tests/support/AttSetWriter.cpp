/*
 * Builds a file path for each part by joining folder, part letter and combination unchanged, so
 * folder must already end with a separator.
 */
#include "tests/support/AttSetWriter.h"

#include "partset/AttWriter.h"
#include "platform/Exception.h"

#include <fstream>

void WriteAttSet(const std::string& folder, const std::string& combination, const TBodyPoints& body,
                 const TPartPoints& parts)
{
    for (int part = 0; part < PartCount; ++part)
        WriteAttText(folder + PartLetter(part) + combination + ".att",
                     part == Body ? BuildBodyAtt(body) : BuildPartAtt(parts[part]));
}

void WriteAttText(const std::string& path, const std::string& text)
{
    // Binary mode writes the line ends exactly as they stand in the text on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        throw EInOutError("Cannot write " + path);
}
