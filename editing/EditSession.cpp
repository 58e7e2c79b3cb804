/*
 * Turns selector, arrow, double click and drag input into changes of the attachment points held by
 * Manager, and enters them in History. A change goes into the tables first and is recorded after
 * that; a drag writes the tables as it goes and becomes one step when EndDrag runs. Undo, redo,
 * loading, saving and taking points from the disk therefore end a drag before they do their work.
 * Load and Save also set FOrigin, the set the points belong to, which can differ from the set now
 * chosen in Manager. The remaining methods build the texts that describe this state.
 */
#include "editing/EditSession.h"

#include "partset/SpritePixel.h"
#include "platform/Exception.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

// How far a press may lie from a point, in sprite pixels across and down, and
// still take hold of it.
constexpr int HoldReach = 2;

// Gives the body Index 0 to 5, provided that IsBodyLinkItem holds for the item; nothing is checked
// here.
int BodyLinkOf(int selectorItem)
{
    return selectorItem - SelectHeadLink;
}

bool IsBodyLinkItem(int selectorItem)
{
    return selectorItem >= SelectHeadLink && selectorItem <= SelectTailLink;
}

bool IsPartLinkItem(int selectorItem)
{
    return selectorItem == SelectRootLink || selectorItem == SelectNextLink;
}

// A coordinate moved by delta with 32-bit two's-complement arithmetic: past
// 2147483647 it wraps to -2147483648 and back, where a signed sum would overflow.
std::int32_t Wrapped(std::int32_t value, int delta)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(delta));
}

// The selector item that shows a point.
int SelectorItemOf(const TPointRef& ref)
{
    // Undoes BodyLinkOf for the body. For other parts the Root and Next items share their numbers
    // with Index 0 and 1, which SelectedPoint relies on as well.
    return ref.Part == Body ? ref.Index + SelectHeadLink : ref.Index;
}

} // namespace

// Species and sex 1, life stage 4 and variant b give "14b".
std::string TSetChoice::Key() const
{
    return std::to_string(SpeciesSex) + std::to_string(LifeStage) + Variant;
}

// When WithSlot gives no pose, the current one stays untouched and the caller gets false.
bool TEditSession::SetPartSlot(int part, int slot)
{
    const std::optional<TPose> posed = Pose.WithSlot(part, slot);
    if (!posed)
        return false;
    Pose = *posed;
    return true;
}

int TEditSession::FirstSelectorItem(int part)
{
    return part == Body ? SelectHeadLink : SelectRootLink;
}

bool TEditSession::PadEnabled(int part)
{
    return part != Body;
}

// Only reports a selector item that does not fit the current part, with the message and the item
// to use instead; the caller has to set Selector.
std::optional<TSelectorFix> TEditSession::SelectorFix() const
{
    if (Manager.CurrentPart == Body && Selector < SelectHeadLink)
        return TSelectorFix{"When editing the Body points, Root and Next have no meaning.", SelectHeadLink};
    if (Manager.CurrentPart != Body && Selector > SelectNextLink)
        return TSelectorFix{"Unless you are editing the body points, the only items which are relevant are the Root "
                            "and Next Links",
                            SelectRootLink};
    return std::nullopt;
}

std::optional<TPointRef> TEditSession::SelectedPoint() const
{
    const int part = Manager.CurrentPart;
    if (part == Body && IsBodyLinkItem(Selector))
        return TPointRef{Body, SlotOf(Body), BodyLinkOf(Selector)};
    if (part != Body && IsPartLinkItem(Selector))
        return TPointRef{part, SlotOf(part), Selector};
    return std::nullopt;
}

// With ActsOnLimbOnBody the point lies in the body's table and the body's pose slot, although
// another part is the current one.
std::optional<TPointRef> TEditSession::PadPoint() const
{
    const int part = Manager.CurrentPart;
    switch (ActsOn) {
    case ActsOnLimbOnBody: return TPointRef{Body, SlotOf(Body), LimbBodyLink[static_cast<std::size_t>(part)]};
    case ActsOnPreviousLink: return TPointRef{part, SlotOf(part), RootLink};
    case ActsOnNextLink: return TPointRef{part, SlotOf(part), NextLink};
    default: return std::nullopt;
    }
}

