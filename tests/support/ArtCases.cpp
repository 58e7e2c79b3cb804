/*
 * Makes sprite sets whose true attachment points are known. The demo part sets are drawn once and
 * shared; MakeArtCase takes one slot's sprite from such a set and derives the other slots from it
 * by an affine map, then an optional shift, outline change and noise. Each step that moves pixels
 * also updates the map, so sending the source's points through the final map gives the truth for
 * that slot. Pixel value 0 is background throughout, and one generator seeded from the recipe
 * supplies all the randomness of a case.
 */
#include "tests/support/ArtCases.h"

#include "tests/support/MovedSprite.h"
#include "tools/DemoSet.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

namespace {

// Radians in one degree: multiply to get radians, divide to get degrees.
constexpr double Degree = std::numbers::pi / 180;

// Covers slots 0 to 7; MakeArtCase settles the facing of slots 8 and 9 itself.
bool FacesLeft(int slot)
{
    return slot >= 4 && slot < 8;
}

std::uint16_t To565(int r, int g, int b)
{
    // Keeps the top 5, 6 and 5 bits: (255, 128, 8) gives 0xFC01. A dark colour such as (7, 3, 7)
    // packs to 0 and needs the replacement below.
    const auto q = std::uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    // Black is the background: a drawn pixel stays drawn.
    return q ? q : std::uint16_t(0x0841);
}

// The direction in degrees, from -180 to 180. As y grows downwards in a sprite, positive angles
// run clockwise on screen: (0, 0) to (0, 5) is 90.
double Angle(TArtPoint from, TArtPoint to)
{
    return std::atan2(to.Y - from.Y, to.X - from.X) / Degree;
}

TArtPoint Point(TAttPoint p)
{
    return {double(p.X), double(p.Y)};
}

} // namespace

// Needs a determinant other than 0. The shift is undone through the inverted matrix: x' = 2x + 6
// turns into x = 0.5x' - 3, where -3 is -(0.5 x 6).
TArtMap TArtMap::Inverse() const
{
    const double det = A * D - B * C;
    TArtMap inv{D / det, -B / det, -C / det, A / det, 0, 0};
    inv.DX = -(inv.A * DX + inv.B * DY);
    inv.DY = -(inv.C * DX + inv.D * DY);
    return inv;
}

// The argument is applied first, then this map. Move(1, 0).After(Turn(90)) takes (1, 0) to (0, 1)
// and then to (1, 1); the other order would give (0, 2).
TArtMap TArtMap::After(const TArtMap& first) const
{
    TArtMap m;
    m.A = A * first.A + B * first.C;
    m.B = A * first.B + B * first.D;
    m.C = C * first.A + D * first.C;
    m.D = C * first.B + D * first.D;
    m.DX = A * first.DX + B * first.DY + DX;
    m.DY = C * first.DX + D * first.DY + DY;
    return m;
}

// Turns in the same sense as Angle measures, so Turn(d) adds d to a limb's angle.
TArtMap TArtMap::Turn(double degrees)
{
    const double c = std::cos(degrees * Degree), s = std::sin(degrees * Degree);
    return {c, -s, s, c, 0, 0};
}

// Scales along axis and leaves the direction across it alone. The axis must have length 1, since
// its components enter squared: length 2 would count factor - 1 four times.
TArtMap TArtMap::Stretch(TArtPoint axis, double factor)
{
    const double k = factor - 1;
    return {1 + k * axis.X * axis.X, k * axis.X * axis.Y, k * axis.X * axis.Y, 1 + k * axis.Y * axis.Y, 0, 0};
}

TMappedSprite MapSprite(const TS16Sprite& sprite, const TArtMap& map, int margin)
{
    // The sprite's pixels cover -0.5 .. size - 0.5 about their centres.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    // The four corners are enough, because an affine map turns the rectangle into a parallelogram
    // whose extremes are corners.
    for (double x : {-0.5, sprite.Width - 0.5})
        for (double y : {-0.5, sprite.Height - 0.5}) {
            const TArtPoint p = map({x, y});
            minX = std::min(minX, p.X);
            minY = std::min(minY, p.Y);
            maxX = std::max(maxX, p.X);
            maxY = std::max(maxY, p.Y);
        }
    // The canvas is rounded outwards. A 4-pixel width under the identity map with margin 0 spans
    // -0.5 to 3.5, so ox is -1 and the width 6: one empty column on either side.
    const int ox = int(std::floor(minX)) - margin, oy = int(std::floor(minY)) - margin;
    const int width = int(std::ceil(maxX)) - ox + margin + 1, height = int(std::ceil(maxY)) - oy + margin + 1;
    TMappedSprite mapped;
    // From here the map leads from source pixels to pixels of the new canvas, which starts at 0.
    mapped.Map = TArtMap::Move(-ox, -oy).After(map);
    mapped.Sprite.SetWidth(std::uint16_t(width));
    mapped.Sprite.SetHeight(std::uint16_t(height));
    // Each target pixel looks up its nearest source pixel. Mapping forwards instead would leave
    // holes wherever the sprite is stretched.
    const TArtMap back = mapped.Map.Inverse();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TArtPoint q = back({double(x), double(y)});
            const long sx = std::lround(q.X), sy = std::lround(q.Y);
            // Target pixels with no source stay 0, as the size setters left them.
            if (sx < 0 || sy < 0 || sx >= sprite.Width || sy >= sprite.Height)
                continue;
            mapped.Sprite.Pixels[std::size_t(y) * width + std::size_t(x)] =
                sprite.Pixels[std::size_t(sy) * sprite.Width + std::size_t(sx)];
        }
    return mapped;
}

