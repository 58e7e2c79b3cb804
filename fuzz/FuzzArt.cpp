/*
 * Turns a byte string into one part's drawings and points, runs the suggestion, move and art-check
 * functions on them, and aborts the process as soon as a result breaks a rule. DecodeArt and
 * EncodeArt are two sides of one byte layout: both walk the points through VisitPoints, which
 * fixes their order, but each spells out the leading bytes and the sprites itself, so a change to
 * those must be made in both. FuzzArt decodes and checks, while ArtSeeds goes the other way and
 * encodes demo drawings as starting inputs.
 */
#include "fuzz/FuzzArt.h"

#include "art/ArtChecks.h"
#include "art/Suggest.h"
#include "fuzz/FuzzBytes.h"
#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTargets.h"
#include "tests/support/MovedSprite.h"
#include "tools/DemoCreature.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// Used as a modulus, so a side runs from 0 to 39; a side of 40 would be read back as 0.
constexpr int MaxSide = 40;

// The tables a part's points and its parent's come from, in the order the bytes
// hold them: each slot's points of the part, then the parent's link in each slot.
template <typename Visit> void VisitPoints(int part, TBodyPoints& body, TPartPoints& parts, Visit visit)
{
    // The pointer leads into the caller's own tables, so a visitor can fill the points as well as
    // read them.
    const auto row = [&](int p, int slot) -> TAttPoint* {
        return p == Body ? body[std::size_t(slot)].data() : parts[std::size_t(p)][std::size_t(slot)].data();
    };
    const auto count = [](int p) { return p == Body ? BodyPointCount : 2; };
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        for (int i = 0; i < count(part); ++i)
            visit(row(part, slot)[i]);
    // Just the one link point the part hangs from is visited in each slot. A part with a joint
    // thus takes 20 + 10 points of 8 bytes, and its sprites start at byte 5 + 240 = 245.
    if (const std::optional<TPartJoint> joint = JointOf(part))
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            visit(row(joint->Parent, slot)[joint->Link]);
}

bool HasDrawing(const TS16Sprite& sprite)
{
    // A sprite with no pixels gives false too, like one that is all background.
    return std::any_of(sprite.Pixels.begin(), sprite.Pixels.end(), [](std::uint16_t p) { return p != 0; });
}

// A point moved, when the move keeps it inside what a point holds.
std::optional<TAttPoint> MovedPoint(TAttPoint p, int dx, int dy)
{
    // Decoded coordinates can be any 32-bit value, so the sum is made in 64 bits: 2147483647 + 3
    // would overflow an int, but here it is found to be above the limit and gives no point.
    const std::int64_t x = std::int64_t{p.X} + dx, y = std::int64_t{p.Y} + dy;
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min(),
                           high = std::numeric_limits<std::int32_t>::max();
    if (x < low || x > high || y < low || y > high)
        return std::nullopt;
    return TAttPoint{std::int32_t(x), std::int32_t(y)};
}

void CheckSuggestion(const TSlotSuggestion& s, const TSlotPoints& from, int fromSlot, int toSlot)
{
    if (s.Slot != toSlot || s.FromSlot != fromSlot || s.Points.size() != from.size())
        std::abort();
    // Written as a negated range because every comparison with a NaN is false; testing for below 0
    // or above 1 would let one through.
    if (!(s.Confidence >= 0 && s.Confidence <= 1))
        std::abort(); // out of range or not a number
    const int percent = ConfidencePercent(s.Confidence);
    if (percent < 0 || percent > 100)
        std::abort();
    if (s.Doubtful() && DoubtReason(s.Doubt)[0] == '\0')
        std::abort(); // a mark without its reason
}

// Fills all the sprites a part's file holds from the ten slots by going round them again: sprite
// 13 is a moved copy of slot 3's.
std::unique_ptr<TS16File> FileOf(const std::array<TS16Sprite, PoseSlotCount>& sprites, int part, int dx, int dy)
{
    auto file = std::make_unique<TS16File>();
    for (int i = 0; i < SpriteCount(part); ++i)
        file->Sprites.push_back(std::make_unique<TS16Sprite>(Moved(sprites[std::size_t(i % PoseSlotCount)], dx, dy)));
    return file;
}

} // namespace

