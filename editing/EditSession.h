#pragma once

#include "editing/EditHistory.h"
#include "editing/SlotChoice.h"
#include "partset/Pose.h"
#include "partset/unitAttFiles.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The items of "PointSelector": a part's two links, then the body's six points in
// table order.
enum TSelectorItem : int {
    SelectRootLink,
    SelectNextLink,
    SelectHeadLink,
    SelectLeftLegLink,
    SelectRightLegLink,
    SelectLeftArmLink,
    SelectRightArmLink,
    SelectTailLink
};
inline constexpr int SelectorItemCount = 8;
// The selector's items as the window shows them.
inline constexpr std::array<const char*, SelectorItemCount> SelectorItemNames{
    "Root Link",      "Next Link",     "Head Link",      "Left Leg Link",
    "Right Leg Link", "Left Arm Link", "Right Arm Link", "Tail Link"};

// The items of "Adjust Attachment point for...": which point the arrow pad moves.
enum TActsOn : int { ActsOnLimbOnBody, ActsOnPreviousLink, ActsOnNextLink };

// The four arrows, in the order of the pad buttons' tags.
enum class TArrow { Up, Down, Left, Right };

// The combination and the folders a load reads and a save writes.
struct TSetChoice {
    std::string AttFolder;
    std::string S16Folder;
    int SpeciesSex = 0;
    int LifeStage = 0;
    char Variant = 'a';
    // The combination as in a part key, without the part letter: "43j".
    std::string Key() const;
    friend bool operator==(const TSetChoice&, const TSetChoice&) = default;
};

// The question before unsaved changes are dropped: its text, and a line under
// it that says where Save would write them.
struct TSaveFirstQuestion {
    std::string Text;
    std::string Informative;
};

// A folder as a user reads it in a message: an empty one is the working folder.
std::string FolderForMessage(const std::string& folder);

// A selector item the part under edit does not have: the message to show, then
// the item to set in its place.
struct TSelectorFix {
    std::string Message;
    int Item = SelectRootLink;
};

// What a mouse move with the left button held did to a drag.
struct TDragMove {
    // The drag began with this move: the selector now shows the point dragged.
    bool Started = false;
    // The point took a new position.
    bool Moved = false;
};

// The editing rules of one loaded part set, without any window: the manager with
// its tables, which point each kind of input acts on, placing, moving and dragging
// points, the undo history with its saved state, the pose of the creature, and
// loading and saving.
//
// The attachment page's three choices (the part list, "PointSelector" and
// "Adjust Attachment point for...") are the window's to set before each call;
// "the part under edit" for every rule but two is the part of the last compose
// (Manager.CurrentPart), the pose slots those of the last compose
// (Manager.PartPose). A double click and the arrow keys go by the part list's
// choice to tell the body from the other parts.
class TEditSession {
  public:
    TEditSession() = default;
    TEditSession(const TEditSession&) = delete;
    TEditSession& operator=(const TEditSession&) = delete;

    TAttManager Manager;
    TEditHistory History;
    // Milliseconds of a steady clock, for merging quick moves; tests replace it.
    std::function<std::int64_t()> Clock;

    // The attachment page's choices.
    int ChosenPart = Head;
    int Selector = SelectRootLink;
    int ActsOn = ActsOnLimbOnBody;

    // The pose of the creature.
    TPose Pose;
    // Poses part in slot, keeping the rest of the pose where it can; false, and no
    // change, for a part or slot out of range.
    bool SetPartSlot(int part, int slot);

    // The selector item a newly chosen part starts with: the head link for the
    // body, the root link for every other part.
    static int FirstSelectorItem(int part);
    // Whether the arrow pad moves anything for the chosen part: not for the body.
    static bool PadEnabled(int part);
    // The correction the selector needs for the part under edit, if any.
    std::optional<TSelectorFix> SelectorFix() const;

