#pragma once

#include "partset/Pose.h"

#include <array>
#include <optional>
#include <string>

// What "Pose Adjuster" shows: the facing group's item and the fourteen pose
// lists' items, in body-part order.
struct TPoseChoices {
    int Facing = FacingRight;
    std::array<int, PartCount> Lists{};

    TPose Pose() const { return TPose::FromChoices(Facing, Lists); }
    friend bool operator==(const TPoseChoices&, const TPoseChoices&) = default;
};

// The choices that put part into slot, changed as a user would change them on
// the pose page: slots 0 to 3 face right and 4 to 7 left, with the part's list
// on item slot mod 4; 8 and 9 pick the head's own items 4 and 5 while the
// creature faces sideways, and otherwise face the whole creature toward or away
// from the camera. Nothing for a part or slot out of range.
std::optional<TPoseChoices> ChoicesForSlot(const TPoseChoices& now, int part, int slot);

// slot moved on by steps, going round from 9 to 0 and back.
int SteppedSlot(int slot, int steps);

// "slot 5 left down", "slot 8 toward", as the status line and the slot sheet
// name a pose slot.
std::string SlotName(int slot);
