#pragma once

#include "art/Suggest.h"
#include "checks/PartSetCheck.h"

#include <string>
#include <vector>

// Points placed on other drawings than the ones under them: after new art is
// imported over a part, its old points still read and still agree with each
// other, but the drawings give them away.

// A next link whose drawing goes on past it by more than this many times as far
// as the drawing goes on past the root link (both ends of a limb are round and
// go on about alike) sits inside the drawing.
inline constexpr double NextLinkInsideRatio = 1.3;
// Points further than this from those carried from another combination differ.
inline constexpr double LikeTolerance = 2.0;

// The parts whose next link carries a child: thighs, shins, humeri, tail root.
bool CarriesAChild(int part);

struct TNextLinkInside {
    int Part = 0;
    int Slot = 0;
    TAttPoint Point;
    // How far the drawing goes on past the next link along the limb, and how
    // far a round end goes on: as far as past the root link, or without a
    // drawing there the limb's half width at the next link.
    double Beyond = 0;
    double Reach = 0;
};
// The slots of a part that carries a child whose next link lies far inside a
// drawing that goes on along the limb. Slots without a drawing, whose root link
// is off it or whose next link is on no drawing (off-drawing is its own rule)
// are left out.
std::vector<TNextLinkInside> NextLinksInside(const TPartArt& art, int part, const TPartSlots& points);
// "Left Thigh next link (8, 19) lies 9.5 pixels inside the end of its drawing in
// slot 3, where a round end goes on 6.0 pixels; ..."
std::string Describe(const TNextLinkInside& inside);

struct TUnlikePoint {
    int Part = 0;
    int Slot = 0;
    int Link = 0;
    TAttPoint Point;
    // Where the reference's points carried to this drawing put the link.
    TAttPoint Carried;
    TDoubt Doubt = TDoubt::None;
};
// The links of part further than LikeTolerance from the reference combination's
// points of the same part, carried from the reference's drawings to these.
// Slots where either has no drawing or no points are left out.
std::vector<TUnlikePoint> PointsUnlike(const TPartArt& referenceArt, const TSlotPoints& referencePoints,
                                       const TPartArt& art, const TSlotPoints& points, int part, int slot);
// "Left Thigh next link (8, 19) in slot 3; carried from 43j it lies at (8, 26)".
std::string Describe(const TUnlikePoint& unlike, const std::string& referenceKey);

// Next links inside their drawings of the parts in scope
// ("next-link-inside-drawing"), as warnings on the slot's line of the part's
// file. A rule of CombinationRules.
void NextLinksInsideDrawings(const TLoadedCombination& set, const TPartScope& scope, std::vector<TProblem>& problems);

// Every part of set against the same part of reference: warnings
// ("points-for-other-drawings"), or notes where the carry is in doubt
// ("carry-in-doubt"), on the slot's line of set's part file.
void PointsUnlikeReference(const TLoadedCombination& reference, const TLoadedCombination& set,
                           std::vector<TProblem>& problems);