std::optional<TPointRef> TEditSession::PointNear(TAttPoint pixel) const
{
    const int part = Manager.CurrentPart;
    const int count = part == Body ? BodyPointCount : 2;
    std::optional<TPointRef> best;
    int bestDistance = 0;
    for (int index = 0; index < count; ++index) {
        const TPointRef ref{part, SlotOf(part), index};
        const TAttPoint p = At(ref);
        // The differences are taken in 64 bits, since coordinates may lie anywhere in the 32-bit
        // range and a narrower subtraction could overflow.
        const std::int64_t dx = std::llabs(std::int64_t{p.X} - pixel.X), dy = std::llabs(std::int64_t{p.Y} - pixel.Y);
        if (dx > HoldReach || dy > HoldReach)
            continue;
        // Twice the squared distance, and one more for a point the selector does
        // not show, so that the selected point wins a tie.
        const int distance = static_cast<int>(4 * (dx * dx + dy * dy)) + (SelectorItemOf(ref) == Selector ? 0 : 1);
        // A point 2 across and 1 down scores 4 * 5 = 20 when selected and 21 otherwise. Squared
        // distances are whole numbers, so the extra one never outweighs a nearer point. If neither
        // of two equal points is selected, the lower index wins.
        if (!best || distance < bestDistance) {
            best = ref;
            bestDistance = distance;
        }
    }
    return best;
}

// Puts the point at pixel and steps the selector on, so that repeated double clicks go through the
// links of a part in turn: head to tail and round again for the body, root and next by turns for
// other parts. Without a point to place, neither the tables nor the selector change.
bool TEditSession::Place(TAttPoint pixel)
{
    const std::optional<TPointRef> ref = PlacePoint();
    if (!ref)
        return false;
    int next = 0;
    if (ChosenPart == Body)
        next = Selector == SelectTailLink ? SelectHeadLink : Selector + 1;
    else
        next = Selector == SelectRootLink ? SelectNextLink : SelectRootLink;
    const TAttPoint before = At(*ref);
    At(*ref) = pixel;
    Record(*ref, before, TEditKind::Place);
    Selector = next;
    return true;
}

// Y grows downwards, so Up subtracts. The old value has to be copied before the switch, because
// point refers to the table entry itself.
void TEditSession::Shift(const TPointRef& ref, TArrow arrow, int pixels)
{
    TAttPoint& point = At(ref);
    const TAttPoint before = point;
    switch (arrow) {
    case TArrow::Up: point.Y = Wrapped(point.Y, -pixels); break;
    case TArrow::Down: point.Y = Wrapped(point.Y, pixels); break;
    case TArrow::Left: point.X = Wrapped(point.X, -pixels); break;
    case TArrow::Right: point.X = Wrapped(point.X, pixels); break;
    }
    Record(ref, before, TEditKind::Move);
}

void TEditSession::MovePad(TArrow arrow)
{
    if (const std::optional<TPointRef> ref = PadPoint())
        Shift(*ref, arrow, 1);
}

void TEditSession::MoveByKey(TArrow arrow, bool fast)
{
    const int pixels = fast ? 5 : 1;
    // A fast move is five single pad moves here. Each is recorded as a Move of the same point, so
    // History lets them grow one step as long as they follow each other within MergeMs.
    if (ChosenPart != Body) {
        for (int i = 0; i < pixels; ++i)
            MovePad(arrow);
        return;
    }
    // The pad is off for the body: the keys move the body point the selector
    // shows, in the body's pose slot.
    if (IsBodyLinkItem(Selector))
        Shift({Body, SlotOf(Body), BodyLinkOf(Selector)}, arrow, pixels);
}

void TEditSession::Press(TAttPoint pixel)
{
    PressAt(pixel, 1);
}

TDragMove TEditSession::DragTo(TAttPoint pixel)
{
    return DragAt(pixel, 1, 1);
}

// Ending the previous drag first keeps its change from being lost when FHeld and FHeldFrom are
// overwritten. When no point is within reach, FHeld stays empty and the DragAt calls that follow
// do nothing.
void TEditSession::PressAt(TAttPoint position, int magnification)
{
    EndDrag();
    FPressPosition = position;
    FPressPixel = SpritePixelAt(position.X, position.Y, magnification);
    FHeld = PointNear(FPressPixel);
    if (FHeld)
        FHeldFrom = At(*FHeld);
}

