#include "partset/Parts.h"

std::string PartKey(char letter, int speciesSex, int lifeStage, char variant)
{
    // 'b', 4, 2, 'a' gives "b42a".
    return letter + std::to_string(speciesSex) + std::to_string(lifeStage) + variant;
}

const std::array<const char*, PartCount> PartNames = {
    "Head",       "Body",         "Left Thigh",  "Left Shin",     "Left Foot",    "Right Thigh", "Right Shin",
    "Right Foot", "Left Humerus", "Left Radius", "Right Humerus", "Right Radius", "Tail Root",   "Tail Tip"};

std::string LinkName(int part, int link)
{
    static const std::array<const char*, BodyPointCount> body{"head link",     "left leg link",  "right leg link",
                                                              "left arm link", "right arm link", "tail link"};
    static const std::array<const char*, 2> own{"root link", "next link"};
    return part == Body ? body.at(std::size_t(link)) : own.at(std::size_t(link));
}

// The two halves of the part tree say the same: a part's child hangs from it,
// and a part hanging from another than the body is that part's child.
static_assert([] {
    for (int part = 0; part < PartCount; ++part) {
        const int child = PartChild[std::size_t(part)], parent = PartParent[std::size_t(part)];
        if (child != NoPart && PartParent[std::size_t(child)] != part)
            return false;
        if (parent != NoPart && parent != Body && PartChild[std::size_t(parent)] != part)
            return false;
    }
    return true;
}());
