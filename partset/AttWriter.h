#pragma once

#include "partset/unitAttFiles.h"

#include <string>

// ATT files laid out line by line as the editor writes them: plain decimal
// numbers with one space between; a body line ends with a space before CR LF, a
// part line ends with its last number. Both read back the same, since the reader
// trims each line.
std::string AttBodyLine(const std::array<TAttPoint, BodyPointCount>& points);
std::string AttPartLine(const std::array<TAttPoint, 2>& points);
std::string BuildBodyAtt(const TBodyPoints& points);
std::string BuildPartAtt(const TPartSlots& points);