TFuzzArt DecodeArt(std::string_view bytes)
{
    TFuzzReader in(bytes);
    TFuzzArt art;
    // The remainders keep these values valid as indexes, so FuzzArt uses them without range
    // checks. The reads must stay in this order, which is the layout itself.
    art.Part = in.Byte() % PartCount;
    art.From = in.Byte() % PoseSlotCount;
    art.To = in.Byte() % PoseSlotCount;
    art.MoveX = in.Byte() % 8;
    art.MoveY = in.Byte() % 8;
    VisitPoints(art.Part, art.BodyPoints, art.PartPoints, [&](TAttPoint& p) {
        p.X = in.Int32();
        p.Y = in.Int32();
    });
    for (TS16Sprite& sprite : art.Sprites) {
        // Both sides are set before the pixel loop, which runs over as many pixels as they make; a
        // side of 0 leaves none to read.
        sprite.SetWidth(std::uint16_t(in.Byte() % MaxSide));
        sprite.SetHeight(std::uint16_t(in.Byte() % MaxSide));
        for (std::uint16_t& pixel : sprite.Pixels)
            pixel = std::uint16_t(in.Byte() * 257);
    }
    return art;
}

// Gives back the same art only for values within the layout's ranges, as nothing is reduced or
// checked here. Points that VisitPoints doesn't reach are dropped and decode as 0.
std::string EncodeArt(const TFuzzArt& art)
{
    std::string out;
    for (int v : {art.Part, art.From, art.To, art.MoveX, art.MoveY})
        out.push_back(static_cast<char>(v));
    // VisitPoints hands out points that can be written to, so the const art is copied first.
    TBodyPoints body = art.BodyPoints;
    TPartPoints parts = art.PartPoints;
    VisitPoints(art.Part, body, parts, [&](TAttPoint& p) {
        PutInt32(out, p.X);
        PutInt32(out, p.Y);
    });
    for (const TS16Sprite& sprite : art.Sprites) {
        out.push_back(static_cast<char>(sprite.Width));
        out.push_back(static_cast<char>(sprite.Height));
        for (std::uint16_t pixel : sprite.Pixels)
            out.push_back(static_cast<char>(pixel / 257));
    }
    return out;
}

void FuzzArt(std::string_view bytes)
{
    const TFuzzArt in = DecodeArt(bytes);
    const int part = in.Part;
    TPartArt art;
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        art[std::size_t(slot)] = TSpriteArt(in.Sprites[std::size_t(slot)]);
    const TSlotPoints from = SlotPoints(in.BodyPoints, in.PartPoints, part, in.From);

    // Suggestions: one slot, every other slot, and another drawing of one slot.
    const TSlotSuggestion one = SuggestSlot(art, part, from, in.From, in.To);
    CheckSuggestion(one, from, in.From, in.To);
    if (in.From == in.To && one.Points != from)
        std::abort(); // a slot carried to itself keeps its points
    const TPartSuggestion all = SuggestOtherSlots(art, part, from, in.From);
    if (all.Slots.size() != PoseSlotCount - 1)
        std::abort();
    // Collected in the order of the suggestions and compared whole, so the summary must name the
    // same slots in the same order.
    std::vector<int> doubtful;
    for (const TSlotSuggestion& s : all.Slots) {
        CheckSuggestion(s, from, in.From, s.Slot);
        if (s.Doubtful())
            doubtful.push_back(s.Slot);
    }
    if (doubtful != all.Doubtful)
        std::abort();
    // The second drawing comes from another slot but stands for a new drawing of the same one,
    // hence the same slot number twice.
    CheckSuggestion(CarryToSprite(art[std::size_t(in.From)], art[std::size_t(in.To)], part, from, in.From), from,
                    in.From, in.From);

    // A drawing that only moved carries its points by exactly the move.
    const TS16Sprite& sprite = in.Sprites[std::size_t(in.From)];
    const TS16Sprite moved = Moved(sprite, in.MoveX, in.MoveY);
    const std::optional<TAttPoint> move = DrawingMoved(sprite, moved);
    // A move must be found exactly when there is something drawn. With both move bytes 0 the
    // expected answer is a move of (0, 0), not an empty one.
    if (move.has_value() != HasDrawing(sprite) || (move && !(*move == TAttPoint{in.MoveX, in.MoveY})))
        std::abort();
    if (move) {
        const TSlotSuggestion carried =
            CarryToSprite(art[std::size_t(in.From)], TSpriteArt(moved), part, from, in.From);
        for (std::size_t i = 0; i < from.size(); ++i) {
            // Points pushed past the 32-bit range have no exact answer to compare with and are
            // skipped.
            const std::optional<TAttPoint> want = MovedPoint(from[i], in.MoveX, in.MoveY);
            if (want && !(carried.Points[i] == *want))
                std::abort();
        }
    }
    // Every sprite of the part's file moved alike: the move of every slot.
    const std::optional<std::array<TAttPoint, PoseSlotCount>> fileMoves =
        PartDrawingsMoved(*FileOf(in.Sprites, part, 0, 0), *FileOf(in.Sprites, part, in.MoveX, in.MoveY), part);
    // Finding no common move is accepted; a move that is reported must be right in each slot.
    if (fileMoves)
        for (const TAttPoint& m : *fileMoves)
            if (!(m == TAttPoint{in.MoveX, in.MoveY}))
                std::abort();

    // The art checks: links off their drawings, and the joint to the parent,
    // which stands on the same drawings.
    for (const TLinkOffDrawing& off : LinksOffDrawing(art, part, in.BodyPoints, in.PartPoints))
        if (off.Part != part || off.Slot < 0 || off.Slot >= PoseSlotCount || !(off.Distance > LinkDrawingTolerance) ||
            Describe(off).empty())
            std::abort();
    // Parts other than this one and its parent stay null, so a gap reported for another part is an
    // error.
    std::array<const TPartArt*, PartCount> parts{};
    parts[std::size_t(part)] = &art;
    if (const std::optional<TPartJoint> joint = JointOf(part))
        parts[std::size_t(joint->Parent)] = &art;
    for (const TJointGap& gap : JointGaps(parts, in.BodyPoints, in.PartPoints))
        if (gap.Part != part || !(gap.Gap >= JointGapTolerance))
            std::abort();
}

