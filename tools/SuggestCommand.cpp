/*
 * Runs in a fixed order: the options are checked, the set is loaded, a suggestion is made for each
 * slot that needs one, and only then are the suggestions stored in the manager, printed and
 * written. The TAttManager is the shared state: it supplies the drawings and the starting points,
 * and Store overwrites its points before Write turns them into the ATT file. With --from, a second
 * manager holds the other combination and is only read after loading. Bad options raise
 * TUsageError, while files the set does not have raise TFailure.
 */
#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"

#include "art/Suggest.h"
#include "partset/AttWriter.h"
#include "platform/SafeSave.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Writes one part's ATT file with the points of every slot carried from one
// slot of its own, or from the same part of another combination, by the fit
// between the drawings.

namespace {

int ParsePart(const QCommandLineParser& parser)
{
    const QString text = Required(parser, "part");
    // A letter is tried first and anything else is read as a number, so "c" and "2" both give part
    // 2. A letter past the last part fails the number reading as well and ends in the error.
    if (text.size() == 1 && text[0] >= 'a' && text[0] <= PartLetter(TailTip))
        return text[0].unicode() - 'a';
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 0 || number >= PartCount)
        throw TUsageError{"--part must be a part letter a-n or a number 0-13, not \"" + text + "\""};
    return number;
}

// "43j", or a part key of the same part ("c43j").
void ParseFromKey(const QCommandLineParser& parser, int part, TAttManager& other)
{
    QString key = parser.value("from");
    // The leading letter is dropped only if it is that of the part being written. For part 2
    // "c43j" becomes "43j"; for part 0 it stays four long and fails the length test below, which
    // also guards the indexing.
    if (key.size() == 4 && key[0] == QChar(PartLetter(part)))
        key = key.mid(1);
    if (key.size() != 3 || key[0] < '0' || key[0] > '7' || key[1] < '0' || key[1] > '6' || key[2] < 'a' || key[2] > 'z')
        throw TUsageError{"--from must name a combination (\"43j\": species and sex 0-7, life stage 0-6, variant "
                          "a-z) or a key of the same part, not \"" +
                          parser.value("from") + "\""};
    // The digits become numbers and the letter stays a character: "43j" gives 4, 3 and 'j'.
    // Nothing else in other is touched, so its folders must be set separately before it is loaded.
    other.SpeciesSex = static_cast<std::uint8_t>(key[0].unicode() - '0');
    other.LifeStage = static_cast<std::uint8_t>(key[1].unicode() - '0');
    other.Variant = static_cast<char>(key[2].unicode());
}

void Write(const TAttManager& manager, int part, const QString& path)
{
    // The body keeps its points in a table of its own and has its own ATT builder, so Write and
    // Store both have to branch on it.
    const std::string bytes =
        part == Body ? BuildBodyAtt(manager.BodyPoints) : BuildPartAtt(manager.PartPoints[std::size_t(part)]);
    SaveFiles({{path.toStdString(), bytes}});
}

// Overwrites the slot's points in place. The slot's array must have room for s.Points.size()
// entries; any beyond that keep their old values.
void Store(TAttManager& manager, int part, const TSlotSuggestion& s)
{
    for (std::size_t i = 0; i < s.Points.size(); ++i) {
        if (part == Body)
            manager.BodyPoints[std::size_t(s.Slot)][i] = s.Points[i];
        else
            manager.PartPoints[std::size_t(part)][std::size_t(s.Slot)][i] = s.Points[i];
    }
}

// A marked slot says so in words a script can find: "look at it: " and why.
void PrintSlot(const TSlotSuggestion& s)
{
    std::string line = "slot " + std::to_string(s.Slot) + ": ";
    char percent[16];
    // The number is padded to three places so that the slots' lines align: " 87 %" above "100 %".
    std::snprintf(percent, sizeof percent, "%3d %%", ConfidencePercent(s.Confidence));
    line += percent;
    if (s.Doubtful())
        line += std::string("  look at it: ") + DoubtReason(s.Doubt);
    Out(line + "\n");
}

// The part's files of the combination --from names: a search that had to fall
// back to another combination's file is refused unless --fallback takes it.
void RequireOwnFiles(const QCommandLineParser& parser, const TAttManager& other, int part)
{
    // Compares the key asked for with the keys LoadSet really found, so other must be loaded
    // before this call.
    const std::string key = other.SelectedKey(part);
    const std::string& att = other.LoadedAtt[std::size_t(part)];
    const std::string& s16 = other.LoadedS16[std::size_t(part)];
    if ((att == key && s16 == key) || parser.isSet("fallback"))
        return;
    // At least one key differs here, so if neither matches, both files are missing. substr(1)
    // takes off the part letter, turning "c43j" back into the "43j" of the option.
    throw TFailure{QString::fromStdString("--from " + key.substr(1) + ": the part set has no " +
                                          (att == key   ? "sprite file"
                                           : s16 == key ? "ATT file"
                                                        : "files") +
                                          " of " + PartNames[std::size_t(part)] + " " + key +
                                          "; the search found ATT " + att + " and sprites " + s16 +
                                          ": give --fallback to carry from those")};
}

} // namespace

