#pragma once

#include <array>
#include <cstdint>
#include <string>

// The words every user of a part set shares: the body parts, their links, their
// keys and names, and how many sprites each part's file holds.

inline constexpr int PartCount = 14;
inline constexpr int PoseSlotCount = 10;
inline constexpr int BodyPointCount = 6;

// Body parts in file-letter order 'a'..'n', which is also the order of the pose
// string and of the window's part lists.
enum TPart : int {
    Head,
    Body,
    LeftThigh,
    LeftShin,
    LeftFoot,
    RightThigh,
    RightShin,
    RightFoot,
    LeftHumerus,
    LeftRadius,
    RightHumerus,
    RightRadius,
    TailRoot,
    TailTip
};

// The six points of a BodyPoints row, in file order.
enum TBodyLink : int { HeadLink, LeftLegLink, RightLegLink, LeftArmLink, RightArmLink, TailLink };

// The two points of a PartPoints row: where the part joins its parent, and where
// its child joins it.
enum TPartLink : int { RootLink, NextLink };

// The body point from which each part's limb hangs (the body and the head: the
// head link).
inline constexpr std::array<TBodyLink, PartCount> LimbBodyLink{
    HeadLink,     HeadLink,    LeftLegLink, LeftLegLink,  LeftLegLink,  RightLegLink, RightLegLink,
    RightLegLink, LeftArmLink, LeftArmLink, RightArmLink, RightArmLink, TailLink,     TailLink};

// The part tree: the part each part hangs from (the body for the head and for
// the parts on its links), and the one part hanging on a part's next link;
// NoPart where there is none (the body's parent, and the child of the body, the
// head and each limb's last part).
inline constexpr int NoPart = -1;
inline constexpr std::array<int, PartCount> PartParent{Body, NoPart,       Body,      LeftThigh, LeftShin,
                                                       Body, RightThigh,   RightShin, Body,      LeftHumerus,
                                                       Body, RightHumerus, Body,      TailRoot};
inline constexpr std::array<int, PartCount> PartChild{NoPart,      NoPart,    LeftShin, LeftFoot,   NoPart,
                                                      RightShin,   RightFoot, NoPart,   LeftRadius, NoPart,
                                                      RightRadius, NoPart,    TailTip,  NoPart};

// Part index 0..13 <-> file letter 'a'..'n'.
inline char PartLetter(int part)
{
    return static_cast<char>('a' + part);
}

// The four characters that name one part's files: part letter, species-and-sex
// digit, life-stage digit, variant letter.
std::string PartKey(char letter, int speciesSex, int lifeStage, char variant);

// Display names, as the window's part lists show them.
extern const std::array<const char*, PartCount> PartNames;

// A link's name as messages spell it: "head link", "left leg link"... for the
// body's six (TBodyLink), "root link" or "next link" for another part's two.
std::string LinkName(int part, int link);

// The head's file holds, for each emotion, its ten pose slots awake and then
// the same ten asleep; every other part's file one sprite per pose slot.
inline constexpr int EmotionCount = 6;
inline constexpr int HeadSpritesPerEmotion = 2 * PoseSlotCount;
inline constexpr int HeadSpriteCount = EmotionCount * HeadSpritesPerEmotion;

// The sprite a part's file must hold for composing to find every pose.
inline constexpr int SpriteCount(int part)
{
    return part == Head ? HeadSpriteCount : PoseSlotCount;
}

// The head sprite of a pose slot, an eye state and an emotion.
inline constexpr int HeadSpriteIndex(int slot, bool awake, int emotion)
{
    return slot + (awake ? 0 : PoseSlotCount) + HeadSpritesPerEmotion * emotion;
}