    // The point the selector names on the part under edit, when the part has it.
    std::optional<TPointRef> SelectedPoint() const;
    // The point the arrow pad moves, by ActsOn.
    std::optional<TPointRef> PadPoint() const;
    // The point of the part under edit that a press on a sprite pixel takes
    // hold of: within two pixels across and down, the nearest, then the
    // selected one, then the first.
    std::optional<TPointRef> PointNear(TAttPoint pixel) const;

    // A double click on a sprite pixel: places the selected point there and
    // moves the selector on to the next point of the part. False, and no change,
    // when the selector names a point the part does not have.
    bool Place(TAttPoint pixel);
    // One click of the arrow pad: moves PadPoint one pixel.
    void MovePad(TArrow arrow);
    // An arrow key over the part picture, with Shift for five pixels: for the
    // body the selected body point, in one change; for any other part the pad's
    // point, pixel by pixel as the pad would.
    void MoveByKey(TArrow arrow, bool fast);

    // A left press on a sprite pixel: takes hold of the point near it, if any
    // (ending a drag in progress first). Nothing moves yet.
    void Press(TAttPoint pixel);
    // The mouse over a sprite pixel with the left button held: the drag begins
    // once the mouse leaves the pixel of the press, and the point follows it.
    TDragMove DragTo(TAttPoint pixel);
    // The same on the part picture, at a position in its screen pixels, drawn
    // magnification screen pixels to a sprite pixel: the drag begins only once
    // the mouse is startDistance screen pixels (across plus down) away from the
    // press, so that the shaky second press of a double click moves nothing.
    void PressAt(TAttPoint position, int magnification);
    TDragMove DragAt(TAttPoint position, int magnification, int startDistance);
    // Lets go of the point held; a drag that moved it is one change. True when a
    // change was entered.
    bool EndDrag();
    bool Holding() const { return FHeld.has_value(); }
    bool Dragging() const { return FDragging; }

    // Steps back or forth through the changes, ending a drag first (it becomes
    // the step undone). Nothing when there is no step.
    std::optional<TEditStep> Undo();
    std::optional<TEditStep> Redo();
    // Whether the tables differ from the last load or save.
    bool Modified() const;
    // Whether one part's points differ from what its file holds, as far as
    // the editor knows.
    bool PartModified(int part) const;

    // A part's file on the disk holds body (for the body) or slots (for any
    // other part). TakeFromDisk puts them in place of the part's points here
    // as one step ("Reloaded Head points from the disk"), which undo takes back
    // to what was shown before; KeepOverDisk leaves the points here, so that a
    // save writes them over the file. Either way they are the part's saved
    // state, a drag in progress ends first, and no later move merges into a
    // step from before.
    void TakeFromDisk(int part, const TBodyPoints& body, const TPartSlots& slots);
    void KeepOverDisk(int part, const TBodyPoints& body, const TPartSlots& slots);

    // What the status line tells once a part set is shown, fields four spaces
    // apart: the part under edit and its pose slot by name, the point the next
    // arrow key or pad click moves and where it is (led by the point the next
    // double click places, where that is another), the sprite pixel under the
    // mouse (if over the part picture), the part picture's magnification, and
    // "Modified" while there are unsaved changes.
    std::string StatusText(std::optional<TAttPoint> mousePixel, int magnification) const;
    // What the arrow pad moves, for its tool tip.
    std::string PadToolTip() const;

    // The question to ask before the tables are dropped, when they hold unsaved
    // changes; a drag in progress is ended first and counts as one. Its answer
    // Save is SaveToOrigin, whose folder the informative line names.
    std::optional<TSaveFirstQuestion> SaveFirstQuestion();
    // Saves where the tables belong, whatever the first page shows now: to
    // Origin(). Raises Exception before the first load or save.
    void SaveToOrigin();
    // The set the tables were last loaded from or saved to, whatever the first
    // page shows now: the points in memory belong there. Nothing before the
    // first load or save.
    const std::optional<TSetChoice>& Origin() const { return FOrigin; }

