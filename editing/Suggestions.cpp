/*
 * Turns fitted suggestions and re-read drawings into point edits that undo takes back in one step.
 * Reading comes first and leaves the session alone: a suggestion, a fill plan or a question is
 * built from the tables, the sprite files and the clean copy in the history. Once the user agrees,
 * the taking functions write the slots into the tables while collecting old and new values, then
 * hand the whole list to the history under one name. Nothing locks the session between the two
 * halves, so what was computed earlier is written as it stands; for a suggestion on show, a
 * snapshot of its inputs tells whether it still applies.
 */
#include "editing/Suggestions.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

namespace {

// Milliseconds for the history's time stamps. The session's own clock wins when it is set;
// otherwise the steady clock is read, which never runs backwards but counts from an arbitrary
// start, so only differences between two readings mean anything.
std::int64_t NowMs(const TEditSession& session)
{
    if (session.Clock)
        return session.Clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A borrowed pointer, null when the part has no sprite file; the manager keeps ownership. part
// indexes the array unchecked.
const TS16File* SpritesOf(const TEditSession& session, int part)
{
    return session.Manager.SpriteFiles[std::size_t(part)].get();
}

// Writes points into one slot of part, collecting the changes.
void Put(TEditSession& session, int part, int slot, const TSlotPoints& points, std::vector<TPointChange>& changes)
{
    // The tables change here at once, before the history knows of it, so each caller has to pass
    // the same list on to Record. Several slots put into one list become one step.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPointRef ref{part, slot, int(i)};
        TAttPoint& at = PointAt(session.Manager.BodyPoints, session.Manager.PartPoints, ref);
        // The old value has to be noted before the next line overwrites it, because at refers to
        // the table's own point.
        changes.push_back({ref, at, points[i]});
        at = points[i];
    }
}

std::optional<std::string> Record(TEditSession& session, const std::vector<TPointChange>& changes,
                                  const std::string& name)
{
    // The count is taken only after the drag has ended, so that whatever ending it does to the
    // history is not mistaken for this step.
    session.EndDrag();
    const std::size_t before = session.History.UndoCount();
    session.History.RecordTogether(changes, name, NowMs(session));
    // An unchanged count means the history took no step, as when the points put in were those
    // already there; the callers pass that on as nothing.
    if (session.History.UndoCount() == before)
        return std::nullopt;
    return name;
}

// A coordinate read from a file moved by another: summed in 64 bits and kept
// to what a point holds, since either may lie anywhere in its range.
std::int32_t Sum(std::int32_t a, std::int32_t b)
{
    // Widening one operand makes the whole addition 64-bit. 2147483647 + 1 gives 2147483648 here
    // and is clamped back to 2147483647, where a 32-bit sum would overflow, which is undefined for
    // signed integers.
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
    // Judged by value against the history's clean tables, not by a record of edits: a slot moved
    // away and then back to its clean points no longer counts as placed.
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
        // Placed slots are the preferred source, since their points were set on purpose. Only when
        // this finds none are all slots offered as candidates.
        fromSlot = NearestSlot(slot, PlacedSlots(session, part));
        if (!fromSlot) {
            std::array<bool, PoseSlotCount> any;
            any.fill(true);
            fromSlot = NearestSlot(slot, any);
        }
    }
    const TNeighbourJoints joints(session.Manager, part);
    return SuggestSlot(PartArt(*sprites, part), part, SlotPoints(session.Manager, part, *fromSlot), *fromSlot, slot,
                       joints.Joints());
}

