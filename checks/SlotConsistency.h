#pragma once

#include "art/Suggest.h"
#include "checks/PartSetCheck.h"

#include <string>
#include <vector>

// A part's points in one slot against where its neighbouring slots in slot
// order put them, carried by the fits the suggestions use: a mistake in one
// slot stands out against the slots around it even when both sides of the
// creature share it.

// A link more than this many pixels from where its neighbours put it disagrees.
inline constexpr double SlotTolerance = 2.0;

// The parts whose slots are checked against each other: the limbs of the legs
// and arms, drawn as one segment turned from slot to slot.
bool ChecksAcrossSlots(int part);

struct TSlotDisagreement {
    int Part = 0;
    int Slot = 0;
    int Link = 0;
    TAttPoint Point;
    // Which neighbours put the link elsewhere, where each put it, and where
    // they put it together (their mean).
    std::vector<int> Neighbours;
    std::vector<TAttPoint> Predictions;
    TAttPoint Predicted;
    // Whether the neighbours' places lie within SlotTolerance of their mean.
    bool Together = true;
    // None: sound fits agree among themselves and outvote the others, so the
    // point is a mistake. Otherwise why the drawings leave the slot in doubt.
    TDoubt Doubt = TDoubt::None;
};

// The links of part whose neighbours (at least two, and more than agree with
// it) put them more than SlotTolerance elsewhere. A fit in doubt only about
// which end is which counts as sound: both readings are weighed. Slots without a drawing or
// without points (both links at 0, 0) are not checked, and neither they nor
// slots whose two links lie at one place vouch for others.
std::vector<TSlotDisagreement> SlotDisagreements(const TPartArt& art, int part, const TPartSlots& points);

// "Left Thigh next link (8, 19) in slot 3; slots 2 and 4 put it at (8, 12)"
// (each neighbour's place when they differ), and for a slot in doubt the reason
// after it.
std::string Describe(const TSlotDisagreement& disagreement);

// The disagreements of the parts in scope checked across slots, as problems on
// the slot's line of the part's file: warnings ("slot-disagrees") where the fits
// are sound, notes ("slot-in-doubt") where they are not. A rule of
// CombinationRules.
void SlotsAtOdds(const TLoadedCombination& set, const TPartScope& scope, std::vector<TProblem>& problems);
