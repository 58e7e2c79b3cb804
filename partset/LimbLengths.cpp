/*
 * Finds limbs whose left and right sides differ in length: LimbMismatches measures both parts of
 * each pair with LimbLength, slot by slot, and keeps those LimbLengthsDiffer reports.
 */
#include "partset/LimbLengths.h"

#include <cmath>
#include <cstdio>

std::optional<int> LimbCounterpart(int part)
{
    // Matches either side, so LeftShin gives RightShin and the reverse; head, body, feet and tail
    // are in no pair.
    for (const auto& pair : LimbPairs) {
        if (pair[0] == part)
            return pair[1];
        if (pair[1] == part)
            return pair[0];
    }
    return std::nullopt;
}

double LimbLength(const TPartSlots& points, int slot)
{
    // A negative slot turns into a huge index, so at() throws for it too.
    const auto& row = points.at(static_cast<std::size_t>(slot));
    // In double: the coordinates span the whole 32-bit range.
    const double dx = double(row[NextLink].X) - double(row[RootLink].X);
    const double dy = double(row[NextLink].Y) - double(row[RootLink].Y);
    return std::hypot(dx, dy);
}

bool LimbLengthsDiffer(double one, double other)
{
    // Strictly greater: 27.0 against 25.0 still matches, 27.0 against 24.5 differs.
    return std::abs(one - other) > LimbLengthTolerance;
}

std::string LengthText(double length)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", length);
    return text;
}

std::vector<TLimbMismatch> LimbMismatches(const TPartPoints& points)
{
    std::vector<TLimbMismatch> found;
    for (const auto& pair : LimbPairs)
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            const double one = LimbLength(points[static_cast<std::size_t>(pair[0])], slot);
            const double other = LimbLength(points[static_cast<std::size_t>(pair[1])], slot);
            if (LimbLengthsDiffer(one, other))
                found.push_back({pair[0], pair[1], slot, one, other});
        }
    return found;
}
