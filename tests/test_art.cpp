#include "art/ArtChecks.h"
#include "art/Suggest.h"
#include "tools/DemoCreature.h"
#include "tools/DemoSet.h"

#include "tests/support/ArtCases.h"
#include "tests/support/MovedSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <set>

// The measurements print their figures ("figure: ...") and hold each to the
// value printed: the share of suggested points within one pixel of the demo's
// own (on its pixel or one of the eight around it) and the furthest one. The
// demo rounds every point to a whole pixel in every slot, so an exact turn of
// one slot's rounded point may land a pixel off the other's each way; the share
// within one pixel straight is printed as well. Where a slot may be marked for
// a look instead (the camera slots), a marked slot's points count as caught.

namespace {

// How far suggested points lie from the true ones.
struct TTally {
    int Points = 0;
    int Within = 0;
    int Straight = 0;
    int Marked = 0;
    double Worst = 0;
    std::string WorstAt;

    void Add(TArtPoint got, TArtPoint want, const std::string& where)
    {
        const double d = std::hypot(got.X - want.X, got.Y - want.Y);
        ++Points;
        Within += std::max(std::abs(got.X - want.X), std::abs(got.Y - want.Y)) <= 1.0;
        Straight += d <= 1.0;
        if (d > Worst) {
            Worst = d;
            WorstAt = where;
        }
    }
    void Add(const TSlotPoints& got, const TSlotPoints& want, const std::string& where)
    {
        for (std::size_t i = 0; i < want.size(); ++i)
            Add({double(got[i].X), double(got[i].Y)}, {double(want[i].X), double(want[i].Y)},
                where + " point " + std::to_string(i));
    }
    // A marked slot: its points are caught, whatever they are.
    void AddMarked(const TSlotPoints& got)
    {
        Points += int(got.size());
        Marked += int(got.size());
    }
    double Share() const { return Points ? double(Within + Marked) / Points : 1; }
    void Print(const std::string& what) const
    {
        std::printf("figure: %-52s %5d points, %5.1f %% within 1 px%s (%5.1f %% straight), worst %.2f px%s%s\n",
                    what.c_str(), Points, 100 * Share(), Marked ? " or marked" : "",
                    Points ? 100.0 * Straight / Points : 100.0, Worst, Worst > 1.5 ? " at " : "",
                    Worst > 1.5 ? WorstAt.c_str() : "");
    }
    // Holds the figures printed: at least share within 1 px, none further than worst.
    void Expect(const std::string& what, double share, double worst) const
    {
        Print(what);
        EXPECT_GE(Share(), share) << what;
        EXPECT_LE(Worst, worst + 1e-9) << what << ", worst at " << WorstAt;
    }
};

TSlotPoints TruePoints(const TDemoPartSet& set, int part, int slot)
{
    return SlotPoints(set.BodyPoints, set.PartPoints, part, slot);
}

std::string Where(int part, int from, int to)
{
    return std::string(PartNames[std::size_t(part)]) + " " + std::to_string(from) + "->" + std::to_string(to);
}

// From slot 0 to the others, over every demo combination, by target slots;
// where marked slots count as caught, they are left out of the distances.
void MeasureSlots(const std::vector<int>& parts, const std::vector<int>& targets, TTally& tally,
                  bool markedCaught = false)
{
    for (const TDemoPartSet& set : DemoPartSets())
        for (int part : parts) {
            const TPartArt art = DemoPartArt(set, part);
            for (int to : targets) {
                const TSlotSuggestion s = SuggestSlot(art, part, TruePoints(set, part, 0), 0, to);
                if (markedCaught && s.Doubtful())
                    tally.AddMarked(s.Points);
                else
                    tally.Add(s.Points, TruePoints(set, part, to), Where(part, 0, to));
            }
        }
}

TEST(ArtDemoAccuracy, LimbsAndTailFromSlotZeroToSidesSlots)
{
    TTally tally;
    MeasureSlots(LimbAndTailParts(), {1, 2, 3, 4, 5, 6, 7}, tally);
    tally.Expect("limbs and tail, slot 0 -> slots 1-7", 1.0, 1.0);
}

// The feet are drawn anew toward and away from the camera, not turned; the
// thighs, shins, humeri and tail root look the same at both ends, and a camera
// view may lie within a quarter turn of the straight slot either way round.
// Such slots are marked, and count as caught; the unmarked ones are measured.
TEST(ArtDemoAccuracy, LimbsAndTailFromSlotZeroToCameraSlots)
{
    TTally tally;
    MeasureSlots(LimbAndTailParts(), {8, 9}, tally, true);
    tally.Expect("limbs and tail, slot 0 -> slots 8, 9", 1.0, 1.0);
}

TEST(ArtDemoAccuracy, BodyBetweenSlots)
{
    TTally sides;
    MeasureSlots({Body}, {1, 2, 3, 4, 5, 6, 7}, sides);
    sides.Expect("body, slot 0 -> slots 1-7", 1.0, 1.42);
    TTally across;
    for (int from : {1, 2, 3, 5, 6, 7})
        for (const TDemoPartSet& set : DemoPartSets()) {
            const TPartArt art = DemoPartArt(set, Body);
            for (int to = 0; to < 8; ++to)
                if (to != from)
                    across.Add(SuggestSlot(art, Body, TruePoints(set, Body, from), from, to).Points,
                               TruePoints(set, Body, to), Where(Body, from, to));
        }
    across.Expect("body, any side slot -> any other side slot", 1.0, 1.42);
    // Drawn anew toward and away from the camera: every such slot is marked.
    TTally camera;
    MeasureSlots({Body}, {8, 9}, camera, true);
    camera.Expect("body, slot 0 -> slots 8, 9 (other drawings)", 1.0, 0.0);
}

TEST(ArtDemoAccuracy, OneLifeStageToAnother)
{
    // Species 0, variant 'j', every life stage from stage 3's drawings and points.
    const TDemoPartSet from = DrawDemoPartSet(4, 3, 'j');
    TTally limbs, body, camera;
    for (int stage = 0; stage <= 6; ++stage) {
        if (stage == 3)
            continue;
        const TDemoPartSet to = DrawDemoPartSet(4, std::uint8_t(stage), 'j');
        for (int part : LimbAndTailParts())
            for (int slot = 0; slot < PoseSlotCount; ++slot) {
                const int index = ArtSpriteIndex(part, slot);
                const TSlotSuggestion s = CarryToSprite(TSpriteArt(from.Sprites[std::size_t(part)][std::size_t(index)]),
                                                        TSpriteArt(to.Sprites[std::size_t(part)][std::size_t(index)]),
                                                        part, TruePoints(from, part, slot), slot);
                (slot < 8 ? limbs : camera)
                    .Add(s.Points, TruePoints(to, part, slot),
                         std::string(PartNames[std::size_t(part)]) + " stage " + std::to_string(stage) + " slot " +
                             std::to_string(slot));
            }
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            const TSlotSuggestion s = CarryToSprite(TSpriteArt(from.Sprites[Body][std::size_t(slot)]),
                                                    TSpriteArt(to.Sprites[Body][std::size_t(slot)]), Body,
                                                    TruePoints(from, Body, slot), slot);
            body.Add(s.Points, TruePoints(to, Body, slot),
                     "Body stage " + std::to_string(stage) + " slot " + std::to_string(slot));
        }
    }
    limbs.Expect("limbs and tail, stage 3 -> other stages, slots 0-7", 1.0, 1.42);
    camera.Expect("limbs and tail, stage 3 -> other stages, slots 8, 9", 1.0, 1.0);
    body.Expect("body, stage 3 -> other stages, every slot", 0.988, 2.24);
}

