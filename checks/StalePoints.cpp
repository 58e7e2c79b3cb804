/*
 * Looks for link points that seem to have been placed on a different drawing than the one they now
 * sit on. One check stays within a single combination and compares how far the drawing runs on
 * past a limb's next link with how far it runs past the root link. The other carries a reference
 * combination's points onto the current sprites and measures how far the actual points lie from
 * them. In both, a function for one part or slot returns findings, Describe words them, and a
 * function over the combination appends them to the caller's list as problems.
 */
#include "checks/StalePoints.h"

#include "art/ArtChecks.h"
#include "partset/LimbLengths.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels this close to the limb's line count toward its end.
constexpr double LineReach = 1.5;
// A drawing only a little past its next link is a round end drawn unevenly.
constexpr double InsideMargin = 1.5;

std::string PointText(TAttPoint p)
{
    std::string text(1, '(');
    text += std::to_string(p.X) + ", " + std::to_string(p.Y) + ")";
    return text;
}

// An empty list counts as unset too, since all_of holds for no elements.
bool Unset(const TSlotPoints& points)
{
    return std::all_of(points.begin(), points.end(), [](const TAttPoint& p) { return p == TAttPoint{}; });
}

} // namespace

// True when JointOf names this part as the parent of some part. Body never counts, whatever hangs
// on it, so NextLinksInsideDrawings leaves it out.
bool CarriesAChild(int part)
{
    for (int child = 0; child < PartCount; ++child)
        if (const std::optional<TPartJoint> joint = JointOf(child))
            if (joint->Parent == part && part != Body)
                return true;
    return false;
}

// Works slot by slot and gives at most one finding for each. Slots with both links at one place,
// unset ones at (0, 0) included, have length 0 and are skipped before the division by it.
std::vector<TNextLinkInside> NextLinksInside(const TPartArt& art, int part, const TPartSlots& points)
{
    std::vector<TNextLinkInside> found;
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        const TSpriteArt& drawing = art[std::size_t(slot)];
        const TAttPoint root = points[std::size_t(slot)][RootLink], next = points[std::size_t(slot)][NextLink];
        const double length = std::hypot(double(next.X) - root.X, double(next.Y) - root.Y);
        // A root off the drawing draws no limb's line to follow.
        if (drawing.DrawnCount() == 0 || length == 0 ||
            drawing.DistanceToDrawing(root.X, root.Y) > LinkDrawingTolerance)
            continue;
        const double ux = (double(next.X) - root.X) / length, uy = (double(next.Y) - root.Y) / length;
        // Along the limb's line: how far the drawing goes on past the next link
        // and back past the root link; across it at the next link, how far it
        // reaches to either side.
        double beyond = -1, behind = -1, half = -1;
        for (const TSpriteArt::TPixel& p : drawing.Pixels()) {
            // Offsets are taken from the next link, so the root link lies at along = -length. With
            // root (10, 10) and next (10, 20), a pixel at (10, 28) gives beyond 8, and one at (10,
            // 8) has along -12 and gives behind 12 - 10 = 2.
            const double dx = p.X - double(next.X), dy = p.Y - double(next.Y);
            const double along = dx * ux + dy * uy, across = std::abs(dy * ux - dx * uy);
            if (across <= LineReach) {
                beyond = std::max(beyond, along);
                behind = std::max(behind, -along - length);
            }
            // This is not limited to LineReach, because the limb's whole width at the link is
            // wanted. If no pixel falls in this band, half stays -1 and the slot is dropped below.
            if (std::abs(along) <= 0.5)
                half = std::max(half, across);
        }
        // No drawing at the link: it is off its drawing, which is reported as that.
        if (half < 0 || beyond < 0)
            continue;
        // The root's end tells how far a round end goes on; without one, the
        // limb's half width does.
        const double reach = std::max(behind >= 1 ? behind : half, 1.0);
        // Both tests must hold: the ratio scales with the size of the end, and the margin keeps
        // tiny ends from tripping it. With reach 1 and beyond 2.4 the excess is 1.4, so nothing is
        // reported whatever the ratio.
        if (beyond > NextLinkInsideRatio * reach && beyond - reach > InsideMargin)
            found.push_back({part, slot, next, beyond, reach});
    }
    return found;
}

