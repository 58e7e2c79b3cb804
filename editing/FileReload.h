#pragma once

#include "editing/EditSession.h"
#include "editing/Suggestions.h"

#include <string>
#include <vector>

// What a change on the disk of one file of the loaded set comes to.
enum class TFileChangeKind {
    // Not a file of the set, or it holds the points the editor knows it holds
    // (the editor's own save, say): nothing to do.
    None,
    // The sprites were read again; the points and the undo history stay.
    SpriteReloaded,
    // The part had no unsaved changes: its points were read again, as one step
    // that undo takes back.
    PointsReloaded,
    // The part has unsaved changes of its own: ask Question, then ReloadPoints
    // or KeepPoints. Changes to other parts ask nothing.
    AskFirst,
    // The file is gone; nothing in memory changed.
    Vanished,
    // The file could not be read, or holds what a load would refuse (too few
    // sprites, more pixels than the set may hold), or its pixels end early (a
    // program still writing it, say): nothing changed.
    Failed,
};

struct TFileChange {
    TFileChangeKind Kind = TFileChangeKind::None;
    int Part = -1;
    std::string Path;
    // What the status line says, when anything.
    std::string Message;
    // For AskFirst: the question, a line under it, and the points the file
    // holds now.
    std::string Question;
    std::string Informative;
    TBodyPoints Body{};
    TPartSlots Slots{};
    // For SpriteReloaded: when the part's drawings only moved, how far; when
    // they changed otherwise, the points carried to them. Either is asked
    // about before the points change.
    std::optional<TDrawingsMoved> Moved;
    std::optional<TDrawingsChanged> Redrawn;
};

// The set's files worth watching: the 28 the tables and sprites came from.
std::vector<std::string> SetFiles(const TEditSession& session);

// The file at path changed, was replaced or vanished: applies the rules for it.
// A sprite file read again replaces the part's sprites; its points stay until
// the answer to Moved's or Redrawn's question.
TFileChange FileChanged(TEditSession& session, const std::string& path);
// The answers to AskFirst: the file's points take the place of the part's
// own (one step, as a reload without a question), or the part keeps its own
// and a save writes them over the file. Either way the file's points count as
// what is on the disk.
void ReloadPoints(TEditSession& session, const TFileChange& change);
void KeepPoints(TEditSession& session, const TFileChange& change);