// Writes the held point into the table on every move but records nothing; EndDrag enters the whole
// way as one step from FHeldFrom. The result tells whether this call started the drag and whether
// it changed the point.
TDragMove TEditSession::DragAt(TAttPoint position, int magnification, int startDistance)
{
    TDragMove move;
    if (!FHeld)
        return move;
    const TAttPoint pixel = SpritePixelAt(position.X, position.Y, magnification);
    if (!FDragging) {
        // The way is measured in the units of position, before magnification, as across plus down:
        // 3 across and 2 down count as 5. Once FDragging is set the test is skipped, so the point
        // can be dragged back to the pixel pressed.
        const std::int64_t across = std::llabs(std::int64_t{position.X} - FPressPosition.X);
        const std::int64_t down = std::llabs(std::int64_t{position.Y} - FPressPosition.Y);
        // Still over the pixel pressed, or not yet far enough from the press.
        if (pixel == FPressPixel || across + down < std::max(startDistance, 1))
            return move;
        FDragging = true;
        // The selector shows the point being dragged, which the part always has.
        Selector = SelectorItemOf(*FHeld);
        move.Started = true;
    }
    // The point goes to the pixel under the pointer, without keeping the offset of the press: a
    // point at 10, 10 pressed at 11, 10 and dragged to 13, 10 ends at 13, 10. A drag may start
    // without moving the point, when the first new pixel is where the point already lies.
    TAttPoint& point = At(*FHeld);
    if (!(point == pixel)) {
        point = pixel;
        move.Moved = true;
    }
    return move;
}

// Returns true when a step was entered, by the same comparison that makes History ignore a drag
// back to its start. Without a held point it changes nothing, so other methods can call it at any
// time.
bool TEditSession::EndDrag()
{
    const bool entered = FHeld && FDragging && !(At(*FHeld) == FHeldFrom);
    if (FHeld && FDragging)
        Record(*FHeld, FHeldFrom, TEditKind::Drag);
    FHeld.reset();
    FDragging = false;
    return entered;
}

// A drag still going on becomes the newest step and is then the one taken back.
std::optional<TEditStep> TEditSession::Undo()
{
    EndDrag();
    return History.Undo(Manager.BodyPoints, Manager.PartPoints);
}

// If ending the drag enters a step, the steps that could be redone are gone and nothing is
// returned.
std::optional<TEditStep> TEditSession::Redo()
{
    EndDrag();
    return History.Redo(Manager.BodyPoints, Manager.PartPoints);
}

bool TEditSession::Modified() const
{
    return History.Modified(Manager.BodyPoints, Manager.PartPoints);
}

bool TEditSession::PartModified(int part) const
{
    return History.PartModified(part, Manager.BodyPoints, Manager.PartPoints);
}

// Replaces all points of one part by those read from the disk, in every pose slot, as a single
// step that can be undone. Only body is read for the body, and only slots for any other part.
void TEditSession::TakeFromDisk(int part, const TBodyPoints& body, const TPartSlots& slots)
{
    EndDrag();
    std::vector<TPointChange> changes;
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        for (int index = 0; index < (part == Body ? BodyPointCount : 2); ++index) {
            const TPointRef ref{part, slot, index};
            const auto s = static_cast<std::size_t>(slot), i = static_cast<std::size_t>(index);
            const TAttPoint to = part == Body ? body[s][i] : slots[s][i];
            // The old value is read before the next line overwrites it. Unchanged points are
            // passed too, as RecordTogether leaves them out.
            changes.push_back({ref, At(ref), to});
            At(ref) = to;
        }
    History.RecordTogether(
        changes, "Reloaded " + std::string(PartNames[static_cast<std::size_t>(part)]) + " points from the disk", Now());
    // Marked after recording, so that the seal also covers the reload step. Undoing the reload
    // then makes the part count as modified against its file.
    History.MarkPartClean(part, body, slots);
}

// The tables keep their points and only the clean state changes, so the part counts as modified
// wherever the disk differs from them.
void TEditSession::KeepOverDisk(int part, const TBodyPoints& body, const TPartSlots& slots)
{
    EndDrag();
    History.MarkPartClean(part, body, slots);
}

