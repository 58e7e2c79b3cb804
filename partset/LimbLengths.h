#pragma once

#include "partset/unitAttFiles.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The limbs whose two sides should be equally long in every pose slot: thighs,
// shins, humeri and radii, each with its counterpart on the other side.
inline constexpr std::array<std::array<int, 2>, 4> LimbPairs{
    {{LeftThigh, RightThigh}, {LeftShin, RightShin}, {LeftHumerus, RightHumerus}, {LeftRadius, RightRadius}}};

// Two lengths that differ by more than this many pixels give a mistake away.
inline constexpr double LimbLengthTolerance = 2.0;

// The limb on the other side, for a limb part; nothing for any other part.
std::optional<int> LimbCounterpart(int part);
// The distance between a part's root link and next link in slot.
double LimbLength(const TPartSlots& points, int slot);
bool LimbLengthsDiffer(double one, double other);
// A length as labels and messages show it: one decimal ("27.0").
std::string LengthText(double length);

// One limb of a pair, in one slot, longer or shorter than its counterpart.
struct TLimbMismatch {
    int Part = LeftThigh;
    int Counterpart = RightThigh;
    int Slot = 0;
    double Length = 0;
    double CounterpartLength = 0;
};
// Every slot in which a pair differs, left part first, pairs in LimbPairs order.
std::vector<TLimbMismatch> LimbMismatches(const TPartPoints& points);