namespace {

std::array<TSlotPoints, PoseSlotCount> PartPointsOf(const TAttManager& manager, int part)
{
    std::array<TSlotPoints, PoseSlotCount> points;
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        points[std::size_t(slot)] = SlotPoints(manager, part, slot);
    return points;
}

// How many of the part's slots, from the first on, have their sprite in the
// file: all ten unless the file is short.
std::size_t DrawingCount(const TAttManager& manager, int part)
{
    // Dereferenced without a test, so callers check for a sprite file first.
    const TS16File& sprites = *manager.SpriteFiles[std::size_t(part)];
    std::size_t count = 0;
    // Stops at the first slot whose sprite index lies past the end of the file. If slot 6 is the
    // first one missing, the count is 6 and slots 0 to 5 are used, whatever the later indices are.
    while (count < PoseSlotCount && ArtSpriteIndex(part, int(count)) < sprites.Count())
        ++count;
    return count;
}

std::vector<TS16Sprite> DrawingsOf(const TAttManager& manager, int part)
{
    // Holds copies, so a snapshot can still be compared after the manager has read the file again.
    // Empty when the part has no sprite file.
    std::vector<TS16Sprite> drawings;
    if (manager.SpriteFiles[std::size_t(part)])
        for (std::size_t slot = 0; slot < DrawingCount(manager, part); ++slot)
            drawings.push_back(manager.SpriteFiles[std::size_t(part)]->GetSprite(ArtSpriteIndex(part, int(slot))));
    return drawings;
}

// Whether the part's slots draw the drawings kept, compared where they lie.
bool SameDrawings(const TAttManager& manager, int part, const std::vector<TS16Sprite>& kept)
{
    // A missing file counts as no drawings, so it matches an empty snapshot. Comparing the counts
    // first also keeps the loop below within the file and away from a null pointer.
    const std::size_t now = manager.SpriteFiles[std::size_t(part)] ? DrawingCount(manager, part) : 0;
    if (now != kept.size())
        return false;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const TS16Sprite& a = manager.SpriteFiles[std::size_t(part)]->GetSprite(ArtSpriteIndex(part, int(i)));
        if (a.Width != kept[i].Width || a.Height != kept[i].Height || a.Pixels != kept[i].Pixels)
            return false;
    }
    return true;
}

// "slot 7" or "slots 4, 7".
std::string SlotsText(const std::vector<int>& slots)
{
    std::string text = slots.size() > 1 ? "slots" : "slot";
    for (std::size_t i = 0; i < slots.size(); ++i)
        text += (i ? ", " : " ") + std::to_string(slots[i]);
    return text;
}

} // namespace

TShownSuggestion ShownFor(const TEditSession& session, TSlotSuggestion suggestion)
{
    // The part comes from the session, not from the suggestion, so this has to run while the part
    // the suggestion was made for is still the current one.
    const int part = session.Manager.CurrentPart;
    TShownSuggestion shown{part,
                           std::move(suggestion),
                           PartPointsOf(session.Manager, part),
                           DrawingsOf(session.Manager, part),
                           session.Origin(),
                           {}};
    // Joints without a part on the other side are given as NoPart and have nothing to remember.
    for (const int neighbour : JointParts(part))
        if (neighbour != NoPart)
            shown.Neighbours.push_back(
                {neighbour, PartPointsOf(session.Manager, neighbour), DrawingsOf(session.Manager, neighbour)});
    return shown;
}

bool StillStands(const TEditSession& session, const TShownSuggestion& shown)
{
    // The plain comparisons stand first, so a change of part, slot or set is settled before any
    // points are gathered or pixels compared. All of it goes by value: points changed and put back
    // make the suggestion stand again.
    return shown.Part == session.Manager.CurrentPart && shown.Suggestion.Slot == session.CurrentSlot() &&
           shown.Origin == session.Origin() && PartPointsOf(session.Manager, shown.Part) == shown.Points &&
           SameDrawings(session.Manager, shown.Part, shown.Drawings) &&
           std::all_of(shown.Neighbours.begin(), shown.Neighbours.end(), [&](const TShownSuggestion::TNeighbour& n) {
               return PartPointsOf(session.Manager, n.Part) == n.Points &&
                      SameDrawings(session.Manager, n.Part, n.Drawings);
           });
}

std::string SuggestionStatus(const TSlotSuggestion& suggestion)
{
    // From slot 2 at 87 percent this reads "Suggested from slot 2, 87 % sure: Enter takes it, Esc
    // drops it"; a doubtful one has "look at it", the reason and a semicolon before "Enter".
    std::string text = "Suggested from slot " + std::to_string(suggestion.FromSlot) + ", " +
                       std::to_string(ConfidencePercent(suggestion.Confidence)) + " % sure: ";
    if (suggestion.Doubtful()) {
        text += "look at it, ";
        text += DoubtReason(suggestion.Doubt);
        text += "; ";
    }
    return text + "Enter takes it, Esc drops it";
}

