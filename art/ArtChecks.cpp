/*
 * Measures creature drawings against the attachment points given for them and words what is out of
 * place. One check asks, slot by slot, how far a part's links lie from that part's own pixels. The
 * other sets a child's root on its parent's link, as JointOf pairs them, and finds the smallest
 * distance between the pixels both drawings have around that joint. Both return just the cases
 * their tolerance rejects, and the Describe overloads turn one such case into a sentence.
 */
#include "art/ArtChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Only the drawing around a joint decides whether it is closed.
constexpr std::int64_t JointReach = 10;

struct TOffset {
    std::int64_t X, Y;
};

// The drawn pixels within JointReach of at, as offsets from it: only the square
// around it is looked at. A point from a file may lie anywhere in 32 bits, so
// every sum is taken in 64.
std::vector<TOffset> Near(const TSpriteArt& art, TAttPoint at)
{
    std::vector<TOffset> near;
    // For a point far outside the sprite the range comes out reversed and the loops do not run: X
    // = -20 gives x0 = 0 and x1 = -10, so the result is empty.
    const std::int64_t x0 = std::max<std::int64_t>(0, at.X - JointReach);
    const std::int64_t x1 = std::min<std::int64_t>(art.Width() - 1, at.X + JointReach);
    const std::int64_t y0 = std::max<std::int64_t>(0, at.Y - JointReach);
    const std::int64_t y1 = std::min<std::int64_t>(art.Height() - 1, at.Y + JointReach);
    for (std::int64_t y = y0; y <= y1; ++y)
        for (std::int64_t x = x0; x <= x1; ++x) {
            const TOffset d{x - at.X, y - at.Y};
            if (d.X * d.X + d.Y * d.Y <= JointReach * JointReach && art.Drawn(int(x), int(y)))
                near.push_back(d);
        }
    return near;
}

std::string OneDecimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

std::optional<TPartJoint> JointOf(int part)
{
    const int parent = PartParent[std::size_t(part)];
    if (parent == NoPart)
        return std::nullopt;
    return TPartJoint{parent, parent == Body ? int(LimbBodyLink[std::size_t(part)]) : int(NextLink)};
}

std::vector<TLinkOffDrawing> LinksOffDrawing(const TPartArt& art, int part, const TBodyPoints& body,
                                             const TPartPoints& parts)
{
    std::vector<TLinkOffDrawing> off;
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        const TSpriteArt& drawing = art[std::size_t(slot)];
        // DistanceToDrawing is infinite for a drawing with no pixels, so without this skip each
        // link of an empty slot would be reported.
        if (drawing.DrawnCount() == 0)
            continue;
        const TSlotPoints points = SlotPoints(body, parts, part, slot);
        for (int link = 0; link < int(points.size()); ++link) {
            const TAttPoint p = points[std::size_t(link)];
            const double distance = drawing.DistanceToDrawing(p.X, p.Y);
            // A link exactly 2 pixels from the nearest pixel centre passes; one that is 1 across
            // and 2 down from it (2.24) is reported.
            if (distance > LinkDrawingTolerance)
                off.push_back({part, slot, link, p, distance});
        }
    }
    return off;
}

// The overlap test clamps each coordinate to just outside the parent before narrowing it to int,
// so a link far away cannot wrap round onto a drawn pixel.
double JointGap(const TSpriteArt& child, TAttPoint root, const TSpriteArt& parent, TAttPoint link)
{
    // With the child's root on the parent's link, both drawings are taken as
    // offsets from the joint.
    const std::vector<TOffset> near = Near(parent, link);
    const std::vector<TOffset> children = Near(child, root);
    if (near.empty() || children.empty())
        return std::numeric_limits<double>::infinity();
    // Most joints close: a child pixel on a parent pixel ends the search.
    for (const TOffset& c : children)
        if (parent.Drawn(int(std::clamp<std::int64_t>(link.X + c.X, -1, parent.Width())),
                         int(std::clamp<std::int64_t>(link.Y + c.Y, -1, parent.Height()))))
            return 0;
    // No pixels coincide, so each pair is measured, in squares to stay in whole numbers. Pixels at
    // (0, 0) and (2, 0), with one background pixel between, give 4 and a gap of 2.0, which
    // JointGaps reports; diagonal neighbours give 1.41 and pass.
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const TOffset& c : children)
        for (const TOffset& p : near)
            best = std::min(best, (c.X - p.X) * (c.X - p.X) + (c.Y - p.Y) * (c.Y - p.Y));
    return std::sqrt(double(best));
}

std::vector<TJointGap> JointGaps(const std::array<const TPartArt*, PartCount>& art, const TBodyPoints& body,
                                 const TPartPoints& parts, const std::bitset<PartCount>& children)
{
    std::vector<TJointGap> gaps;
    for (int part = 0; part < PartCount; ++part) {
        const std::optional<TPartJoint> joint = JointOf(part);
        // joint has to be tested before joint->Parent is used. The parent needs drawings too, but
        // need not be in children.
        if (!joint || !children[std::size_t(part)] || !art[std::size_t(part)] || !art[std::size_t(joint->Parent)])
            continue;
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            const TSpriteArt& child = (*art[std::size_t(part)])[std::size_t(slot)];
            const TSpriteArt& parent = (*art[std::size_t(joint->Parent)])[std::size_t(slot)];
            if (child.DrawnCount() == 0 || parent.DrawnCount() == 0)
                continue;
            const TAttPoint root = parts[std::size_t(part)][std::size_t(slot)][RootLink];
            const TAttPoint link = SlotPoints(body, parts, joint->Parent, slot)[std::size_t(joint->Link)];
            const double gap = JointGap(child, root, parent, link);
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
    // An infinite gap has no number to print: one drawing is bare within JointReach of the joint,
    // hence "more than 10.0".
    const std::string apart = std::isinf(gap.Gap) ? "more than " + OneDecimal(double(JointReach)) : OneDecimal(gap.Gap);
    return std::string(PartNames[std::size_t(gap.Part)]) + " root link and " +
           PartNames[std::size_t(gap.Joint.Parent)] + " " + LinkName(gap.Joint.Parent, gap.Joint.Link) +
           " leave the drawings " + apart + " pixels apart in slot " + std::to_string(gap.Slot);
}
