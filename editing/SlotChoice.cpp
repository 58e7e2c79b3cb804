/*
 * Translates pose slots into the pose page's choices, steps round them and names them. It works on
 * values alone; applying the choices is left to the caller.
 */
#include "editing/SlotChoice.h"

std::optional<TPoseChoices> ChoicesForSlot(const TPoseChoices& now, int part, int slot)
{
    if (part < 0 || part >= PartCount || slot < 0 || slot >= PoseSlotCount)
        return std::nullopt;
    TPoseChoices choices = now;
    auto& list = choices.Lists[static_cast<std::size_t>(part)];
    const bool sideways = now.Facing == FacingRight || now.Facing == FacingLeft;
    // Slot 6, for example, faces left with list item 6 % 4 = 2.
    if (slot < 8) {
        choices.Facing = slot < 4 ? FacingRight : FacingLeft;
        list = slot % 4;
    } else if (part == Head && sideways) {
        // The head alone turns: its list's items 4 and 5.
        list = slot == 8 ? 4 : 5;
    } else {
        // The whole creature turns here, and the part's list keeps its item.
        choices.Facing = slot == 8 ? FacingToward : FacingAway;
    }
    return choices;
}

int SteppedSlot(int slot, int steps)
{
    // The remainder of a negative number is negative in C++, hence the added count: from slot 0
    // back by 1, -1 becomes 9.
    return ((slot + steps) % PoseSlotCount + PoseSlotCount) % PoseSlotCount;
}

std::string SlotName(int slot)
{
    static const char* const Sideways[4] = {"far down", "down", "straight", "far up"};
    std::string name = "slot " + std::to_string(slot);
    if (slot >= 0 && slot < 8)
        return name + (slot < 4 ? " right " : " left ") + Sideways[slot % 4];
    if (slot == 8)
        return name + " toward";
    if (slot == 9)
        return name + " away";
    return name;
}
