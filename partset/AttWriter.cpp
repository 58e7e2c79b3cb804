/*
 * Turns attachment points into ATT text in memory: each Build function appends one line per pose
 * slot, in slot order, and leaves storing the result to its caller.
 */
#include "partset/AttWriter.h"

std::string AttBodyLine(const std::array<TAttPoint, BodyPointCount>& points)
{
    std::string line;
    for (const TAttPoint& point : points)
        line += std::to_string(point.X) + ' ' + std::to_string(point.Y) + ' ';
    return line + "\r\n";
}

std::string AttPartLine(const std::array<TAttPoint, 2>& points)
{
    // Root link first, then next link: (3, 4) and (10, -2) give "3 4 10 -2".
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
