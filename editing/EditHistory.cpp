/*
 * Keeps one list of changes to attachment points that can be walked back and forth, beside a copy
 * of the tables in their clean state. The caller changes the tables first and records the change
 * afterwards, while undo and redo write the stored values into the tables themselves. FPosition
 * parts the done steps from those that can be redone, and FSealed, never above it, marks the done
 * steps that may no longer grow. Whether anything is modified is judged by comparing table
 * contents, not by the position in the list.
 */
#include "editing/EditHistory.h"

namespace {

// One template serves both PointAt overloads: auto& comes out const when the tables are const.
template <class BodyTable, class PartTable> auto& EntryOf(BodyTable& body, PartTable& parts, const TPointRef& ref)
{
    const auto slot = static_cast<std::size_t>(ref.Slot);
    const auto index = static_cast<std::size_t>(ref.Index);
    if (ref.Part == Body)
        return body.at(slot).at(index);
    return parts.at(static_cast<std::size_t>(ref.Part)).at(slot).at(index);
}

} // namespace

TAttPoint& PointAt(TBodyPoints& body, TPartPoints& parts, const TPointRef& ref)
{
    return EntryOf(body, parts, ref);
}

TAttPoint PointAt(const TBodyPoints& body, const TPartPoints& parts, const TPointRef& ref)
{
    return EntryOf(body, parts, ref);
}

std::string PointName(const TPointRef& ref)
{
    return std::string(PartNames[static_cast<std::size_t>(ref.Part)]) + " " + LinkName(ref.Part, ref.Index) +
           ", slot " + std::to_string(ref.Slot);
}

void TEditHistory::Reset(const TBodyPoints& body, const TPartPoints& parts)
{
    FSteps.clear();
    FPosition = 0;
    FSealed = 0;
    FCleanBody = body;
    FCleanParts = parts;
    FHasClean = true;
}

// Unlike Reset this keeps the steps, so undo can go back past a save, and the tables then differ
// from the clean state.
void TEditHistory::MarkSaved(const TBodyPoints& body, const TPartPoints& parts)
{
    FCleanBody = body;
    FCleanParts = parts;
    FHasClean = true;
    // A move after the save starts a step of its own, so that undo can come back
    // to exactly the saved state.
    FSealed = FPosition;
}

// FHasClean stays as it is: before any Reset or MarkSaved the part still reads as unmodified.
void TEditHistory::MarkPartClean(int part, const TBodyPoints& body, const TPartSlots& slots)
{
    if (part == Body)
        FCleanBody = body;
    else
        FCleanParts.at(static_cast<std::size_t>(part)) = slots;
    FSealed = FPosition;
}

bool TEditHistory::Modified(const TBodyPoints& body, const TPartPoints& parts) const
{
    return FHasClean && (body != FCleanBody || parts != FCleanParts);
}

bool TEditHistory::PartModified(int part, const TBodyPoints& body, const TPartPoints& parts) const
{
    if (!FHasClean)
        return false;
    if (part == Body)
        return body != FCleanBody;
    const auto index = static_cast<std::size_t>(part);
    return parts.at(index) != FCleanParts.at(index);
}

void TEditHistory::Record(const TPointRef& point, TAttPoint before, TAttPoint after, TEditKind kind, std::int64_t nowMs)
{
    if (before == after)
        return;
    // Must come before back() is read below, so that the last element is the last done step and
    // not an undone one.
    FSteps.resize(FPosition);
    // FPosition above FSealed also means that there is at least one step, which back() needs.
    if (kind == TEditKind::Move && FPosition > FSealed) {
        TEditStep& last = FSteps.back();
        // LastMs advances with each merge, so the gap counts from the previous move: moves at 0,
        // 900 and 1800 ms form one step, while a gap of exactly 1000 ms starts another.
        if (last.Kind == TEditKind::Move && last.Point == point && nowMs - last.LastMs < MergeMs) {
            last.After = after;
            last.LastMs = nowMs;
            // Moves that bring the point back to where the step began undo nothing.
            if (last.After == last.Before) {
                FSteps.pop_back();
                FPosition = FSteps.size();
            }
            return;
        }
    }
    FSteps.push_back({point, before, after, kind, nowMs, PointName(point), {}});
    FPosition = FSteps.size();
}

void TEditHistory::RecordTogether(const std::vector<TPointChange>& changes, const std::string& name, std::int64_t nowMs)
{
    std::vector<TPointChange> changed;
    for (const TPointChange& change : changes)
        if (!(change.Before == change.After))
            changed.push_back(change);
    if (changed.empty())
        return;
    // Comes after the empty check, so that a call that changed nothing keeps the steps that can be
    // redone.
    FSteps.resize(FPosition);
    // The first change fills the step's own fields and the rest go into More: three changed points
    // leave two there. Kind Place is what keeps a later move from merging.
    TEditStep step{changed.front().Point,
                   changed.front().Before,
                   changed.front().After,
                   TEditKind::Place,
                   nowMs,
                   name,
                   {changed.begin() + 1, changed.end()}};
    FSteps.push_back(std::move(step));
    FPosition = FSteps.size();
}

std::optional<TEditStep> TEditHistory::Undo(TBodyPoints& body, TPartPoints& parts)
{
    if (!CanUndo())
        return std::nullopt;
    // The step stays in the list for Redo; only the position moves.
    const TEditStep& step = FSteps[--FPosition];
    PointAt(body, parts, step.Point) = step.Before;
    for (const TPointChange& change : step.More)
        PointAt(body, parts, change.Point) = change.Before;
    // The step below may not grow any more: a move now is a change of its own.
    FSealed = FPosition;
    return step;
}

std::optional<TEditStep> TEditHistory::Redo(TBodyPoints& body, TPartPoints& parts)
{
    if (!CanRedo())
        return std::nullopt;
    // Takes the first undone step: at position 2 of 3 it applies index 2 and leaves the position
    // at 3.
    const TEditStep& step = FSteps[FPosition++];
    PointAt(body, parts, step.Point) = step.After;
    for (const TPointChange& change : step.More)
        PointAt(body, parts, change.Point) = change.After;
    FSealed = FPosition;
    return step;
}