std::string SuggestionStepName(int part, int slot)
{
    return "Suggested " + std::string(PartNames[std::size_t(part)]) + " points for slot " + std::to_string(slot);
}

std::optional<std::string> AcceptSuggestion(TEditSession& session, const TSlotSuggestion& suggestion)
{
    // Written to whichever part is current now. StillStands is the test that this is still the
    // part the suggestion was made for.
    const int part = session.Manager.CurrentPart;
    std::vector<TPointChange> changes;
    Put(session, part, suggestion.Slot, suggestion.Points, changes);
    return Record(session, changes, SuggestionStepName(part, suggestion.Slot));
}

std::optional<TFillPlan> PlanFill(const TEditSession& session)
{
    const int part = session.Manager.CurrentPart;
    const int from = session.CurrentSlot();
    const TS16File* sprites = SpritesOf(session, part);
    if (!sprites)
        return std::nullopt;
    TFillPlan plan;
    plan.Part = part;
    const TNeighbourJoints joints(session.Manager, part);
    plan.Suggestions = SuggestOtherSlots(PartArt(*sprites, part), part, SlotPoints(session.Manager, part, from), from,
                                         joints.Joints());
    const std::array<bool, PoseSlotCount> placed = PlacedSlots(session, part);
    // A placed slot whose points already equal the suggestion loses nothing by being filled, so it
    // is left out of the question.
    for (const TSlotSuggestion& s : plan.Suggestions.Slots)
        if (placed[std::size_t(s.Slot)] && s.Points != SlotPoints(session.Manager, part, s.Slot))
            plan.Placed.push_back(s.Slot);
    // With nothing to lose, the plan goes back with an empty Question, and no answer is needed
    // before filling.
    if (plan.Placed.empty())
        return plan;
    std::string slots = SlotsText(plan.Placed);
    // The list opens the sentence, so "slots 3, 6" becomes "Slots 3, 6".
    slots[0] = 'S';
    plan.Question = slots + " of the " + PartNames[std::size_t(part)] +
                    (plan.Placed.size() > 1 ? " hold points" : " holds points") +
                    " placed since the last load or save. Replace them with the suggested points too?";
    plan.Informative = "Yes fills every other slot; No fills the rest and leaves these as they are. Either is one "
                       "step that undo takes back.";
    return plan;
}

std::optional<TFillResult> FillOtherSlots(TEditSession& session, const TFillPlan& plan, bool replacePlaced)
{
    // The plan's own part, not the current one, so the fill goes where it was planned even if
    // another part has been selected since.
    const int part = plan.Part;
    std::vector<TPointChange> changes;
    TFillResult result;
    int filled = 0;
    // The doubtful slots grouped by reason, in slot order of their first.
    std::vector<std::pair<TDoubt, std::vector<int>>> doubts;
    // Slots kept back are skipped before anything is counted, so the number in the name and the
    // doubtful list cover only slots written. A slot counts as filled even if its points were
    // already the suggested ones.
    for (const TSlotSuggestion& s : plan.Suggestions.Slots) {
        if (!replacePlaced && std::find(plan.Placed.begin(), plan.Placed.end(), s.Slot) != plan.Placed.end())
            continue;
        Put(session, part, s.Slot, s.Points, changes);
        ++filled;
        if (!s.Doubtful())
            continue;
        result.Doubtful.push_back(s.Slot);
        // A linear search through a vector keeps the reasons in the order they first turn up,
        // which a sorted map would not.
        auto group = std::find_if(doubts.begin(), doubts.end(), [&](const auto& d) { return d.first == s.Doubt; });
        if (group == doubts.end())
            doubts.push_back({s.Doubt, {s.Slot}});
        else
            group->second.push_back(s.Slot);
    }
    result.Name = "Suggested " + std::string(PartNames[std::size_t(part)]) + " points for " + std::to_string(filled) +
                  " slots from slot " + std::to_string(plan.Suggestions.FromSlot);
    result.Message = result.Name;
    // With slots 1 and 7 doubtful for one reason and slot 4 for another, the message ends "; look
    // at slots 1, 7: first reason; slot 4: second reason".
    for (std::size_t i = 0; i < doubts.size(); ++i) {
        result.Message += i ? "; " : "; look at ";
        result.Message += SlotsText(doubts[i].second);
        result.Message += ": ";
        result.Message += DoubtReason(doubts[i].first);
    }
    if (!Record(session, changes, result.Name))
        return std::nullopt;
    return result;
}