TEST(ArtDemoAccuracy, DrawingThatOnlyMovedCarriesPointsByExactlyTheMove)
{
    const TDemoPartSet& set = DemoPartSets()[0];
    for (int part : {Body, LeftThigh, LeftRadius, TailTip, Head})
        for (const auto& [dx, dy, grow] : {std::array{0, 0, 7}, {3, 0, 0}, {0, 11, 2}, {17, 5, 40}}) {
            const TS16Sprite& before = set.Sprites[std::size_t(part)][2];
            const TS16Sprite after = Moved(before, dx, dy, grow);
            const std::optional<TAttPoint> move = DrawingMoved(before, after);
            ASSERT_TRUE(move) << PartNames[std::size_t(part)];
            EXPECT_EQ(*move, (TAttPoint{dx, dy}));
            const TSlotPoints points = TruePoints(set, part, 2);
            const TSlotSuggestion s = CarryToSprite(TSpriteArt(before), TSpriteArt(after), part, points, 2);
            for (std::size_t i = 0; i < points.size(); ++i)
                EXPECT_EQ(s.Points[i], (TAttPoint{points[i].X + dx, points[i].Y + dy}));
            EXPECT_EQ(s.Confidence, 1.0);
        }
    std::printf("figure: a drawing that only moved: points moved by exactly the move\n");
}