TS16Sprite Outlined(const TS16Sprite& sprite, int pixels)
{
    const int w = sprite.Width, h = sprite.Height;
    TS16Sprite out = sprite;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int step = 0; step < std::abs(pixels); ++step) {
        // Each step reads this copy; reading the pixels being written would let a colour spread
        // across the sprite in one pass.
        const TS16Sprite was = out;
        // Outside the sprite counts as background, so a drawn pixel on the border is an edge.
        auto at = [&](int x, int y) -> std::uint16_t {
            return x < 0 || y < 0 || x >= w || y >= h ? 0 : was.Pixels[std::size_t(y) * w + std::size_t(x)];
        };
        auto edge = [&](int x, int y) {
            if (!at(x, y))
                return false;
            for (const auto& s : steps)
                if (!at(x + s[0], y + s[1]))
                    return true;
            return false;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint16_t& p = out.Pixels[std::size_t(y) * w + std::size_t(x)];
                if (pixels < 0) {
                    // Thinner: the edge goes, and the pixels inside it take its colour.
                    if (edge(x, y))
                        p = 0;
                    else if (at(x, y))
                        for (const auto& s : steps)
                            if (edge(x + s[0], y + s[1])) {
                                p = at(x + s[0], y + s[1]);
                                break;
                            }
                } else if (!at(x, y)) {
                    // Thicker: a ring outside the edge in its colour, and the old
                    // edge takes the colour inside it.
                    for (const auto& s : steps)
                        if (at(x + s[0], y + s[1])) {
                            p = at(x + s[0], y + s[1]);
                            break;
                        }
                } else if (edge(x, y))
                    for (const auto& s : steps)
                        if (at(x + s[0], y + s[1]) && !edge(x + s[0], y + s[1])) {
                            // An edge pixel with no inside neighbour, as in a line one pixel wide,
                            // keeps its colour.
                            p = at(x + s[0], y + s[1]);
                            break;
                        }
            }
    }
    return out;
}

TS16Sprite Noisy(const TS16Sprite& sprite, int amount, std::mt19937& random)
{
    TS16Sprite out = sprite;
    std::uniform_int_distribution<int> jitter(-amount, amount);
    for (int y = 0; y < sprite.Height; ++y)
        for (int x = 0; x < sprite.Width; ++x) {
            std::uint16_t& p = out.Pixels[std::size_t(y) * sprite.Width + std::size_t(x)];
            if (!p)
                continue;
            const std::int32_t colour = sprite.GetPixel(x, y);
            auto channel = [&](int shift) { return std::clamp(((colour >> shift) & 0xFF) + jitter(random), 0, 255); };
            // Separate declarators are evaluated left to right, which fixes the order of the
            // random draws.
            const int r = channel(0), g = channel(8), b = channel(16);
            // Small jitter can vanish in the packing: a five-bit 10 reads as 82, and 80 to 87 all
            // pack back to 10.
            p = To565(r, g, b);
        }
    return out;
}

namespace {

struct TDrawnSets {
    std::vector<TDemoPartSet> Sets;
    std::map<std::string, std::size_t> ByKey;
};

const TDrawnSets& DrawnSets()
{
    // Built on the first call and kept until the program ends, so references handed out stay
    // valid.
    static const TDrawnSets drawn = [] {
        TDrawnSets d;
        // The index is taken before the set is appended, so it names the new element. A repeated
        // key fails to insert and is not drawn again.
        for (const TDemoCombination& c : DemoCombinations())
            if (d.ByKey.emplace(DemoKey(c.SpeciesSex, c.LifeStage, c.Variant), d.Sets.size()).second)
                d.Sets.push_back(DrawDemoPartSet(c.SpeciesSex, c.LifeStage, c.Variant));
        return d;
    }();
    return drawn;
}

} // namespace

const std::vector<TDemoPartSet>& DemoPartSets()
{
    return DrawnSets().Sets;
}

const TDemoPartSet& DemoPartSet(std::uint8_t speciesSex, std::uint8_t lifeStage, char variant)
{
    const TDrawnSets& drawn = DrawnSets();
    const std::string key = DemoKey(speciesSex, lifeStage, variant);
    const auto found = drawn.ByKey.find(key);
    if (found == drawn.ByKey.end())
        throw std::invalid_argument("the demo part set has no combination " + key);
    return drawn.Sets[found->second];
}

TPartArt DemoPartArt(const TDemoPartSet& set, int part)
{
    TPartArt art;
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        art[std::size_t(slot)] = TSpriteArt(set.Sprites[std::size_t(part)][std::size_t(ArtSpriteIndex(part, slot))]);
    return art;
}