std::vector<TFuzzSeed> ArtSeeds()
{
    // The demo's own drawings and points, small enough for the layout.
    const TDemoPartSet demo = DrawDemoPartSet(4, 0, 'a');
    auto demoArt = [&](int part, int from, int to) {
        TFuzzArt art;
        art.Part = part;
        art.From = from;
        art.To = to;
        art.MoveX = 3;
        art.MoveY = 1;
        art.BodyPoints = demo.BodyPoints;
        art.PartPoints = demo.PartPoints;
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            TS16Sprite sprite = demo.Sprites[std::size_t(part)][std::size_t(ArtSpriteIndex(part, slot))];
            // Colours the layout holds; a sprite too large for it is cut.
            TS16Sprite cut;
            cut.SetWidth(std::uint16_t(std::min<int>(sprite.Width, MaxSide - 1)));
            cut.SetHeight(std::uint16_t(std::min<int>(sprite.Height, MaxSide - 1)));
            for (int y = 0; y < cut.Height; ++y)
                for (int x = 0; x < cut.Width; ++x) {
                    const std::uint16_t p = sprite.Pixels[std::size_t(y) * sprite.Width + std::size_t(x)];
                    // Rounds down to a multiple of 257 that one byte can hold, but never to 0,
                    // which would turn a dark pixel into background: 1000 becomes 771, and 200
                    // becomes 257 instead of 0.
                    cut.Pixels[std::size_t(y) * cut.Width + std::size_t(x)] =
                        p ? std::uint16_t(std::max(1, p / 257) * 257) : 0;
                }
            art.Sprites[std::size_t(slot)] = cut;
        }
        return art;
    };
    TFuzzArt thigh = demoArt(LeftThigh, 2, 8);
    TFuzzArt radius = demoArt(RightRadius, 0, 5);
    TFuzzArt tail = demoArt(TailTip, 6, 3);
    // Points far off their drawings, and a slot without a drawing or points.
    TFuzzArt offArt = demoArt(LeftHumerus, 1, 9);
    // Slot 1 is the one carried from, so the suggestions start from these far points.
    offArt.PartPoints[LeftHumerus][1] = {TAttPoint{-300, 900}, TAttPoint{4000, -20}};
    offArt.BodyPoints[1][LeftArmLink] = {-70000, 70000};
    const TFuzzArt body = demoArt(Body, 0, 4);
    TFuzzArt unset = demoArt(LeftShin, 4, 7);
    // The slot carried from loses its points and the slot carried to its drawing, so one seed
    // reaches both cases.
    unset.PartPoints[LeftShin][4] = {};
    unset.Sprites[7] = TS16Sprite();
    return {
        {"thigh-to-camera.art", EncodeArt(thigh)}, {"radius.art", EncodeArt(radius)},
        {"tail-tip.art", EncodeArt(tail)},         {"points-off-their-drawing.art", EncodeArt(offArt)},
        {"unset-slot.art", EncodeArt(unset)},      {"body.art", EncodeArt(body)},
    };
}