TEST(ArtMoves, ChangedDrawingIsNoMove)
{
    const TS16Sprite& before = DemoPartSets()[0].Sprites[LeftShin][1];
    TS16Sprite after = Moved(before, 2, 2, 0);
    EXPECT_TRUE(DrawingMoved(before, after));
    // One pixel recoloured, one added, none drawn at all.
    TS16Sprite recoloured = after;
    for (auto& p : recoloured.Pixels)
        if (p) {
            p ^= 0x0020;
            break;
        }
    EXPECT_FALSE(DrawingMoved(before, recoloured));
    TS16Sprite grown = after;
    grown.Pixels[0] = 0xFFFF;
    EXPECT_FALSE(DrawingMoved(before, grown));
    TS16Sprite empty;
    empty.SetWidth(4);
    empty.SetHeight(4);
    EXPECT_FALSE(DrawingMoved(empty, empty));
}

TEST(ArtMoves, PartMovesWhenEverySpriteMovedAlike)
{
    const TDemoPartSet& set = DemoPartSets()[0];
    auto file = [&](int part, auto&& change) {
        TS16File f;
        for (std::size_t i = 0; i < set.Sprites[std::size_t(part)].size(); ++i)
            f.Sprites.push_back(std::make_unique<TS16Sprite>(change(set.Sprites[std::size_t(part)][i], int(i))));
        return f;
    };
    const auto same = [](const TS16Sprite& s, int) { return s; };
    const TS16File thigh = file(LeftThigh, same);
    const TS16File movedThigh = file(LeftThigh, [](const TS16Sprite& s, int i) { return Moved(s, i, 3, 1); });
    const auto moves = PartDrawingsMoved(thigh, movedThigh, LeftThigh);
    ASSERT_TRUE(moves);
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        EXPECT_EQ((*moves)[std::size_t(slot)], (TAttPoint{slot, 3}));
    EXPECT_FALSE(PartDrawingsMoved(thigh, thigh, LeftThigh)) << "nothing moved";

    // The head's slot is drawn in twelve sprites: all of them must move alike.
    const TS16File head = file(Head, same);
    const TS16File headMoved = file(Head, [](const TS16Sprite& s, int) { return Moved(s, 4, 0, 0); });
    EXPECT_TRUE(PartDrawingsMoved(head, headMoved, Head));
    const TS16File oneEmotionOther = file(
        Head, [](const TS16Sprite& s, int i) { return Moved(s, i == HeadSpriteIndex(3, false, 2) ? 5 : 4, 0, 0); });
    EXPECT_FALSE(PartDrawingsMoved(head, oneEmotionOther, Head));
}

