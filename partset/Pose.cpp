#include "partset/Pose.h"

#include "platform/Exception.h"

namespace {

bool DigitUpTo(char c, char last)
{
    return c >= '0' && c <= last;
}

// Slot of a body, limb or tail part seen from the side: far down, down,
// straight, far up; anything else reads as straight.
std::uint8_t SideSlot(char digit, bool facingLeft)
{
    const std::uint8_t base = facingLeft ? 4 : 0;
    switch (digit) {
    case '0': return base + 0;
    case '1': return base + 1;
    case '3': return base + 3;
    default: return base + 2;
    }
}

// Slot of the head seen from the side; it may also turn toward or away from the
// camera. Any other character leaves the head as it was.
std::optional<std::uint8_t> HeadSideSlot(char digit, bool facingLeft)
{
    if (DigitUpTo(digit, '3'))
        return static_cast<std::uint8_t>((facingLeft ? 4 : 0) + (digit - '0'));
    if (digit == '4')
        return 8;
    if (digit == '5')
        return 9;
    return std::nullopt;
}

} // namespace

std::optional<std::string> TPose::Problem(std::string_view text)
{
    if (text.size() != Length)
        return "Pose strings must be 15 chars in length";
    // The part digits are checked before the facing and the head, so a string
    // wrong in both places names the parts.
    for (std::size_t i = 2; i < Length; ++i)
        if (!DigitUpTo(text[i], '3'))
            return "Part Poses are between zero and three";
    if (!DigitUpTo(text[0], '3'))
        return "Directions are between zero and three";
    if (!DigitUpTo(text[1], '5'))
        return "Head poses are between zero and five";
    return std::nullopt;
}

TPose TPose::Parse(std::string_view text)
{
    if (const std::optional<std::string> problem = Problem(text))
        throw Exception(*problem);
    return TPose(text);
}

TPose TPose::ForCompose(std::string_view text)
{
    const std::string whole(text);
    if (text.size() < Length)
        throw Exception("The pose string \"" + whole + "\" is too short: a pose needs " + std::to_string(Length) +
                        " characters");
    if (!DigitUpTo(text[0], '3'))
        throw Exception("The pose string \"" + whole + "\" starts with '" + std::string(1, text[0]) +
                        "': the facing must be 0 to 3");
    return TPose(text.substr(0, Length));
}

TPose TPose::FromChoices(int facing, const std::array<int, PartCount>& lists)
{
    // Facing toward or away from the camera poses every part the same way; the
    // lists keep their values for when the facing turns sideways again.
    std::string text = std::to_string(facing);
    if (facing < FacingRight)
        text += std::string(PartCount, '0');
    else
        for (int index : lists)
            text += std::to_string(index);
    return TPose(text);
}

TSlotOfEachPart TPose::Slots(const TSlotOfEachPart& previous) const
{
    TSlotOfEachPart slots = previous;
    const char facing = FText[0];
    if (facing == '0' || facing == '1') {
        slots.fill(facing == '0' ? 9 : 8);
        return slots;
    }
    if (facing != '2' && facing != '3')
        return slots;
    const bool left = facing == '3';
    if (const auto head = HeadSideSlot(Digit(Head), left))
        slots[Head] = *head;
    for (int part = Body; part < PartCount; ++part)
        slots[static_cast<std::size_t>(part)] = SideSlot(Digit(part), left);
    return slots;
}

std::optional<TPose> TPose::WithSlot(int part, int slot) const
{
    if (part < 0 || part >= PartCount || slot < 0 || slot >= PoseSlotCount || FText.size() < Length)
        return std::nullopt;
    TPose pose = *this;
    std::string& text = pose.FText;
    const auto digit = static_cast<std::size_t>(part) + 1;
    if (slot < 8) {
        text[0] = slot < 4 ? '2' : '3';
        text[digit] = static_cast<char>('0' + slot % 4);
    } else if (part == Head && (Facing() == FacingRight || Facing() == FacingLeft)) {
        text[digit] = slot == 8 ? '4' : '5';
    } else {
        text[0] = slot == 8 ? '1' : '0';
    }
    return pose;
}
