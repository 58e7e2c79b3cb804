/*
 * Compares attachment links with the pixels actually drawn and reports where they disagree.
 * LinksOffDrawing measures each link against its own slot's drawing, while JointGaps walks the
 * parts, finds each one's parent through JointOf, and has JointGap lay the child's root on the
 * parent's link. Both return plain records, which the Describe overloads turn into sentences. No
 * state is kept between calls.
 */
#include "art/ArtChecks.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Indexed directly by body link number, so the order here must match those numbers.
const char* const BodyLinkNames[BodyPointCount] = {"head link",     "left leg link",  "right leg link",
                                                   "left arm link", "right arm link", "tail link"};

// Only the drawing around a joint decides whether it is closed.
constexpr double JointReach = 10;

std::vector<TSpriteArt::TPixel> Near(const TSpriteArt& art, TAttPoint at)
{
    std::vector<TSpriteArt::TPixel> near;
    for (const TSpriteArt::TPixel& p : art.Pixels())
        if (std::hypot(p.X - at.X, p.Y - at.Y) <= JointReach)
            near.push_back(p);
    return near;
}

std::string OneDecimal(double value)
{
    char text[32];
    // The text is rounded: a distance of 2.04 is over a tolerance of 2 yet reads "2.0".
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

std::optional<TPartJoint> JointOf(int part)
{
    // The lower limb parts and the tail tip hang from the part numbered just before them, so this
    // relies on the part numbering running outward along each limb.
    switch (part) {
    case Body: return std::nullopt;
    case LeftShin:
    case LeftFoot:
    case RightShin:
    case RightFoot:
    case LeftRadius:
    case RightRadius:
    case TailTip: return TPartJoint{part - 1, NextLink};
    default: return TPartJoint{Body, LimbBodyLink[std::size_t(part)]};
    }
}

std::string LinkName(int part, int link)
{
    if (part == Body)
        return BodyLinkNames[link];
    return link == RootLink ? "root link" : "next link";
}

std::vector<TLinkOffDrawing> LinksOffDrawing(const TPartArt& art, int part, const TBodyPoints& body,
                                             const TPartPoints& parts)
{
    std::vector<TLinkOffDrawing> off;
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        const TSpriteArt& drawing = art[std::size_t(slot)];
        // An empty drawing is infinitely far from everything, so without this skip each of its
        // links would be reported.
        if (drawing.DrawnCount() == 0)
            continue;
        const TSlotPoints points = SlotPoints(body, parts, part, slot);
        for (int link = 0; link < int(points.size()); ++link) {
            const TAttPoint p = points[std::size_t(link)];
            const double distance = drawing.DistanceToDrawing(p.X, p.Y);
            // Exactly 2 pixels still passes; a link 2 across and 1 down from the nearest pixel
            // (2.24) does not.
            if (distance > LinkDrawingTolerance)
                off.push_back({part, slot, link, p, distance});
        }
    }
    return off;
}

double JointGap(const TSpriteArt& child, TAttPoint root, const TSpriteArt& parent, TAttPoint link)
{
    // The child's pixels in the parent's sprite: its root on the link.
    const double dx = double(link.X) - root.X, dy = double(link.Y) - root.Y;
    // Stays infinite when either side has no pixel within JointReach, since the loops then never
    // run. With root (3, 4) and link (10, 20) the child moves by (7, 16), so its pixel (3, 5) is
    // compared as (10, 21).
    double gap = std::numeric_limits<double>::infinity();
    const std::vector<TSpriteArt::TPixel> near = Near(parent, link);
    for (const TSpriteArt::TPixel& c : Near(child, root))
        for (const TSpriteArt::TPixel& p : near)
            gap = std::min(gap, std::hypot(c.X + dx - p.X, c.Y + dy - p.Y));
    return gap;
}

std::vector<TJointGap> JointGaps(const std::array<const TPartArt*, PartCount>& art, const TBodyPoints& body,
                                 const TPartPoints& parts)
{
    std::vector<TJointGap> gaps;
    for (int part = 0; part < PartCount; ++part) {
        const std::optional<TPartJoint> joint = JointOf(part);
        if (!joint || !art[std::size_t(part)] || !art[std::size_t(joint->Parent)])
            continue;
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            const TSpriteArt& child = (*art[std::size_t(part)])[std::size_t(slot)];
            const TSpriteArt& parent = (*art[std::size_t(joint->Parent)])[std::size_t(slot)];
            if (child.DrawnCount() == 0 || parent.DrawnCount() == 0)
                continue;
            const TAttPoint root = parts[std::size_t(part)][std::size_t(slot)][RootLink];
            const TAttPoint link = SlotPoints(body, parts, joint->Parent, slot)[std::size_t(joint->Link)];
            const double gap = JointGap(child, root, parent, link);
            // Touching pixels are 1 apart, or 1.41 diagonally, and pass. An infinite gap is
            // reported too.
            if (gap >= JointGapTolerance)
                gaps.push_back({part, slot, *joint, gap});
        }
    }
    return gaps;
}

std::string Describe(const TLinkOffDrawing& off)
{
    return std::string(PartNames[std::size_t(off.Part)]) + " " + LinkName(off.Part, off.Link) + " (" +
           std::to_string(off.Point.X) + ", " + std::to_string(off.Point.Y) + ") lies " + OneDecimal(off.Distance) +
           " pixels off its drawing in slot " + std::to_string(off.Slot);
}

std::string Describe(const TJointGap& gap)
{
    // An infinite gap has no number to print, so the search radius stands in for it.
    const std::string apart = std::isinf(gap.Gap) ? "more than " + OneDecimal(JointReach) : OneDecimal(gap.Gap);
    return std::string(PartNames[std::size_t(gap.Part)]) + " root link and " +
           PartNames[std::size_t(gap.Joint.Parent)] + " " + LinkName(gap.Joint.Parent, gap.Joint.Link) +
           " leave the drawings " + apart + " pixels apart in slot " + std::to_string(gap.Slot);
}