std::string TEditSession::StatusText(std::optional<TAttPoint> mousePixel, int magnification) const
{
    const int part = Manager.CurrentPart;
    std::string text = std::string(PartNames[static_cast<std::size_t>(part)]) + ", " + SlotName(SlotOf(part));
    const std::string gap = "    ";
    // The point the next key or pad move acts on, with the body's name where
    // it is a body point of another part; led by the point the next double
    // click places where that is another one.
    auto nameOf = [part](const TPointRef& ref) {
        return (ref.Part == part ? "" : "Body ") +
               std::string(SelectorItemNames[static_cast<std::size_t>(SelectorItemOf(ref))]);
    };
    // Placing and moving can act on different points; then both are named, but only the moved one
    // with its coordinates. When they are the same point it is named once.
    const std::optional<TPointRef> placed = PlacePoint();
    if (const std::optional<TPointRef> moved = KeyPoint()) {
        const TAttPoint p = At(*moved);
        const std::string where = std::to_string(p.X) + ", " + std::to_string(p.Y);
        if (placed && !(*placed == *moved))
            text += gap + "Double click: " + nameOf(*placed) + " - Arrows: " + nameOf(*moved) + " " + where;
        else
            text += gap + nameOf(*moved) + ": " + where;
    } else if (placed) {
        text += gap + "Double click: " + nameOf(*placed);
    }
    if (mousePixel)
        text += gap + "Pixel " + std::to_string(mousePixel->X) + ", " + std::to_string(mousePixel->Y);
    text += gap + std::to_string(magnification) + "x";
    if (Modified())
        text += gap + "Modified";
    return text;
}

std::string TEditSession::PadToolTip() const
{
    if (ChosenPart == Body)
        return "Off for the body: the arrow keys over the part picture move the selected body link";
    if (const std::optional<TPointRef> ref = PadPoint())
        return "Moves the " + PointName(*ref) + " by one pixel";
    return "";
}

// Paths are made by putting the folder straight before the file name, so an empty folder means
// paths relative to the working directory.
std::string FolderForMessage(const std::string& folder)
{
    return folder.empty() ? "the working folder" : folder;
}

// Asks about FOrigin rather than the set chosen in Manager, since the choice may already have
// moved on to the set to be loaded next.
std::optional<TSaveFirstQuestion> TEditSession::SaveFirstQuestion()
{
    EndDrag();
    // Modified needs a load or a save, each of which sets the origin.
    if (!Modified() || !FOrigin)
        return std::nullopt;
    return TSaveFirstQuestion{"The attachment points of " + FOrigin->Key() + " have changed. Save them first?",
                              "Save writes them to " + FolderForMessage(FOrigin->AttFolder)};
}

void TEditSession::SaveToOrigin()
{
    if (!FOrigin)
        throw Exception("Nothing has been loaded or saved: there is no set to save the points to");
    // The target refers to FOrigin itself, which Save assigns anew. This works because SaveTo
    // reads the target only before it calls Save.
    SaveTo(*FOrigin);
}

// Changes only what the next load or save will use; the points, the history and FOrigin stay.
void TEditSession::Choose(const TSetChoice& choice)
{
    Manager.AttFolder = choice.AttFolder;
    Manager.S16Folder = choice.S16Folder;
    Manager.SpeciesSex = static_cast<std::uint8_t>(choice.SpeciesSex);
    Manager.LifeStage = static_cast<std::uint8_t>(choice.LifeStage);
    Manager.Variant = choice.Variant;
}

// Loads the tables and then the sprites, calling stage, if there is one, before each. History,
// FOrigin and the file names change only after both have succeeded.
void TEditSession::Load(const std::function<void(TLoadStage)>& stage)
{
    EndDrag();
    const TBodyPoints oldBodyPoints = Manager.BodyPoints;
    const TPartPoints oldPartPoints = Manager.PartPoints;
    const auto oldLoadedAtt = Manager.LoadedAtt;
    const auto oldSkippedAtt = Manager.SkippedAtt;
    const bool oldPure = Manager.Pure;
    if (stage)
        stage(TLoadStage::Tables);
    Manager.LoadAttachments();
    if (stage)
        stage(TLoadStage::Sprites);
    try {
        Manager.LoadSprites();
    } catch (...) {
        // When the sprites fail, the earlier tables come back together with the record of where
        // they came from, so that they still match the steps in History. The folders and the set
        // chosen in Manager are not put back here.
        Manager.BodyPoints = oldBodyPoints;
        Manager.PartPoints = oldPartPoints;
        Manager.LoadedAtt = oldLoadedAtt;
        Manager.SkippedAtt = oldSkippedAtt;
        Manager.Pure = oldPure;
        throw;
    }
    History.Reset(Manager.BodyPoints, Manager.PartPoints);
    FOrigin = ChosenInManager();
    for (int part = 0; part < PartCount; ++part) {
        // Built from the names that were really loaded, which may belong to another combination
        // than the chosen one.
        AttFiles[static_cast<std::size_t>(part)] = Manager.AttFolder + Manager.LoadedAtt[part] + ".att";
        S16Files[static_cast<std::size_t>(part)] = Manager.S16Folder + Manager.LoadedS16[part] + ".s16";
    }
}