std::string Describe(const TNextLinkInside& inside)
{
    return std::string(PartNames[std::size_t(inside.Part)]) + " next link " + PointText(inside.Point) + " lies " +
           LengthText(inside.Beyond) + " pixels inside the end of its drawing in slot " + std::to_string(inside.Slot) +
           ", where a round end goes on " + LengthText(inside.Reach) +
           " pixels; were the points placed on a shorter drawing?";
}

// Compares the same slot of the same part in both combinations. An empty result can also mean that
// a drawing or the points were absent on either side, not only that the points match.
std::vector<TUnlikePoint> PointsUnlike(const TPartArt& referenceArt, const TSlotPoints& referencePoints,
                                       const TPartArt& art, const TSlotPoints& points, int part, int slot)
{
    std::vector<TUnlikePoint> found;
    const TSpriteArt& before = referenceArt[std::size_t(slot)];
    const TSpriteArt& after = art[std::size_t(slot)];
    if (before.DrawnCount() == 0 || after.DrawnCount() == 0 || Unset(referencePoints) || Unset(points))
        return found;
    const TSlotSuggestion carried = CarryToSprite(before, after, part, referencePoints, slot);
    // The shorter list bounds the loop. The fit's doubt belongs to the whole slot, so each link
    // found here carries the same one.
    for (std::size_t link = 0; link < points.size() && link < carried.Points.size(); ++link) {
        const TAttPoint p = points[link], c = carried.Points[link];
        if (std::hypot(double(p.X) - c.X, double(p.Y) - c.Y) > LikeTolerance)
            found.push_back({part, slot, int(link), p, c, carried.Doubt});
    }
    return found;
}

std::string Describe(const TUnlikePoint& unlike, const std::string& referenceKey)
{
    std::string text = std::string(PartNames[std::size_t(unlike.Part)]) + " " + LinkName(unlike.Part, unlike.Link) +
                       " " + PointText(unlike.Point) + " in slot " + std::to_string(unlike.Slot) + "; carried from " +
                       referenceKey + " it lies at " + PointText(unlike.Carried);
    if (unlike.Doubt != TDoubt::None)
        text += ", but the drawings leave it in doubt: " + std::string(DoubtReason(unlike.Doubt));
    return text;
}

void NextLinksInsideDrawings(const TLoadedCombination& set, const TPartScope& scope, std::vector<TProblem>& problems)
{
    for (int part = 0; part < PartCount; ++part) {
        const TLoadedPart& loaded = set.Parts[std::size_t(part)];
        if (!CarriesAChild(part) || !scope[std::size_t(part)] || !loaded.HavePoints || !loaded.Art)
            continue;
        for (const TNextLinkInside& inside : NextLinksInside(*loaded.Art, part, set.PartPoints[std::size_t(part)]))
            problems.push_back({loaded.AttFile, inside.Slot + 1, TSeverity::Warning, "next-link-inside-drawing",
                                Describe(inside), part, inside.Slot});
    }
}

// Takes two combinations and no scope, so unlike NextLinksInsideDrawings it does not have the
// shape of a TCombinationRule. A part is compared only when both sides have points and drawings;
// otherwise it is passed over without a problem. Findings go on the file of set, and the reference
// appears only by name in the message.
void PointsUnlikeReference(const TLoadedCombination& reference, const TLoadedCombination& set,
                           std::vector<TProblem>& problems)
{
    for (int part = 0; part < PartCount; ++part) {
        const TLoadedPart& before = reference.Parts[std::size_t(part)];
        const TLoadedPart& after = set.Parts[std::size_t(part)];
        if (!before.HavePoints || !before.Art || !after.HavePoints || !after.Art)
            continue;
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            for (const TUnlikePoint& unlike :
                 PointsUnlike(*before.Art, SlotPoints(reference.BodyPoints, reference.PartPoints, part, slot),
                              *after.Art, SlotPoints(set.BodyPoints, set.PartPoints, part, slot), part, slot)) {
                const bool doubt = unlike.Doubt != TDoubt::None;
                problems.push_back({after.AttFile, slot + 1, doubt ? TSeverity::Note : TSeverity::Warning,
                                    doubt ? "carry-in-doubt" : "points-for-other-drawings",
                                    Describe(unlike, reference.Combination), part, slot});
            }
    }
}
