#include "editing/Suggestions.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

namespace {

std::int64_t NowMs(const TEditSession& session)
{
    if (session.Clock)
        return session.Clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const TS16File* SpritesOf(const TEditSession& session, int part)
{
    return session.Manager.SpriteFiles[std::size_t(part)].get();
}

// Writes points into one slot of part, collecting the changes.
void Put(TEditSession& session, int part, int slot, const TSlotPoints& points, std::vector<TPointChange>& changes)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPointRef ref{part, slot, int(i)};
        TAttPoint& at = PointAt(session.Manager.BodyPoints, session.Manager.PartPoints, ref);
        changes.push_back({ref, at, points[i]});
        at = points[i];
    }
}

std::optional<std::string> Record(TEditSession& session, const std::vector<TPointChange>& changes,
                                  const std::string& name)
{
    session.EndDrag();
    const std::size_t before = session.History.UndoCount();
    session.History.RecordTogether(changes, name, NowMs(session));
    if (session.History.UndoCount() == before)
        return std::nullopt;
    return name;
}

// A coordinate read from a file moved by another: summed in 64 bits and kept
// to what a point holds, since either may lie anywhere in its range.
std::int32_t Sum(std::int32_t a, std::int32_t b)
{
    const std::int64_t sum = std::int64_t{a} + b;
    return std::int32_t(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::string MoveText(TAttPoint move)
{
    return std::to_string(move.X) + ", " + std::to_string(move.Y);
}

} // namespace

std::array<bool, PoseSlotCount> PlacedSlots(const TEditSession& session, int part)
{
    std::array<bool, PoseSlotCount> placed{};
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        placed[std::size_t(slot)] = SlotPoints(session.Manager, part, slot) !=
                                    SlotPoints(session.History.CleanBody(), session.History.CleanParts(), part, slot);
    return placed;
}

std::optional<TSlotSuggestion> SuggestCurrentSlot(const TEditSession& session, std::optional<int> fromSlot)
{
    const int part = session.Manager.CurrentPart;
    const int slot = session.CurrentSlot();
    const TS16File* sprites = SpritesOf(session, part);
    if (!sprites)
        return std::nullopt;
    if (!fromSlot) {
        fromSlot = NearestSlot(slot, PlacedSlots(session, part));
        if (!fromSlot) {
            std::array<bool, PoseSlotCount> any;
            any.fill(true);
            fromSlot = NearestSlot(slot, any);
        }
    }
    return SuggestSlot(PartArt(*sprites, part), part, SlotPoints(session.Manager, part, *fromSlot), *fromSlot, slot);
}

TShownSuggestion ShownFor(const TEditSession& session, TSlotSuggestion suggestion)
{
    const int part = session.Manager.CurrentPart;
    TSlotPoints source = SlotPoints(session.Manager, part, suggestion.FromSlot);
    return {part, std::move(suggestion), std::move(source)};
}

bool StillStands(const TEditSession& session, const TShownSuggestion& shown)
{
    return shown.Part == session.Manager.CurrentPart && shown.Suggestion.Slot == session.CurrentSlot() &&
           SlotPoints(session.Manager, shown.Part, shown.Suggestion.FromSlot) == shown.Source;
}

std::string SuggestionStepName(int part, int slot)
{
    return "Suggested " + std::string(PartNames[std::size_t(part)]) + " points for slot " + std::to_string(slot);
}

std::optional<std::string> AcceptSuggestion(TEditSession& session, const TSlotSuggestion& suggestion)
{
    const int part = session.Manager.CurrentPart;
    std::vector<TPointChange> changes;
    Put(session, part, suggestion.Slot, suggestion.Points, changes);
    return Record(session, changes, SuggestionStepName(part, suggestion.Slot));
}

std::optional<TFillResult> FillOtherSlots(TEditSession& session)
{
    const int part = session.Manager.CurrentPart;
    const int from = session.CurrentSlot();
    const TS16File* sprites = SpritesOf(session, part);
    if (!sprites)
        return std::nullopt;
    const TPartSuggestion all =
        SuggestOtherSlots(PartArt(*sprites, part), part, SlotPoints(session.Manager, part, from), from);
    std::vector<TPointChange> changes;
    for (const TSlotSuggestion& s : all.Slots)
        Put(session, part, s.Slot, s.Points, changes);
    TFillResult result;
    result.Name = "Suggested " + std::string(PartNames[std::size_t(part)]) + " points for " +
                  std::to_string(all.Slots.size()) + " slots from slot " + std::to_string(from);
    result.Doubtful = all.Doubtful;
    result.Message = result.Name;
    if (!result.Doubtful.empty()) {
        result.Message += "; look at slot" + std::string(result.Doubtful.size() > 1 ? "s" : "");
        for (std::size_t i = 0; i < result.Doubtful.size(); ++i)
            result.Message += (i ? ", " : " ") + std::to_string(result.Doubtful[i]);
        result.Message += ": the drawings fit less well there";
    }
    if (!Record(session, changes, result.Name))
        return std::nullopt;
    return result;
}

std::optional<TDrawingsMoved> DrawingsMoved(const TS16File& before, const TS16File& after, int part)
{
    const std::optional<std::array<TAttPoint, PoseSlotCount>> moves = PartDrawingsMoved(before, after, part);
    if (!moves)
        return std::nullopt;
    TDrawingsMoved moved{part, *moves, {}};
    bool alike = true;
    for (const TAttPoint& m : *moves)
        alike = alike && m == (*moves)[0];
    moved.Question = "The " + std::string(PartNames[std::size_t(part)]) + " drawings moved" +
                     (alike ? " by " + MoveText((*moves)[0]) : ", each slot its own way") +
                     ". Move its points with them?";
    return moved;
}

std::optional<std::string> FollowMovedDrawings(TEditSession& session, const TDrawingsMoved& moved)
{
    std::vector<TPointChange> changes;
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        TSlotPoints points = SlotPoints(session.Manager, moved.Part, slot);
        const TAttPoint move = moved.Moves[std::size_t(slot)];
        for (TAttPoint& p : points)
            p = {Sum(p.X, move.X), Sum(p.Y, move.Y)};
        Put(session, moved.Part, slot, points, changes);
    }
    return Record(session, changes,
                  "Moved " + std::string(PartNames[std::size_t(moved.Part)]) + " points with their drawings");
}

