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

int PartOf(const std::array<std::string, PartCount>& files, const std::string& path)
{
    const auto it = std::find(files.begin(), files.end(), path);
    return it == files.end() ? -1 : static_cast<int>(it - files.begin());
}

// The first line of a failure's details, or its message when it has none.
std::string Reason(const Exception& e)
{
    return e.Details.empty() ? e.Message : e.Details.substr(0, e.Details.find('\n'));
}

// The file's points in place of the part's own in the tables.
void Apply(TEditSession& session, const TFileChange& change)
{
    TAttManager& m = session.Manager;
    if (change.Part == Body)
        m.BodyPoints = change.Body;
    else
        m.PartPoints[static_cast<std::size_t>(change.Part)] = change.Slots;
}

// The file's points as the part's clean state, leaving the tables alone.
void MarkOnDisk(TEditSession& session, const TFileChange& change)
{
    session.History.MarkPartClean(change.Part, change.Body, change.Slots);
}

TFileChange SpriteChanged(TEditSession& session, int part, const std::string& path)
{
    TFileChange change = Change(TFileChangeKind::SpriteReloaded, part, path);
    try {
        TS16File file;
        file.LoadFromFile(path);
        if (file.Count() < SpriteCount(part))
            throw Exception(std::to_string(file.Count()) + " sprites, where " + PartNames[part] + " needs " +
                            std::to_string(SpriteCount(part)));
        file.SetFormat(false);
        // The sprite file object stays; the pictures keep pointing at it.
        *session.Manager.SpriteFiles[static_cast<std::size_t>(part)] = std::move(file);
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
    change.Body = session.History.CleanBody();
    change.Slots = session.History.CleanParts()[static_cast<std::size_t>(part)];
    try {
        ReadAttFileAt(path, part, change.Body, change.Slots);
    } catch (const Exception& e) {
        change.Kind = TFileChangeKind::Failed;
        change.Message = "Not reloaded, " + Reason(e);
        return change;
    }
    const bool same = part == Body ? change.Body == session.History.CleanBody()
                                   : change.Slots == session.History.CleanParts()[static_cast<std::size_t>(part)];
    if (same) {
        change.Kind = TFileChangeKind::None;
        return change;
    }
    if (session.Modified()) {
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
    if (!FileExists(path)) {
        TFileChange change = Change(TFileChangeKind::Vanished, attPart >= 0 ? attPart : s16Part, path);
        change.Message = path + " is gone from the disk; the editor keeps what it read";
        return change;
    }
    return attPart >= 0 ? AttChanged(session, attPart, path) : SpriteChanged(session, s16Part, path);
}

void ReloadPoints(TEditSession& session, const TFileChange& change)
{
    // A drag in progress ends first, as one change of the points it replaces.
    session.EndDrag();
    Apply(session, change);
    MarkOnDisk(session, change);
}

void KeepPoints(TEditSession& session, const TFileChange& change)
{
    MarkOnDisk(session, change);
}
