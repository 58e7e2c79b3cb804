/*
 * Builds the keys that name part files and holds the display names, indexed by TPart.
 */
#include "partset/Parts.h"

std::string PartKey(char letter, int speciesSex, int lifeStage, char variant)
{
    // 'b', 4, 2, 'a' gives "b42a".
    return letter + std::to_string(speciesSex) + std::to_string(lifeStage) + variant;
}

const std::array<const char*, PartCount> PartNames = {
    "Head",       "Body",         "Left Thigh",  "Left Shin",     "Left Foot",    "Right Thigh", "Right Shin",
    "Right Foot", "Left Humerus", "Left Radius", "Right Humerus", "Right Radius", "Tail Root",   "Tail Tip"};