// A sprite turned by degrees about centre (sprite pixels) onto a canvas large
// enough, nearest pixel, optionally mirrored first, with noise added to its
// colours. Where tells where a point of the sprite went.
struct TTurned {
    TS16Sprite Sprite;
    // Holds its own copies of the angle and centre, so it can still be called after Turn has
    // returned.
    std::function<TArtPoint(TAttPoint)> Where;
};
TTurned Turn(const TS16Sprite& sprite, double degrees, bool mirror, TArtPoint centre, int noise, std::mt19937& random)
{
    // Half the canvas is width plus height, which is more than the sprite's diagonal. Turned about
    // a centre inside it, the sprite fits at any angle: a 30 by 40 sprite reaches at most 50
    // pixels from the centre, and there is room for 70.
    const int size = 2 * (sprite.Width + sprite.Height);
    const double r = degrees * std::numbers::pi / 180, c = std::cos(r), s = std::sin(r);
    const double ox = size / 2.0, oy = size / 2.0;
    // Mirrors first and turns afterwards. As y grows downward, a positive angle turns clockwise on
    // the screen, and the centre of the turn lands in the middle of the canvas.
    auto forward = [=](TArtPoint p) {
        double x = p.X - centre.X, y = p.Y - centre.Y;
        if (mirror)
            x = -x;
        return TArtPoint{ox + c * x - s * y, oy + s * x + c * y};
    };
    TTurned turned;
    turned.Sprite.SetWidth(std::uint16_t(size));
    turned.Sprite.SetHeight(std::uint16_t(size));
    std::uniform_int_distribution<int> jitter(-noise, noise);
    // Goes over the target pixels and looks up where each came from. Sending the sprite's pixels
    // forward instead would leave holes where rounding skips a target.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x - ox, dy = y - oy;
            // The turn is undone by its inverse, and only then the mirroring, the reverse of the
            // order in forward. If the two disagreed, Where would name points that are not where
            // the drawing is.
            double sx = c * dx + s * dy, sy = -s * dx + c * dy;
            if (mirror)
                sx = -sx;
            const long px = std::lround(sx + centre.X), py = std::lround(sy + centre.Y);
            // The coordinates are signed, so places left of or above the sprite show up as
            // negative and are dropped before they are used as an index.
            if (px < 0 || py < 0 || px >= sprite.Width || py >= sprite.Height)
                continue;
            const std::uint16_t p = sprite.Pixels[std::size_t(py) * sprite.Width + std::size_t(px)];
            // A pixel of 0 is not drawn. It is skipped before the noise is added, or the noise
            // would paint the empty surroundings.
            if (!p)
                continue;
            const std::int32_t colour = sprite.GetPixel(int(px), int(py));
            // Clamped to the range of a byte: 250 with a jitter of 20 stays at 255 and does not
            // run over into the next channel.
            auto channel = [&](int shift) { return std::clamp(((colour >> shift) & 0xFF) + jitter(random), 0, 255); };
            const std::uint16_t q =
                std::uint16_t(((channel(0) >> 3) << 11) | ((channel(8) >> 2) << 5) | (channel(16) >> 3));
            // Noise can bring a dark colour down to 0, which would punch a hole in the drawing.
            // Such a pixel gets an almost black colour instead, with 1 in red, 2 in green and 1 in
            // blue.
            turned.Sprite.Pixels[std::size_t(y) * size + std::size_t(x)] = q ? q : 0x0841;
        }
    turned.Where = [=](TAttPoint p) { return forward({double(p.X), double(p.Y)}); };
    return turned;
}

TEST(ArtTurnedAccuracy, DemoSpritesTurnedByKnownAnglesWithNoisyColours)
{
    std::mt19937 random(30);
    TTally plain, noisy;
    const TDemoPartSet& set = DemoPartSets()[0];
    for (int part : {Body, LeftThigh, LeftShin, LeftFoot, LeftHumerus, LeftRadius, TailRoot, TailTip, Head})
        for (int slot : {0, 2, 5})
            for (double degrees : {-70.0, -33.0, -8.0, 12.5, 47.0, 81.0})
                for (bool mirror : {false, true})
                    for (int noise : {0, 24}) {
                        const TS16Sprite& sprite =
                            set.Sprites[std::size_t(part)][std::size_t(ArtSpriteIndex(part, slot))];
                        const TArtPoint centre{sprite.Width * 0.37, sprite.Height * 0.61};
                        const TTurned turned = Turn(sprite, degrees, mirror, centre, noise, random);
                        // As the neighbour in slot order, or the other facing's same pose.
                        TPartArt art;
                        art[0] = TSpriteArt(sprite);
                        const int to = mirror ? 4 : 1;
                        art[std::size_t(to)] = TSpriteArt(turned.Sprite);
                        const TSlotPoints points = TruePoints(set, part, slot);
                        TSlotSuggestion s = SuggestSlot(art, part, points, 0, to);
                        if (part == Body && mirror) {
                            // The body's sides change places with the facing.
                            std::swap(s.Points[LeftLegLink], s.Points[RightLegLink]);
                            std::swap(s.Points[LeftArmLink], s.Points[RightArmLink]);
                        }
                        for (std::size_t i = 0; i < points.size(); ++i)
                            (noise ? noisy : plain)
                                .Add({double(s.Points[i].X), double(s.Points[i].Y)}, turned.Where(points[i]),
                                     std::string(PartNames[std::size_t(part)]) + " slot " + std::to_string(slot) +
                                         " turned " + std::to_string(degrees) + (mirror ? " mirrored" : ""));
                    }
    plain.Expect("demo sprites turned and mirrored by known angles", 1.0, 0.85);
    noisy.Expect("the same with colour noise of +-24 a channel", 1.0, 0.85);
}