std::optional<TDrawingsChanged> DrawingsChanged(const TAttManager& manager, const TS16File& before,
                                                const TS16File& after, int part)
{
    TDrawingsChanged changed;
    changed.Part = part;
    bool differs = false;
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        const int index = ArtSpriteIndex(part, slot);
        if (index >= before.Count() || index >= after.Count())
            return std::nullopt;
        const TSlotPoints points = SlotPoints(manager, part, slot);
        const TSlotSuggestion carried =
            CarryToSprite(TSpriteArt(before.GetSprite(index)), TSpriteArt(after.GetSprite(index)), part, points, slot);
        differs = differs || carried.Points != points;
        if (carried.Confidence < changed.WeakestConfidence) {
            changed.WeakestConfidence = carried.Confidence;
            changed.WeakestSlot = slot;
        }
        changed.Points[std::size_t(slot)] = carried.Points;
    }
    if (!differs)
        return std::nullopt;
    // Appended piece by piece: GCC 12's -Wrestrict misreads "literal" +
    // std::string once inlined.
    const std::string percent = std::to_string(ConfidencePercent(changed.WeakestConfidence));
    changed.Question = "The ";
    changed.Question += PartNames[std::size_t(part)];
    changed.Question += " drawings changed. Carry its points to the new drawings?";
    if (changed.WeakestConfidence >= LowConfidence) {
        changed.Informative = "The drawings fit ";
        changed.Informative += percent;
        changed.Informative += " % or better in every slot.";
    } else {
        changed.Informative = "Look at slot ";
        changed.Informative += std::to_string(changed.WeakestSlot);
        changed.Informative += " afterwards: its drawings fit ";
        changed.Informative += percent;
        changed.Informative += " %.";
    }
    changed.Informative += " Yes moves the points as one step that undo takes back; No keeps them where they are.";
    return changed;
}

std::optional<std::string> CarryToNewDrawings(TEditSession& session, const TDrawingsChanged& changed)
{
    std::vector<TPointChange> changes;
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        Put(session, changed.Part, slot, changed.Points[std::size_t(slot)], changes);
    return Record(session, changes,
                  "Carried " + std::string(PartNames[std::size_t(changed.Part)]) + " points to its new drawings");
}
