#pragma once

#include "partset/Parts.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The pose slot of each of the fourteen parts, in body-part order.
using TSlotOfEachPart = std::array<std::uint8_t, PartCount>;

// The facing of the creature, the first character of a pose string.
enum TFacing : int { FacingAway, FacingToward, FacingRight, FacingLeft };

// A posture of the creature: its pose string, a facing digit followed by one pose
// digit per part. A pose typed by the user passes the pose page's checks (Parse);
// one handed to the compositor needs only fifteen characters and a facing
// (ForCompose), since the compositor reads any other character as a pose of its
// own.
class TPose {
  public:
    static constexpr std::size_t Length = 15;
    // The pose the editor starts with.
    static constexpr std::string_view Start = "241000330022333";

    TPose() : TPose(Start) {}

    // The pose page's checks of a typed string, in the order the page makes them:
    // the length, the part digits (0 to 3), the facing (0 to 3), the head digit
    // (0 to 5). The message of the first that fails, or nothing.
    static std::optional<std::string> Problem(std::string_view text);
    // A typed string that passes those checks; raises Exception with the message.
    static TPose Parse(std::string_view text);
    // A string as the compositor takes it: at least fifteen characters, the first a
    // facing '0' to '3'; every other character is decoded as Slots says. Raises
    // Exception otherwise.
    static TPose ForCompose(std::string_view text);
    // The pose the facing group and the fourteen pose lists describe (item
    // indices). Facing toward or away from the camera writes fourteen zeros.
    static TPose FromChoices(int facing, const std::array<int, PartCount>& lists);

    const std::string& Text() const { return FText; }
    // The facing digit's value, 0 to 3.
    int Facing() const { return FText[0] - '0'; }
    // The character standing for a part's pose.
    char Digit(int part) const { return FText[static_cast<std::size_t>(part) + 1]; }

    // The pose slot each part takes in this pose. A part whose slot the string
    // does not set (the head for a head character outside '0'..'5') keeps its
    // slot of previous.
    TSlotOfEachPart Slots(const TSlotOfEachPart& previous) const;

    // This pose changed so that part takes slot (0 to 9); nothing for a part or
    // slot out of range. Slots 0 to 3 face the creature right and 4 to 7 left,
    // with the part's own digit set and every other digit kept; 8 and 9 turn the
    // head alone to or away from the camera while the creature faces sideways,
    // and otherwise turn the whole creature.
    std::optional<TPose> WithSlot(int part, int slot) const;

    friend bool operator==(const TPose&, const TPose&) = default;

  private:
    explicit TPose(std::string_view text) : FText(text) {}

    std::string FText;
};