const std::vector<int>& LimbAndTailParts()
{
    static const std::vector<int> parts{LeftThigh,   LeftShin,   LeftFoot,     RightThigh,  RightShin, RightFoot,
                                        LeftHumerus, LeftRadius, RightHumerus, RightRadius, TailRoot,  TailTip};
    return parts;
}

TArtCase MakeArtCase(const TDemoPartSet& set, const TArtRecipe& recipe)
{
    TArtCase c;
    c.Recipe = recipe;
    const int part = recipe.Part, from = recipe.FromSlot;
    c.Name = std::string(PartNames[std::size_t(part)]) + " " + std::to_string(recipe.SpeciesSex) +
             std::to_string(recipe.LifeStage) + recipe.Variant + " from " + std::to_string(from);
    std::mt19937 random(recipe.Seed);
    std::uniform_real_distribution<double> unit(-1, 1);

    const auto& demoPoints = set.PartPoints[std::size_t(part)];
    const TS16Sprite& source = set.Sprites[std::size_t(part)][std::size_t(ArtSpriteIndex(part, from))];
    const TArtPoint root = Point(demoPoints[std::size_t(from)][0]), next = Point(demoPoints[std::size_t(from)][1]);
    const double sourceAngle = Angle(root, next);
    // Unit vector from root to next point, as Stretch requires.
    const TArtPoint axis{std::cos(sourceAngle * Degree), std::sin(sourceAngle * Degree)};
    // The direction the demo gives the limb in a slot, degrees.
    auto demoAngle = [&](int slot) {
        return Angle(Point(demoPoints[std::size_t(slot)][0]), Point(demoPoints[std::size_t(slot)][1]));
    };

    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        // The source slot keeps its sprite unaltered and uses no random numbers.
        if (slot == from) {
            c.Sprites[std::size_t(slot)] = source;
            c.Maps[std::size_t(slot)] = {};
            continue;
        }
        // A LimbStretch of 1.1 with a StretchJitter of 0.05 gives 1.045 to 1.155.
        double angle = 0, stretch = recipe.LimbStretch * (1 + recipe.StretchJitter * unit(random));
        bool mirrored = FacesLeft(slot);
        if (slot < 8)
            angle = demoAngle(slot);
        else {
            const double view = recipe.CameraDegrees[std::size_t(slot - 8)];
            // Slots 8 and 9 borrow the direction of slots 2 and 6, turned by their view angle;
            // slot 9 is mirrored because slot 6 faces left.
            angle = demoAngle(slot == 8 ? 2 : 6) + view;
            // Shortens linearly with the view angle: no change at 0 degrees, halfway to
            // CameraShortening at 35, and all of it from 70 on.
            stretch *= 1 - (1 - CameraShortening) * std::min(std::abs(view), 70.0) / 70;
            mirrored = slot == 9;
        }
        angle += recipe.TurnJitter * unit(random);
        // Stretched along itself about its root, mirrored when the facing
        // differs from the source's, then turned to point where the slot's does.
        TArtMap map = TArtMap::Stretch(axis, stretch).After(TArtMap::Move(-root.X, -root.Y));
        double drawnAngle = sourceAngle;
        if (mirrored != FacesLeft(from)) {
            map = TArtMap::MirrorX().After(map);
            // Mirroring changes the limb's own angle, so the turn must start from there: a source
            // at 30 degrees lies at 150, and reaching 120 takes a turn of -30.
            drawnAngle = 180 - sourceAngle;
        }
        map = TArtMap::Turn(angle - drawnAngle).After(map);
        // A shift by a fraction of a pixel changes which pixels the turn lands on.
        map = TArtMap::Move(root.X + 0.5 * unit(random), root.Y + 0.5 * unit(random)).After(map);
        TMappedSprite mapped = MapSprite(source, map);
        if (recipe.Shift) {
            std::uniform_int_distribution<int> shift(0, recipe.Shift);
            const int dx = shift(random), dy = shift(random);
            mapped.Sprite = Moved(mapped.Sprite, dx, dy);
            // The map takes the same shift as the pixels; without it the truth would be off by
            // (dx, dy).
            mapped.Map = TArtMap::Move(dx, dy).After(mapped.Map);
        }
        // Outline and noise recolour pixels in place without moving the limb, so the map stays as
        // it is.
        TS16Sprite sprite = Outlined(mapped.Sprite, recipe.Outline);
        if (recipe.Noise)
            sprite = Noisy(sprite, recipe.Noise, random);
        c.Sprites[std::size_t(slot)] = std::move(sprite);
        c.Maps[std::size_t(slot)] = mapped.Map;
    }
    c.FromPoints = TSlotPoints(demoPoints[std::size_t(from)].begin(), demoPoints[std::size_t(from)].end());
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        // The true points keep their fractions; they are not rounded to whole pixels.
        for (const TAttPoint& p : c.FromPoints)
            c.Truth[std::size_t(slot)].push_back(c.Maps[std::size_t(slot)](Point(p)));
        c.Art[std::size_t(slot)] = TSpriteArt(c.Sprites[std::size_t(slot)]);
    }
    return c;
}