    // Copies the combination and folders into the manager.
    void Choose(const TSetChoice& choice);
    // Where a load begins each of its two halves, for busy feedback.
    enum class TLoadStage { Tables, Sprites };
    // Loads the chosen part set, tables and sprites, all or nothing: when the
    // sprites fail after the tables were read, the old tables come back, so
    // that old sprites are never composed with new points and a later save
    // cannot write a mixture. A new history starts on success.
    void Load(const std::function<void(TLoadStage)>& stage = {});
    // The head's ATT file of the chosen combination, or of target: a save asks
    // before overwriting it.
    std::string SaveTargetHeadFile() const;
    static std::string SaveTargetHeadFile(const TSetChoice& target);
    // Writes the fourteen ATT files of the chosen combination; the tables are the
    // saved state then, and that combination their origin.
    void Save();
    // Chooses target and saves there. A save that fails leaves the manager on
    // the combination and folders it had.
    void SaveTo(const TSetChoice& target);
    // What a save that went through wrote, for the status line.
    std::string SavedText() const;
    // What the last load read, for the status line: "Loaded 43j from
    // <folder>: 14 attachment files, 14 sprite files", with how many came from
    // other combinations when the fallback search found some.
    std::string LoadedText() const;
    // The files the tables and sprites in memory came from: each part's ATT
    // file as loaded or last saved, and its S16 file as loaded. Empty before
    // the first load.
    std::array<std::string, PartCount> AttFiles;
    std::array<std::string, PartCount> S16Files;

    // Pose slots of the part under edit, and copying its points between them
    // (SlotEditing.cpp).
    //
    // The pose slot of the part under edit in the last compose.
    int CurrentSlot() const { return SlotOf(Manager.CurrentPart); }
    // The pose page's choices that put the part under edit into slot, starting
    // from now; the pose becomes theirs. Nothing, and no change, for a slot out
    // of range. A pose is no change of the points: no undo step.
    std::optional<TPoseChoices> ChooseSlot(const TPoseChoices& now, int slot);
    // Keeps the points of the part under edit in its slot (two for a part, six
    // for the body) for a later paste.
    void CopyPoints();
    bool HasCopiedPoints() const { return !FCopied.empty(); }
    // Puts the copied points into the current slot of the part under edit, as
    // one step, mirrored left to right if asked (X becomes the width of the
    // part's sprite in that slot - 1 - X). Returns the step's name ("Pasted Left
    // Thigh points into slot 5"); nothing when nothing was copied, the copy does
    // not fit the part (six body points against two), or no point changed.
    std::optional<std::string> PastePoints(bool mirrored);
    // The point the next arrow key moves: for the body the selected body link,
    // for any other part the pad's point.
    std::optional<TPointRef> KeyPoint() const;
    // The point the next double click places: the selected point, a body link
    // when the part list chooses the body. Nothing when the selector names a
    // point that part does not have.
    std::optional<TPointRef> PlacePoint() const;
    // What the part picture marks: the point the next double click places and,
    // where it differs, the point the arrow keys move; each only when it lies
    // on the part under edit.
    struct TMarks {
        std::optional<TPointRef> Place;
        std::optional<TPointRef> Keys;
    };
    TMarks Marks() const;

  private:
    std::vector<TAttPoint> FCopied;

    TAttPoint& At(const TPointRef& ref);
    TAttPoint At(const TPointRef& ref) const;
    std::int64_t Now() const;
    // Enters a change already made to one point.
    void Record(const TPointRef& ref, TAttPoint before, TEditKind kind);
    void Shift(const TPointRef& ref, TArrow arrow, int pixels);
    int SlotOf(int part) const { return Manager.PartPose[static_cast<std::size_t>(part)]; }
    // The combination and folders the manager holds now.
    TSetChoice ChosenInManager() const;

    std::optional<TPointRef> FHeld;
    TAttPoint FHeldFrom;
    TAttPoint FPressPixel;
    // Where the press was on the picture, and how far the mouse must go from it.
    TAttPoint FPressPosition;
    bool FDragging = false;
    std::optional<TSetChoice> FOrigin;
};