void AddSuggestOptions(QCommandLineParser& parser)
{
    AddSetOptions(parser);
    parser.addOptions({
        {"part", "The part: a letter a-n or a number 0-13.", "P"},
        {"from-slot", "Carry the points of this slot 0-9 to the part's other nine slots.", "N"},
        {"from",
         "Carry the points of the same part of another combination (\"43j\", or its key \"c43j\") to this "
         "combination's sprites, slot by slot. Its files are searched in the same folders, with the cascade.",
         "KEY"},
        {"fallback", "With --from: when the part set has no file of that combination for the part, carry from the "
                     "files the cascade search finds instead."},
        {{"o", "output"}, "The ATT file to write, as the editor's Save writes it.", "FILE"},
    });
}

int Suggest(const QCommandLineParser& parser)
{
    NoPositionalArguments(parser);
    TAttManager manager;
    ParseSet(parser, manager);
    const int part = ParsePart(parser);
    const QString output = Required(parser, "output");
    // Equal answers mean both options or neither, and both cases are refused.
    if (parser.isSet("from-slot") == parser.isSet("from"))
        throw TUsageError{"give either --from-slot N or --from KEY"};
    TAttManager other;
    // Without --from-slot this yields 0, which is harmless because fromSlot is used only in the
    // branch that has no --from.
    const int fromSlot = ParseInt(parser, "from-slot", 0, PoseSlotCount - 1, 0);
    if (parser.isSet("from")) {
        // The other combination is searched in the same folders, which must be in place before
        // LoadSet(other).
        other.AttFolder = manager.AttFolder;
        other.S16Folder = manager.S16Folder;
        ParseFromKey(parser, part, other);
    }
    LoadSet(manager);
    const TPartArt art = PartArt(*manager.SpriteFiles[std::size_t(part)], part);
    std::vector<TSlotSuggestion> suggested;
    std::string from;
    if (parser.isSet("from")) {
        LoadSet(other);
        RequireOwnFiles(parser, other, part);
        const TPartArt before = PartArt(*other.SpriteFiles[std::size_t(part)], part);
        // Slots are paired by number, the old drawing of slot 3 with the new drawing of slot 3, so
        // all of them get a suggestion here.
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            suggested.push_back(CarryToSprite(before[std::size_t(slot)], art[std::size_t(slot)], part,
                                              SlotPoints(other, part, slot), slot));
        from = other.LoadedAtt[std::size_t(part)] + " (sprites " + other.LoadedS16[std::size_t(part)] + ")";
    } else {
        // The joints are taken from the manager while it still holds the points as loaded, before
        // Store changes any.
        const TNeighbourJoints joints(manager, part);
        const TPartSuggestion all =
            SuggestOtherSlots(art, part, SlotPoints(manager, part, fromSlot), fromSlot, joints.Joints());
        suggested = all.Slots;
        from = "slot " + std::to_string(fromSlot);
    }
    std::vector<int> marked;
    // Storing waits until every suggestion is made, since --from-slot reads its source points from
    // this same manager.
    for (const TSlotSuggestion& s : suggested) {
        Store(manager, part, s);
        if (s.Doubtful())
            marked.push_back(s.Slot);
    }
    // Goes through the slot numbers rather than the suggestions, so that the source slot of
    // --from-slot, which has no suggestion, still gets its line in order.
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        const auto s = std::find_if(suggested.begin(), suggested.end(),
                                    [&](const TSlotSuggestion& one) { return one.Slot == slot; });
        if (s == suggested.end())
            Out("slot " + std::to_string(slot) + ": the points given\n");
        else
            PrintSlot(*s);
    }
    Write(manager, part, output);
    std::string summary = std::string(PartNames[std::size_t(part)]) + " points from " + from + " written to " +
                          output.toStdString() + "; ";
    if (marked.empty())
        summary += "no slot marked";
    else {
        // With --from-slot the total leaves out the source slot, for example "2 of 9 slots marked
        // to look at: 3 7".
        summary +=
            std::to_string(marked.size()) + " of " + std::to_string(suggested.size()) + " slots marked to look at:";
        for (int slot : marked) {
            summary += ' ';
            summary += std::to_string(slot);
        }
    }
    Out(summary + "\n");
    return 0;
}
