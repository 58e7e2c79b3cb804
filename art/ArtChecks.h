#pragma once

#include "art/Suggest.h"

#include <bitset>
#include <optional>
#include <string>
#include <vector>

// Checks that look at the drawings, not only at the numbers: a link placed away
// from its own drawing, and a joint whose two drawings do not meet.

// A link further than this many pixels from its own sprite's drawn pixels is off
// its drawing.
inline constexpr double LinkDrawingTolerance = 2.0;
// Two drawings this many pixels apart at a joint (a background pixel between)
// leave a gap.
inline constexpr double JointGapTolerance = 2.0;

// Where a part hangs: its parent and the parent's link (a body link for the
// parts on the body, the next link otherwise). The body hangs nowhere.
struct TPartJoint {
    int Parent = Body;
    int Link = HeadLink;
};
std::optional<TPartJoint> JointOf(int part);

struct TLinkOffDrawing {
    int Part = 0;
    int Slot = 0;
    int Link = 0;
    TAttPoint Point;
    double Distance = 0;
};
// The links of part further than LinkDrawingTolerance from their slot's drawing.
// Slots without a drawing are left out (their sprite is missing or empty).
std::vector<TLinkOffDrawing> LinksOffDrawing(const TPartArt& art, int part, const TBodyPoints& body,
                                             const TPartPoints& parts);

// How far apart two drawings are near a joint, the child's drawing placed with
// its root on the parent's link; infinite when one has nothing drawn near it.
double JointGap(const TSpriteArt& child, TAttPoint root, const TSpriteArt& parent, TAttPoint link);

struct TJointGap {
    int Part = 0; // the child
    int Slot = 0;
    TPartJoint Joint;
    // How far apart the two drawings are near the joint; infinite when one of
    // them has nothing drawn near it.
    double Gap = 0;
};
// In each slot, every part placed as the creature is composed (its root link on
// its parent's link), both in that slot: the joints whose drawings are
// JointGapTolerance or more apart. Parts without drawings (null) are left out, and
// so are the joints of children not in children.
std::vector<TJointGap> JointGaps(const std::array<const TPartArt*, PartCount>& art, const TBodyPoints& body,
                                 const TPartPoints& parts,
                                 const std::bitset<PartCount>& children = std::bitset<PartCount>().set());

// "Left Thigh next link (3, 40) lies 5.0 pixels off its drawing in slot 2".
std::string Describe(const TLinkOffDrawing& off);
// "Left Shin root link and Left Thigh next link leave the drawings 4.0 pixels
// apart in slot 3".
std::string Describe(const TJointGap& gap);
