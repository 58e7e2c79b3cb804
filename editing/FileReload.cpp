/*
 * Works out what a change on the disk to one of the loaded set's files means for the session.
 * FileChanged finds the part the path belongs to and hands over to SpriteChanged or AttChanged,
 * and failures they catch while reading come back as a Failed result with a message. New sprites
 * go into the manager at once. New points are compared with the history's saved state and go into
 * the session only when the part has no unsaved changes. Otherwise the result carries them until
 * the caller passes it to ReloadPoints or KeepPoints.
 */
#include "editing/FileReload.h"

#include "platform/Exception.h"
#include "platform/Files.h"

#include <algorithm>

namespace {

TFileChange Change(TFileChangeKind kind, int part, const std::string& path)
{
    TFileChange change;
    change.Kind = kind;
    change.Part = part;
    change.Path = path;
    return change;
}

// Paths are compared as plain text, so path must be spelled as the session holds it. Gives the
// first matching part, or -1.
int PartOf(const std::array<std::string, PartCount>& files, const std::string& path)
{
    const auto it = std::find(files.begin(), files.end(), path);
    return it == files.end() ? -1 : static_cast<int>(it - files.begin());
}

// The first line of a failure's details, or its message when it has none.
std::string Reason(const Exception& e)
{
    // Without a line break find gives npos, and substr then takes the whole text.
    return e.Details.empty() ? e.Message : e.Details.substr(0, e.Details.find('\n'));
}

// The pixel bytes the set's other sprite files hold: a reloaded file may take
// what they leave of the set's budget, as in a load.
std::uint64_t OtherPixelBytes(const TAttManager& m, int part)
{
    std::uint64_t bytes = 0;
    for (int other = 0; other < PartCount; ++other)
        if (other != part)
            bytes += PixelBytes(*m.SpriteFiles[static_cast<std::size_t>(other)]);
    return bytes;
}

TFileChange SpriteChanged(TEditSession& session, int part, const std::string& path)
{
    TFileChange change = Change(TFileChangeKind::SpriteReloaded, part, path);
    try {
        const std::uint64_t others = OtherPixelBytes(session.Manager, part);
        // The sizes are unsigned: without the comparison, a set already over the budget would wrap
        // round to a huge allowance.
        const std::uint64_t left = others < MaxPartSetPixelBytes ? MaxPartSetPixelBytes - others : 0;
        TS16File file;
        file.LoadFromFile(path, std::min(left, MaxS16PixelBytes));
        if (file.Count() < SpriteCount(part))
            throw Exception(std::to_string(file.Count()) + " sprites, where " + PartNames[part] + " needs " +
                            std::to_string(SpriteCount(part)));
        // A load takes such a file with black where its pixels are missing;
        // here it is most likely still being written, and its next change
        // brings the rest.
        const std::uint64_t needed =
            S16HeaderSize + std::uint64_t{S16DirectoryEntrySize} * file.Sprites.size() + PixelBytes(file);
        // A file that went away since it was read counts as 0 bytes and is refused below.
        const std::uint64_t size = FileSize(path).value_or(0);
        if (size < needed)
            throw Exception("the pixel data end early (" + std::to_string(size) + " of " + std::to_string(needed) +
                            " bytes)");
        file.SetFormat(false);
        // The sprite file object stays; the pictures keep pointing at it.
        TS16File& sprites = *session.Manager.SpriteFiles[static_cast<std::size_t>(part)];
        // The checks above throw before this line, so a file they refuse leaves the old sprites in
        // place. The old ones are kept for comparing the drawings.
        const TS16File before = std::move(sprites);
        sprites = std::move(file);
        // A plain move is looked for first. Redrawn is worked out only when there is none, so at
        // most one of the two is set.
        change.Moved = DrawingsMoved(before, sprites, part);
        if (!change.Moved)
            change.Redrawn = DrawingsChanged(session.Manager, before, sprites, part);
    } catch (const Exception& e) {
        change.Kind = TFileChangeKind::Failed;
        change.Message = "Not reloaded, " + path + ": " + e.Message;
        return change;
    }
    change.Message = "Reloaded " + path;
    return change;
}

TFileChange AttChanged(TEditSession& session, int part, const std::string& path)
{
    TFileChange change = Change(TFileChangeKind::PointsReloaded, part, path);
    // Both start from the saved points, so whatever the read does not fill still equals the saved
    // state.
    change.Body = session.History.CleanBody();
    change.Slots = session.History.CleanParts()[static_cast<std::size_t>(part)];
    try {
        ReadAttFileAt(path, part, change.Body, change.Slots);
    } catch (const Exception& e) {
        change.Kind = TFileChangeKind::Failed;
        change.Message = "Not reloaded, " + Reason(e);
        return change;
    }
    // The comparison is with the saved points, not those on screen. The editor's own save
    // therefore comes to nothing, even if the part was moved again since.
    const bool same = part == Body ? change.Body == session.History.CleanBody()
                                   : change.Slots == session.History.CleanParts()[static_cast<std::size_t>(part)];
    if (same) {
        change.Kind = TFileChangeKind::None;
        return change;
    }
    // Only the part's own unsaved changes are at stake.
    if (session.PartModified(part)) {
        // Nothing in the session changes yet. Body and Slots stay in the result for the answer to
        // use.
        change.Kind = TFileChangeKind::AskFirst;
        change.Question = "The file of the " + std::string(PartNames[part]) + " points has changed on the disk:\n" +
                          path + "\nReload the " + PartNames[part] + " points from it?";
        change.Informative = "Yes takes the file's points in place of the ones here; No keeps the points here, and "
                             "Save writes them over the file.";
        return change;
    }
    ReloadPoints(session, change);
    change.Message = "Reloaded " + path;
    return change;
}

} // namespace

// Empty names are skipped and a name met twice is listed once, so the list can be shorter than two
// files per part. It is empty before the first load.
std::vector<std::string> SetFiles(const TEditSession& session)
{
    std::vector<std::string> files;
    for (const auto* list : {&session.AttFiles, &session.S16Files})
        for (const std::string& file : *list)
            if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end())
                files.push_back(file);
    return files;
}

TFileChange FileChanged(TEditSession& session, const std::string& path)
{
    const int attPart = PartOf(session.AttFiles, path);
    const int s16Part = PartOf(session.S16Files, path);
    if (attPart < 0 && s16Part < 0)
        return {};
    // Tested before reading, so that a deleted file is reported as gone and not as a failed read.
    if (!FileExists(path)) {
        TFileChange change = Change(TFileChangeKind::Vanished, attPart >= 0 ? attPart : s16Part, path);
        change.Message = path + " is gone from the disk; the editor keeps what it read";
        return change;
    }
    return attPart >= 0 ? AttChanged(session, attPart, path) : SpriteChanged(session, s16Part, path);
}

// Uses the points read when change was made; the file is not read again. change must therefore
// come from FileChanged, with its part and points filled in.
void ReloadPoints(TEditSession& session, const TFileChange& change)
{
    session.TakeFromDisk(change.Part, change.Body, change.Slots);
}

void KeepPoints(TEditSession& session, const TFileChange& change)
{
    session.KeepOverDisk(change.Part, change.Body, change.Slots);
}
