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
    // The part's points in each slot, and the drawings its slots use, as they
    // were; the set they were loaded from or last saved to.
    std::array<TSlotPoints, PoseSlotCount> Points;
    std::vector<TS16Sprite> Drawings;
    std::optional<TSetChoice> Origin;
    // The same of the parts whose drawings it read at the part's joints (its
    // parent and its child).
    struct TNeighbour {
        int Part = 0;
        std::array<TSlotPoints, PoseSlotCount> Points;
        std::vector<TS16Sprite> Drawings;
    };
    std::vector<TNeighbour> Neighbours;
};
TShownSuggestion ShownFor(const TEditSession& session, TSlotSuggestion suggestion);
// Whether it still stands: the part under edit and its slot are the ones it was
// made for, and the part's points, its drawings (a sprite file read again), its
// neighbours' points and drawings and the set (another combination loaded) are
// the ones it was made from. Once
// not, it is gone rather than out of date.
bool StillStands(const TEditSession& session, const TShownSuggestion& shown);
// What the status line says of it: where from, how sure, and why to look at it
// when it is doubtful.
std::string SuggestionStatus(const TSlotSuggestion& suggestion);

// "Suggested Left Thigh points for slot 5".
std::string SuggestionStepName(int part, int slot);
// Puts the suggestion into the slot of the part under edit as one step and
// returns its name; nothing when no point changed.
std::optional<std::string> AcceptSuggestion(TEditSession& session, const TSlotSuggestion& suggestion);

// Every other slot of the part under edit filled from its current slot. First
// the plan: the suggestions, and the slots the author placed (PlacedSlots)
// that they would change, with the question to ask before those are replaced.
struct TFillPlan {
    int Part = 0;
    TPartSuggestion Suggestions;
    std::vector<int> Placed;
    // "Slots 3 and 6 of the Left Thigh hold points placed by hand. Replace them
    // with the suggested points too?"; empty when Placed is.
    std::string Question;
    std::string Informative;
};
// Nothing when the part has no sprites.
std::optional<TFillPlan> PlanFill(const TEditSession& session);
struct TFillResult {
    // The step's name: "Suggested Left Thigh points for 9 slots from slot 2".
    std::string Name;
    // The slots filled whose suggestion is doubtful, and the status line's
    // message, which names them with the reasons.
    std::vector<int> Doubtful;
    std::string Message;
};
// The plan's suggestions put in as one step, the placed slots only when
// replacePlaced; nothing when no point changed.
std::optional<TFillResult> FillOtherSlots(TEditSession& session, const TFillPlan& plan, bool replacePlaced);

// The slots a doubtful suggestion was put into, marked on the slot sheet for as
// long as they hold the points it put there, in the set it was taken in.
class TDoubtMarks {
  public:
    void Took(const TEditSession& session, int part, const std::vector<int>& slots);
    void Clear() { FSlots.clear(); }
    // The slots of part still marked.
    std::array<bool, PoseSlotCount> Of(const TEditSession& session, int part) const;

  private:
    int FPart = 0;
    std::optional<TSetChoice> FOrigin;
    std::vector<std::pair<int, TSlotPoints>> FSlots;
};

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
