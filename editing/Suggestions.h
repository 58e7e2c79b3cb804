#pragma once

#include "art/Suggest.h"
#include "editing/EditSession.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// Suggested points taken into the tables of an edit session: one slot's, every
// other slot's from the current one, and a part's points following drawings
// that only moved. Each is one undo step; nothing is suggested or changed
// unless asked.

// The slots of part whose points differ from the last load or save: the ones
// the author placed.
std::array<bool, PoseSlotCount> PlacedSlots(const TEditSession& session, int part);

// The suggestion for the current slot of the part under edit: from fromSlot
// when given, otherwise from the nearest slot the author placed, or, when none
// was, the nearest other slot. Nothing when the part has no sprites to fit.
std::optional<TSlotSuggestion> SuggestCurrentSlot(const TEditSession& session, std::optional<int> fromSlot = {});

// A suggestion on show, with what it was made from.
struct TShownSuggestion {
    int Part = 0;
    TSlotSuggestion Suggestion;
    // The points of the slot it was carried from, as they were.
    TSlotPoints Source;
};
TShownSuggestion ShownFor(const TEditSession& session, TSlotSuggestion suggestion);
// Whether it still stands: the part under edit and its slot are the ones it was
// made for, and the slot it came from still holds the points it was carried
// from. Once not, it is gone rather than out of date.
bool StillStands(const TEditSession& session, const TShownSuggestion& shown);

// "Suggested Left Thigh points for slot 5".
std::string SuggestionStepName(int part, int slot);
// Puts the suggestion into the slot of the part under edit as one step and
// returns its name; nothing when no point changed.
std::optional<std::string> AcceptSuggestion(TEditSession& session, const TSlotSuggestion& suggestion);

// Every other slot of the part under edit filled from its current slot.
struct TFillResult {
    // The step's name: "Suggested Left Thigh points for 9 slots from slot 2".
    std::string Name;
    // The slots whose confidence is low, and what the status line says of them.
    std::vector<int> Doubtful;
    std::string Message;
};
// As one step; nothing when the part has no sprites or no point changed.
std::optional<TFillResult> FillOtherSlots(TEditSession& session);

// A part whose drawings only moved on their sprites (the file was read again):
// how far each slot moved, and the question to ask before the points follow.
struct TDrawingsMoved {
    int Part = 0;
    std::array<TAttPoint, PoseSlotCount> Moves{};
    // How they moved, as the question and the note after it say it: " by 3, -2"
    // when every slot moved alike, ", each slot its own way" otherwise.
    std::string How;
    // "The Left Thigh drawings moved by 3, -2. Move its points with them?"
    std::string Question;
};
std::optional<TDrawingsMoved> DrawingsMoved(const TS16File& before, const TS16File& after, int part);
// Moves the part's points by the moves as one step ("Moved Left Thigh points
// with their drawings") and returns its name; nothing when none changed.
std::optional<std::string> FollowMovedDrawings(TEditSession& session, const TDrawingsMoved& moved);

// A part whose drawings changed in more than their place (a sprite file painted
// again, another life stage's size): its points carried from the old drawings
// to the new ones, and the question to ask before they are taken.
struct TDrawingsChanged {
    int Part = 0;
    std::array<TSlotPoints, PoseSlotCount> Points{};
    // The slot whose fit is the least sure, and its confidence.
    int WeakestSlot = 0;
    double WeakestConfidence = 1;
    // "The Left Thigh drawings changed. Carry its points to the new drawings?"
    std::string Question;
    // How sure the fits are: "The drawings fit 96 % or better in every slot."
    std::string Informative;
};
// Nothing when the carried points are the points the part has (the drawings
// changed only in their colours, say), or a file lacks the part's sprites.
std::optional<TDrawingsChanged> DrawingsChanged(const TAttManager& manager, const TS16File& before,
                                                const TS16File& after, int part);
// Puts the carried points in as one step ("Carried Left Thigh points to its new
// drawings") and returns its name; nothing when none changed.
std::optional<std::string> CarryToNewDrawings(TEditSession& session, const TDrawingsChanged& changed);