void TDoubtMarks::Took(const TEditSession& session, int part, const std::vector<int>& slots)
{
    // Marks belong to one part in one set; taking suggestions for another drops the old ones.
    // Within the same part and set, marks on slots not named in this call stay.
    if (part != FPart || session.Origin() != FOrigin)
        FSlots.clear();
    FPart = part;
    FOrigin = session.Origin();
    for (const int slot : slots) {
        // Leaves one entry per slot, holding the latest points. They are read from the tables, so
        // this must be called after the suggestion has been put in.
        std::erase_if(FSlots, [slot](const auto& marked) { return marked.first == slot; });
        FSlots.emplace_back(slot, SlotPoints(session.Manager, part, slot));
    }
}

std::array<bool, PoseSlotCount> TDoubtMarks::Of(const TEditSession& session, int part) const
{
    std::array<bool, PoseSlotCount> marked{};
    if (part != FPart || session.Origin() != FOrigin)
        return marked;
    // A mark is hidden, not deleted, when its slot's points differ, so it shows again if undo or
    // redo brings those points back.
    for (const auto& [slot, points] : FSlots)
        marked[std::size_t(slot)] = SlotPoints(session.Manager, part, slot) == points;
    return marked;
}

std::optional<TDrawingsMoved> DrawingsMoved(const TS16File& before, const TS16File& after, int part)
{
    const std::optional<std::array<TAttPoint, PoseSlotCount>> moves = PartDrawingsMoved(before, after, part);
    if (!moves)
        return std::nullopt;
    TDrawingsMoved moved{part, *moves, {}, {}};
    bool alike = true;
    for (const TAttPoint& m : *moves)
        alike = alike && m == (*moves)[0];
    // How brings its own leading space or comma, because it is joined straight onto "moved": moves
    // of 3, -2 in all slots give "moved by 3, -2".
    moved.How = alike ? " by " + MoveText((*moves)[0]) : ", each slot its own way";
    moved.Question = "The " + std::string(PartNames[std::size_t(part)]) + " drawings moved" + moved.How +
                     ". Move its points with them?";
    return moved;
}

std::optional<std::string> FollowMovedDrawings(TEditSession& session, const TDrawingsMoved& moved)
{
    std::vector<TPointChange> changes;
    // Every slot goes through, including those that moved by 0, 0. A point at 10, 20 whose drawing
    // moved by 3, -2 lands on 13, 18.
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
    // The points are carried from where the tables have them now, including edits not yet saved.
    // Nothing is written here; the result waits in the returned value for the user's answer.
    const std::optional<TCarriedPoints> carried =
        CarryPartPoints(PartSlotPoints(manager.BodyPoints, manager.PartPoints, part), before, after, part);
    if (!carried)
        return std::nullopt;
    TDrawingsChanged changed;
    changed.Part = part;
    changed.Points = carried->Points;
    changed.WeakestSlot = carried->WeakestSlot;
    changed.WeakestConfidence = carried->WeakestConfidence;
    // Appended piece by piece: GCC 12's -Wrestrict misreads "literal" +
    // std::string once inlined.
    const std::string percent = std::to_string(ConfidencePercent(changed.WeakestConfidence));
    changed.Question = "The ";
    changed.Question += PartNames[std::size_t(part)];
    changed.Question += " drawings changed. Carry its points to the new drawings?";
    // The weakest slot speaks for all: if even its fit reaches LowConfidence, one sentence covers
    // every slot, otherwise that slot is named with its percentage.
    if (changed.WeakestConfidence >= LowConfidence) {
        changed.Informative = "The drawings ";
        changed.Informative += FitInEverySlot(changed.WeakestConfidence);
        changed.Informative += ".";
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
    // Writes the points worked out when the question was built, so edits made to this part in
    // between are overwritten, though undo brings them back.
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        Put(session, changed.Part, slot, changed.Points[std::size_t(slot)], changes);
    return Record(session, changes,
                  "Carried " + std::string(PartNames[std::size_t(changed.Part)]) + " points to its new drawings");
}