TEST(ArtSlotOrder, PathsAndNearestSlots)
{
    // Neighbours are passed one at a time, the same pose in the other facing is a single step, and
    // slots 8 and 9 are reached through slot 2, even from one to the other.
    EXPECT_EQ(SlotPath(0, 3), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(SlotPath(5, 1), (std::vector<int>{5, 1}));
    EXPECT_EQ(SlotPath(0, 8), (std::vector<int>{0, 1, 2, 8}));
    EXPECT_EQ(SlotPath(8, 9), (std::vector<int>{8, 2, 9}));
    EXPECT_EQ(SlotPath(4, 4), (std::vector<int>{4}));
    // Within one facing a step must not mirror, between the facings it must, and toward a camera
    // slot both are tried.
    EXPECT_EQ(StepLimits(0, 1).Mirror, TMirrorRule::Never);
    EXPECT_EQ(StepLimits(1, 5).Mirror, TMirrorRule::Always);
    EXPECT_EQ(StepLimits(6, 9).Mirror, TMirrorRule::Either);

    std::array<bool, PoseSlotCount> placed{};
    // With no slot placed there is no nearest one, and the caller gets an empty answer.
    EXPECT_FALSE(NearestSlot(3, placed));
    placed[0] = placed[7] = true;
    EXPECT_EQ(NearestSlot(3, placed), 7) << "3 and 7 are the same pose";
    EXPECT_EQ(NearestSlot(1, placed), 0);
    // Slot 0 is placed itself, but a slot cannot be its own source, which leaves 7.
    EXPECT_EQ(NearestSlot(0, placed), 7) << "a slot is not its own nearest";
}

TEST(ArtSuggest, OtherSlotsAndDoubtfulOnes)
{
    const TDemoPartSet& set = DemoPartSets()[0];
    const TPartArt art = DemoPartArt(set, LeftRadius);
    const TPartSuggestion all = SuggestOtherSlots(art, LeftRadius, TruePoints(set, LeftRadius, 2), 2);
    EXPECT_EQ(all.FromSlot, 2);
    ASSERT_EQ(all.Slots.size(), 9u);
    for (const TSlotSuggestion& s : all.Slots) {
        EXPECT_NE(s.Slot, 2);
        EXPECT_EQ(s.FromSlot, 2);
        EXPECT_GT(s.Confidence, LowConfidence) << "slot " << s.Slot;
    }
    EXPECT_TRUE(all.Doubtful.empty());

    // A slot whose sprite is empty cannot be fitted and is named.
    TPartArt holed = art;
    holed[6] = TSpriteArt();
    const TPartSuggestion some = SuggestOtherSlots(holed, LeftRadius, TruePoints(set, LeftRadius, 2), 2);
    EXPECT_EQ(some.Doubtful, (std::vector<int>{6}));
    EXPECT_EQ(some.Slots[5].Confidence, 0.0);
}

TEST(ArtSuggest, SlotsCarriedFromUnsetOrOffArtPointsAreMarked)
{
    const TDemoPartSet& set = DemoPartSets()[0];
    const TPartArt art = DemoPartArt(set, LeftThigh);
    TSlotPoints off = TruePoints(set, LeftThigh, 2);
    off[NextLink].Y += 40;
    const struct {
        TSlotPoints Points;
        TDoubt Doubt;
    } cases[] = {{{{0, 0}, {0, 0}}, TDoubt::SourceUnset}, {off, TDoubt::SourceOffArt}};
    for (const auto& c : cases) {
        const TPartSuggestion all = SuggestOtherSlots(art, LeftThigh, c.Points, 2);
        EXPECT_EQ(all.Doubtful.size(), 9u);
        for (const TSlotSuggestion& s : all.Slots) {
            EXPECT_EQ(s.Doubt, c.Doubt) << "slot " << s.Slot;
            EXPECT_LT(s.Confidence, LowConfidence);
        }
        const TSlotSuggestion carried = CarryToSprite(art[2], art[3], LeftThigh, c.Points, 2);
        EXPECT_EQ(carried.Doubt, c.Doubt);
    }
}

TEST(ArtSuggest, CarryByAMoveSaturatesAtTheEndsOfTheRange)
{
    const TS16Sprite& before = DemoPartSets()[0].Sprites[LeftShin][1];
    const TSpriteArt from(before), moved(Moved(before, 3, 2, 0));
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    const TSlotSuggestion s = CarryToSprite(from, moved, LeftShin, {{Max - 1, Min}, {Max, 5}}, 1);
    EXPECT_EQ(s.Points, (TSlotPoints{{Max, Min + 2}, {Max, 7}}));
}

std::array<const TPartArt*, PartCount> ArtPointers(const std::array<TPartArt, PartCount>& art)
{
    // The pointers lead into the caller's array, which has to live as long as they are used. A
    // temporary passed in would leave them dangling after the call.
    std::array<const TPartArt*, PartCount> pointers{};
    for (int part = 0; part < PartCount; ++part)
        pointers[std::size_t(part)] = &art[std::size_t(part)];
    return pointers;
}

std::array<TPartArt, PartCount> AllArt(const TDemoPartSet& set)
{
    std::array<TPartArt, PartCount> art;
    for (int part = 0; part < PartCount; ++part)
        art[std::size_t(part)] = DemoPartArt(set, part);
    return art;
}

// The parts the drawing alone cannot tell end from end, every slot to every
// other, with and without what the set knows at their joints (the parent's and
// the child's drawings and points in each slot): every slot more than 2 px off
// is marked either way, and the joints leave fewer good slots marked.
TEST(ArtSuggest, JointsTellTheEndsOfALimbDrawnAlikeAtBoth)
{
    const TDemoPartSet& set = DemoPartSets()[0];
    const std::array<TPartArt, PartCount> art = AllArt(set);
    struct TCount {
        int Off = 0, OffMarked = 0, Good = 0, GoodMarked = 0;
    } without, with;
    for (int part : {LeftThigh, LeftShin, LeftHumerus, RightHumerus, TailRoot}) {
        const TPartJoints joints = PartJoints(ArtPointers(art), set.BodyPoints, set.PartPoints, part);
        for (int from = 0; from < PoseSlotCount; ++from) {
            const TSlotPoints points = TruePoints(set, part, from);
            for (const auto& [all, count] :
                 {std::pair{SuggestOtherSlots(art[std::size_t(part)], part, points, from), &without},
                  std::pair{SuggestOtherSlots(art[std::size_t(part)], part, points, from, joints), &with}})
                for (const TSlotSuggestion& s : all.Slots) {
                    const TSlotPoints truth = TruePoints(set, part, s.Slot);
                    int off = 0;
                    for (std::size_t i = 0; i < truth.size(); ++i)
                        off =
                            std::max({off, std::abs(s.Points[i].X - truth[i].X), std::abs(s.Points[i].Y - truth[i].Y)});
                    count->Off += off > 2;
                    count->OffMarked += off > 2 && s.Doubtful();
                    count->Good += off <= 1;
                    count->GoodMarked += off <= 1 && s.Doubtful();
                }
        }
    }
    for (const auto& [what, c] : {std::pair{"without joints", without}, {"with joints", with}})
        std::printf("figure: limbs drawn alike at both ends, %-14s %3d slots more than 2 px off, %3d marked; %3d "
                    "within 1 px, %3d marked\n",
                    what, c.Off, c.OffMarked, c.Good, c.GoodMarked);
    EXPECT_EQ(without.OffMarked, without.Off);
    EXPECT_EQ(with.OffMarked, with.Off);
    EXPECT_LE(without.GoodMarked, 62);
    EXPECT_LE(with.GoodMarked, 9);
}

TEST(ArtChecks, DemoLinksLieOnTheirDrawingsAndEveryJointCloses)
{
    for (const TDemoPartSet& set : DemoPartSets()) {
        const std::array<TPartArt, PartCount> art = AllArt(set);
        for (int part = 0; part < PartCount; ++part)
            for (const TLinkOffDrawing& off :
                 LinksOffDrawing(art[std::size_t(part)], part, set.BodyPoints, set.PartPoints))
                ADD_FAILURE() << Describe(off);
        for (const TJointGap& gap : JointGaps(ArtPointers(art), set.BodyPoints, set.PartPoints))
            ADD_FAILURE() << Describe(gap);
    }
}

TEST(ArtChecks, LinkOffItsDrawingAndGapAtTheJointAreNamed)
{
    TDemoPartSet set = DrawDemoPartSet(4, 3, 'j');
    // Made from the sprites alone, so the art stays right while the points are changed below.
    const std::array<TPartArt, PartCount> art = AllArt(set);
    // The shin's root twelve pixels above its drawing: the shin hangs below the
    // thigh's end with a gap, and its root lies off the shin.
    TAttPoint& root = set.PartPoints[LeftShin][3][RootLink];
    const TSpriteArt& shin = art[LeftShin][3];
    // The loop works on a copy, and the real link, which root refers to, is changed only once the
    // place is found. Going up a pixel at a time stops at the first row that is 12 or more away,
    // which gives the 12.0 in the message.
    TAttPoint moved = root;
    while (shin.DistanceToDrawing(moved.X, moved.Y) < 12)
        --moved.Y;
    root = moved;
    const std::vector<TLinkOffDrawing> off = LinksOffDrawing(art[LeftShin], LeftShin, set.BodyPoints, set.PartPoints);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(Describe(off[0]), "Left Shin root link (" + std::to_string(moved.X) + ", " + std::to_string(moved.Y) +
                                    ") lies 12.0 pixels off its drawing in slot 3");
    const std::vector<TJointGap> gaps = JointGaps(ArtPointers(art), set.BodyPoints, set.PartPoints);
    ASSERT_EQ(gaps.size(), 1u);
    // A gap belongs to two parts but is reported once, under the one that hangs by its root link,
    // here the shin and not the thigh.
    EXPECT_EQ(gaps[0].Part, LeftShin);
    EXPECT_EQ(gaps[0].Slot, 3);
    EXPECT_GE(gaps[0].Gap, JointGapTolerance);
    // The first 55 characters end just before the size of the gap, which depends on the drawings.
    EXPECT_EQ(Describe(gaps[0]).substr(0, 55), "Left Shin root link and Left Thigh next link leave the ");

    // Two pixels off is close enough; the body's links are checked by their names.
    set = DrawDemoPartSet(4, 3, 'j');
    // The fresh set undoes the shin's change, and as it is drawn from the same values, the art
    // made above still belongs to it. An x of -1 lies left of the canvas, so the check must cope
    // with points outside the sprite.
    set.BodyPoints[5][TailLink].X = -1;
    const std::vector<TLinkOffDrawing> body = LinksOffDrawing(art[Body], Body, set.BodyPoints, set.PartPoints);
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(Describe(body[0]).substr(0, 19), "Body tail link (-1,");
}

TEST(ArtChecks, ArtMovedOnItsCanvasUnderTheOldPointsIsSeen)
{
    // Thighs exported again with room above and left of the drawing, the points
    // left as they were: every slot of both thighs is warned.
    TDemoPartSet set = DrawDemoPartSet(4, 3, 'j');
    for (int part : {LeftThigh, RightThigh})
        for (TS16Sprite& sprite : set.Sprites[std::size_t(part)])
            sprite = Moved(sprite, 9, 9, 0);
    // Built after the sprites were moved. Taken earlier, it would show the old drawings, which the
    // points still fit, and nothing would be warned.
    const std::array<TPartArt, PartCount> art = AllArt(set);
    // A set, because the same slot may be warned for both of its links and for a gap too, and
    // should count once.
    std::set<std::pair<int, int>> warned; // part, slot
    for (int part : {LeftThigh, RightThigh})
        for (const TLinkOffDrawing& off : LinksOffDrawing(art[std::size_t(part)], part, set.BodyPoints, set.PartPoints))
            warned.insert({off.Part, off.Slot});
    for (const TJointGap& gap : JointGaps(ArtPointers(art), set.BodyPoints, set.PartPoints))
        warned.insert({gap.Part == LeftShin ? LeftThigh : gap.Part == RightShin ? RightThigh : gap.Part, gap.Slot});
    // Two thighs with ten slots each.
    EXPECT_EQ(warned.size(), 20u);
}

} // namespace
