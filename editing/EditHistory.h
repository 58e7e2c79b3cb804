#pragma once

#include "partset/unitAttFiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One attachment point of the tables: for the body, BodyPoints[Slot][Index]
// with Index 0..5, for any other part PartPoints[Part][Slot][Index] with Index 0
// (root link) or 1 (next link).
struct TPointRef {
    int Part = 0;
    int Slot = 0;
    int Index = 0;
    friend bool operator==(const TPointRef&, const TPointRef&) = default;
};

// The entry of the tables that ref names; ref must lie inside them.
TAttPoint& PointAt(TBodyPoints& body, TPartPoints& parts, const TPointRef& ref);
TAttPoint PointAt(const TBodyPoints& body, const TPartPoints& parts, const TPointRef& ref);
// "Left Shin next link, slot 2", "Body tail link, slot 1".
std::string PointName(const TPointRef& ref);

// How a point was changed; only small moves of the same point merge.
enum class TEditKind { Move, Place, Drag };

// One point's value before and after a change.
struct TPointChange {
    TPointRef Point;
    TAttPoint Before;
    TAttPoint After;
};

// What one step did: the point, its value before and after, and its name.
struct TEditStep {
    TPointRef Point;
    TAttPoint Before;
    TAttPoint After;
    TEditKind Kind = TEditKind::Place;
    // When the step last grew, in milliseconds of any steady clock.
    std::int64_t LastMs = 0;
    std::string Name;
    // The further points of a step that changed several at once (a paste).
    std::vector<TPointChange> More;
};

// The undo history of the attachment tables, and the state they had when last
// loaded or saved. Each change of one point is a step; moves of the same point by
// the arrow pad or the arrow keys less than MergeMs apart grow one step.
class TEditHistory {
  public:
    static constexpr std::int64_t MergeMs = 1000;

    // A new part set or a fresh start: no steps, and these tables are the clean state.
    void Reset(const TBodyPoints& body, const TPartPoints& parts);
    // The tables were written: they are the clean state now.
    void MarkSaved(const TBodyPoints& body, const TPartPoints& parts);
    // True when the tables differ from the clean state. Before the first load or
    // save there is none: the tables hold no part set whose changes could be lost.
    bool Modified(const TBodyPoints& body, const TPartPoints& parts) const;
    // The same for one part's points alone: the body's six for the body, the two
    // links of every slot for any other part.
    bool PartModified(int part, const TBodyPoints& body, const TPartPoints& parts) const;

    // Records a change already made to the tables. A change that leaves the point
    // as it was records nothing, and a merged move that brings the point back to
    // where its step began drops that step. Drops every step that could be redone.
    void Record(const TPointRef& point, TAttPoint before, TAttPoint after, TEditKind kind, std::int64_t nowMs);

    // The tables as last loaded or saved: what their files hold, as far as the
    // editor knows.
    const TBodyPoints& CleanBody() const { return FCleanBody; }
    const TPartPoints& CleanParts() const { return FCleanParts; }
    // One part's file holds other points now (read again from the disk, or
    // found changed and kept as they are here): body (for the body) or slots
    // (for any other part) are that part's clean state. The steps stay, but
    // no later move merges into them, so that undo can come back to exactly
    // the state of that moment.
    void MarkPartClean(int part, const TBodyPoints& body, const TPartSlots& slots);
    // Records changes already made to several points as one step called name,
    // which never merges; the points left as they were are not part of it, and
    // nothing is recorded when none changed.
    void RecordTogether(const std::vector<TPointChange>& changes, const std::string& name, std::int64_t nowMs);

    bool CanUndo() const { return FPosition > 0; }
    bool CanRedo() const { return FPosition < FSteps.size(); }
    // Puts the point of the last step back and returns that step; nothing when
    // there is nothing to undo.
    std::optional<TEditStep> Undo(TBodyPoints& body, TPartPoints& parts);
    std::optional<TEditStep> Redo(TBodyPoints& body, TPartPoints& parts);

    std::size_t UndoCount() const { return FPosition; }
    std::size_t RedoCount() const { return FSteps.size() - FPosition; }
    const TEditStep* LastStep() const { return FPosition > 0 ? &FSteps[FPosition - 1] : nullptr; }

  private:
    std::vector<TEditStep> FSteps;
    // Steps below this index are done; the others can be redone.
    std::size_t FPosition = 0;
    // No later move merges into the steps below this index: they were undone,
    // redone or saved since.
    std::size_t FSealed = 0;
    bool FHasClean = false;
    TBodyPoints FCleanBody{};
    TPartPoints FCleanParts{};
};
