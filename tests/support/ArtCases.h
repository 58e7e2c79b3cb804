#pragma once

#include "art/Suggest.h"
#include "tools/DemoCreature.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Part drawings whose true points are known exactly: the demo's drawings of one
// slot carried to every other slot by known maps (turned, mirrored, stretched
// along the limb, shifted, foreshortened toward the camera), optionally with the
// outline eroded or grown and the colours made noisy. The points go through the
// same map as the pixels, so the truth of every slot is the map of the source's
// points.

// An affine map of sprite positions: (X, Y) -> (A X + B Y + DX, C X + D Y + DY).
struct TArtMap {
    double A = 1, B = 0, C = 0, D = 1, DX = 0, DY = 0;

    TArtPoint operator()(TArtPoint p) const { return {A * p.X + B * p.Y + DX, C * p.X + D * p.Y + DY}; }
    TArtMap Inverse() const;
    // This map applied after first.
    TArtMap After(const TArtMap& first) const;

    static TArtMap Move(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    // Degrees, Y downward: a positive turn carries +X toward +Y.
    static TArtMap Turn(double degrees);
    static TArtMap MirrorX() { return {-1, 0, 0, 1, 0, 0}; }
    // A stretch by factor along the unit direction axis, nothing across it.
    static TArtMap Stretch(TArtPoint axis, double factor);
};

// A sprite drawn through a map, nearest source pixel for every new pixel, onto
// a canvas that holds all of it with margin pixels to spare; Map carries a
// position of the source sprite to the new sprite.
struct TMappedSprite {
    TS16Sprite Sprite;
    TArtMap Map;
};
TMappedSprite MapSprite(const TS16Sprite& sprite, const TArtMap& map, int margin = 4);

// The outline moved in (pixels < 0) or out (pixels > 0) by that many pixels,
// the outline's colour going with it, as a redraw thinner or thicker would; the
// canvas and every position on it stay.
TS16Sprite Outlined(const TS16Sprite& sprite, int pixels);
// Every drawn pixel's channels moved by up to amount each way (never to black,
// the background).
TS16Sprite Noisy(const TS16Sprite& sprite, int amount, std::mt19937& random);

inline constexpr double CameraShortening = 0.65;

// How one case is made from a demo combination.
struct TArtRecipe {
    int Part = LeftThigh;
    // A demo combination: the start-up default unless set.
    std::uint8_t SpeciesSex = 4;
    std::uint8_t LifeStage = 3;
    char Variant = 'j';
    // The slot whose demo drawing and points every other slot is made from.
    int FromSlot = 0;
    // Each other slot's limb points where the demo's does, turned by up to this
    // many degrees more, and is stretched along itself by up to this share.
    double TurnJitter = 8;
    double StretchJitter = 0.08;
    // The views toward (8) and away from the camera (9, mirrored): the limb of
    // the straight slot of each facing (2 and 6) turned by these degrees (either
    // way) and foreshortened along itself as it turns toward the camera, to
    // CameraShortening at 70 degrees.
    std::array<double, 2> CameraDegrees{30, -30};
    // Every slot but the source stretched along the limb by this factor more, as
    // a drawing of a longer (or shorter) limb would be.
    double LimbStretch = 1;
    // Every slot but the source drawn up to this many pixels further right and
    // down on its canvas.
    int Shift = 0;
    // The outline of every slot but the source moved by this many pixels (-2..2).
    int Outline = 0;
    int Noise = 0;
    std::uint32_t Seed = 1;
};

struct TArtCase {
    TArtRecipe Recipe;
    std::string Name;
    std::array<TS16Sprite, PoseSlotCount> Sprites;
    TPartArt Art;
    // The source slot's points, as the demo has them.
    TSlotPoints FromPoints;
    // Every slot's true points (the source's exactly the demo's).
    std::array<std::vector<TArtPoint>, PoseSlotCount> Truth;
    std::array<TArtMap, PoseSlotCount> Maps;
};

// The case a recipe gives with the drawings of set (the demo combination the
// recipe names).
TArtCase MakeArtCase(const TDemoPartSet& set, const TArtRecipe& recipe);

// The demo's combinations, each drawn once (the first call draws them): all of
// them, and one by its key digits. Safe to call from several threads.
const std::vector<TDemoPartSet>& DemoPartSets();
const TDemoPartSet& DemoPartSet(std::uint8_t speciesSex, std::uint8_t lifeStage, char variant);

// One part's drawings of a demo combination, the sprite each slot's points are
// suggested on.
TPartArt DemoPartArt(const TDemoPartSet& set, int part);

// The limb and tail parts: two points each, root and next link.
const std::vector<int>& LimbAndTailParts();
