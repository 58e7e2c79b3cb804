/*
 * Handles the pose slot of the part under edit, carries its points from slot to slot, and tells
 * which points the next key or double click acts on. CopyPoints fills FCopied and PastePoints
 * writes it into the current slot as one history step. Marks combines PlacePoint and KeyPoint for
 * the picture.
 */
#include "editing/EditSession.h"

std::optional<TPoseChoices> TEditSession::ChooseSlot(const TPoseChoices& now, int slot)
{
    const std::optional<TPoseChoices> choices = ChoicesForSlot(now, Manager.CurrentPart, slot);
    if (choices)
        Pose = choices->Pose();
    return choices;
}

namespace {

int PointCountOf(int part)
{
    return part == Body ? BodyPointCount : 2;
}

} // namespace

void TEditSession::CopyPoints()
{
    // A drag in progress becomes a change of its own first.
    EndDrag();
    const int part = Manager.CurrentPart;
    FCopied.clear();
    for (int index = 0; index < PointCountOf(part); ++index)
        FCopied.push_back(At({part, CurrentSlot(), index}));
}

std::optional<std::string> TEditSession::PastePoints(bool mirrored)
{
    EndDrag();
    const int part = Manager.CurrentPart;
    // Only the number of points has to fit, so a copy from one limb can be pasted into another,
    // but not into the body.
    if (FCopied.empty() || FCopied.size() != static_cast<std::size_t>(PointCountOf(part)))
        return std::nullopt;
    const int slot = CurrentSlot();
    const TS16File& file = *Manager.SpriteFiles[static_cast<std::size_t>(part)];
    const int index = Manager.SpriteIndex[static_cast<std::size_t>(part)];
    const std::int64_t width =
        index >= 0 && static_cast<std::size_t>(index) < file.Sprites.size() ? file.GetSprite(index).Width : 0;
    std::vector<TPointChange> changes;
    for (std::size_t i = 0; i < FCopied.size(); ++i) {
        const TPointRef ref{part, slot, static_cast<int>(i)};
        TAttPoint to = FCopied[i];
        // In 64 bits and wrapped back, as the keys wrap: any X has a mirror.
        if (mirrored)
            to.X = static_cast<std::int32_t>(static_cast<std::uint32_t>(width - 1 - to.X));
        // The old position must be noted before the next line overwrites it, or undo would have
        // nothing to go back to. In a sprite 40 wide, X 10 is mirrored to 29, and 29 back to 10.
        changes.push_back({ref, At(ref), to});
        At(ref) = to;
    }
    const std::string name = "Pasted " + std::string(PartNames[static_cast<std::size_t>(part)]) + " points into slot " +
                             std::to_string(slot);
    // An undo count that stays the same tells that no step was entered, because the points already
    // had these positions.
    const std::size_t before = History.UndoCount();
    History.RecordTogether(changes, name, Now());
    if (History.UndoCount() == before)
        return std::nullopt;
    return name;
}

std::optional<TPointRef> TEditSession::KeyPoint() const
{
    // As MoveByKey goes: by the part list's choice.
    if (ChosenPart != Body)
        return PadPoint();
    // The body's points are numbered from the head link on: SelectLeftArmLink is 5, less 2 gives
    // index 3.
    if (Selector >= SelectHeadLink && Selector <= SelectTailLink)
        return TPointRef{Body, SlotOf(Body), Selector - SelectHeadLink};
    return std::nullopt;
}

std::optional<TPointRef> TEditSession::PlacePoint() const
{
    // As Place goes: by the part list's choice, on the part of the last compose.
    if (ChosenPart == Body) {
        if (Selector >= SelectHeadLink && Selector <= SelectTailLink)
            return TPointRef{Body, SlotOf(Body), Selector - SelectHeadLink};
        return std::nullopt;
    }
    // These two items are 0 and 1 and serve directly as the point's index.
    if (Selector == SelectRootLink || Selector == SelectNextLink)
        return TPointRef{Manager.CurrentPart, SlotOf(Manager.CurrentPart), Selector};
    return std::nullopt;
}

TEditSession::TMarks TEditSession::Marks() const
{
    TMarks marks;
    const std::optional<TPointRef> place = PlacePoint(), keys = KeyPoint();
    if (place && place->Part == Manager.CurrentPart)
        marks.Place = place;
    // A point that both would act on is marked once, as Place. A point on another part gets no
    // mark in this picture.
    if (keys && keys->Part == Manager.CurrentPart && !(place && *place == *keys))
        marks.Keys = keys;
    return marks;
}