std::string TEditSession::SaveTargetHeadFile() const
{
    return SaveTargetHeadFile(ChosenInManager());
}

// Only builds the path from the target; it neither looks at the disk nor changes the choice, so it
// can be asked before SaveTo.
std::string TEditSession::SaveTargetHeadFile(const TSetChoice& target)
{
    return target.AttFolder + PartKey(PartLetter(Head), target.SpeciesSex, target.LifeStage, target.Variant) + ".att";
}

void TEditSession::Save()
{
    EndDrag();
    Manager.SaveAttachments();
    // Reached only when SaveAttachments has not thrown. After a failed save the points still count
    // as modified and FOrigin still names the earlier set.
    History.MarkSaved(Manager.BodyPoints, Manager.PartPoints);
    FOrigin = ChosenInManager();
    // From now on each part belongs to the file of the chosen combination, even if its points were
    // loaded from another one.
    for (int part = 0; part < PartCount; ++part)
        AttFiles[static_cast<std::size_t>(part)] = Manager.AttFolder + Manager.SelectedKey(part) + ".att";
}

// On success the target stays the chosen set; on failure the earlier choice returns before the
// exception goes on.
void TEditSession::SaveTo(const TSetChoice& target)
{
    const TSetChoice had = ChosenInManager();
    Choose(target);
    try {
        Save();
    } catch (...) {
        Choose(had);
        throw;
    }
}

std::string TEditSession::SavedText() const
{
    return "Saved " + std::to_string(PartCount) + " files to " + FolderForMessage(Manager.AttFolder) + " as " +
           ChosenInManager().Key();
}

namespace {

std::string FilesText(int count, const char* kind)
{
    return std::to_string(count) + " " + kind + (count == 1 ? " file" : " files");
}

} // namespace

// Compares the loaded names with the set chosen in Manager now, so it has to be called before
// another set is chosen. With two attachment files and one sprite file from elsewhere, the text
// ends in "; 2 attachment files and 1 sprite file from other combinations".
std::string TEditSession::LoadedText() const
{
    // Files counted against the combination the load asked for.
    int ownAtt = 0, ownS16 = 0;
    for (int part = 0; part < PartCount; ++part) {
        const std::string key = Manager.SelectedKey(part);
        ownAtt += Manager.LoadedAtt[static_cast<std::size_t>(part)] == key;
        ownS16 += Manager.LoadedS16[static_cast<std::size_t>(part)] == key;
    }
    const std::string key = FOrigin ? FOrigin->Key() : ChosenInManager().Key();
    std::string text = "Loaded " + key + " from " + FolderForMessage(Manager.AttFolder) + ": " +
                       FilesText(ownAtt, "attachment") + ", " + FilesText(ownS16, "sprite");
    const int otherAtt = PartCount - ownAtt, otherS16 = PartCount - ownS16;
    if (otherAtt == 0 && otherS16 == 0)
        return text;
    text += "; ";
    if (otherAtt > 0)
        text += FilesText(otherAtt, "attachment");
    if (otherAtt > 0 && otherS16 > 0)
        text += " and ";
    if (otherS16 > 0)
        text += FilesText(otherS16, "sprite");
    return text + " from other combinations";
}

TSetChoice TEditSession::ChosenInManager() const
{
    return {Manager.AttFolder, Manager.S16Folder, Manager.SpeciesSex, Manager.LifeStage, Manager.Variant};
}

TAttPoint& TEditSession::At(const TPointRef& ref)
{
    return PointAt(Manager.BodyPoints, Manager.PartPoints, ref);
}

TAttPoint TEditSession::At(const TPointRef& ref) const
{
    return PointAt(Manager.BodyPoints, Manager.PartPoints, ref);
}

// Clock, when set, replaces the steady clock. Only differences between times matter to the merging
// of moves, so the starting point is free, but both times must come from the same clock.
std::int64_t TEditSession::Now() const
{
    if (Clock)
        return Clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads the new value from the table, so the caller must have written it already; otherwise before
// and after are equal and nothing is recorded.
void TEditSession::Record(const TPointRef& ref, TAttPoint before, TEditKind kind)
{
    History.Record(ref, before, At(ref), kind, Now());
}
