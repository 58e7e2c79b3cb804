#include "checks/PartSetCheck.h"

#include "art/ArtChecks.h"
#include "checks/SlotConsistency.h"
#include "checks/StalePoints.h"
#include "partset/LimbLengths.h"
#include "partset/unitAttFiles.h"
#include "platform/Exception.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

namespace {

const char* const BodyPointNames[BodyPointCount] = {"head link",     "left leg link",  "right leg link",
                                                    "left arm link", "right arm link", "tail link"};
const char* const PartPointNames[2] = {"root link", "next link"};

// The head file holds twenty sprites for each of the six emotions.

// Through the platform's file calls, which take UTF-8 names on every system.
std::string ReadBytes(const std::string& path)
{
    const TFileHandle file = OpenFileForReading(path);
    if (!file)
        throw EInOutError("Cannot read " + path);
    std::string bytes;
    char buffer[64 * 1024];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, n);
    if (std::ferror(file.get()))
        throw EInOutError("Cannot read " + path);
    return bytes;
}

// The keys of the files whose path is folder + key + extension. The folder is
// joined by plain concatenation, as the editor joins it, so a folder given
// without its trailing separator names files with a prefix in its parent.
std::vector<std::string> KeyFiles(const std::string& folder, const std::string& extension)
{
    const std::string directory = FolderOf(folder);
    const std::string prefix = folder.substr(directory.size());
    std::vector<std::string> keys;
    for (const std::string& name : FileNamesIn(directory.empty() ? "." : directory)) {
        if (name.size() != prefix.size() + 4 + extension.size() || !name.starts_with(prefix) ||
            !name.ends_with(extension))
            continue;
        const std::string key = name.substr(prefix.size(), 4);
        if (IsPartKey(key))
            keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// What one combination's files hold, for the checks that look at the drawings.
struct TCombinationArt {
    TBodyPoints BodyPoints{};
    TPartPoints PartPoints{};
    std::array<bool, PartCount> HavePoints{};
    std::array<std::optional<TPartArt>, PartCount> Art;
};

class TChecker {
  public:
    explicit TChecker(TCheckResult& result) : FResult(result) {}

    void Report(const std::string& file, int line, TSeverity severity, const std::string& message)
    {
        FResult.Problems.push_back({file, line, severity, "", message});
    }
    void Report(std::vector<TProblem> problems)
    {
        FResult.Problems.insert(FResult.Problems.end(), std::make_move_iterator(problems.begin()),
                                std::make_move_iterator(problems.end()));
    }

    // Loads one S16 file with the editor's reader and reports what it finds.
    // Returns the loaded file when its sprites can be used.
    std::optional<TS16File> CheckS16(const std::string& path, char letter)
    {
        TS16File file;
        try {
            file.LoadFromFile(path);
        } catch (const EInOutError& e) {
            Report(path, 0, TSeverity::Error, "cut short in the header or the sprite directory: " + e.Message);
            return std::nullopt;
        } catch (const Exception& e) {
            Report(path, 0, TSeverity::Error, e.Message);
            return std::nullopt;
        }
        // The reader never reads past the directory's last block; a file that
        // ends earlier leaves the last sprites with pixels it did not supply.
        std::uintmax_t expected = S16HeaderSize + S16DirectoryEntrySize * std::uintmax_t(file.Count());
        for (const auto& sprite : file.Sprites)
            expected += 2 * std::uintmax_t(sprite->Width) * sprite->Height;
        const std::uintmax_t size = FileSize(path).value_or(0);
        if (size < expected)
            Report(path, 0, TSeverity::Warning,
                   "pixel data cut short: " + std::to_string(size) + " of " + std::to_string(expected) +
                       " bytes; the missing pixels are transparent");
        const int needed = SpriteCount(letter - 'a');
        if (file.Count() < needed)
            Report(path, 0, TSeverity::Error,
                   std::to_string(file.Count()) + " sprites where composing needs " + std::to_string(needed));
        for (int i = 0; i < file.Count(); ++i) {
            const TS16Sprite& s = file.GetSprite(i);
            if (s.Width == 0 || s.Height == 0)
                Report(path, 0, TSeverity::Error,
                       "sprite " + std::to_string(i) + " is " + std::to_string(s.Width) + " x " +
                           std::to_string(s.Height) + " pixels; the editor cannot show it as the part under edit");
        }
        return file;
    }

    // Reads one ATT file with the editor's reader and reports what it finds.
    // A part's points read whole are kept in Read for the checks across files.
    void CheckAtt(const std::string& path, char letter, const TS16File* sprites)
    {
        Read.reset();
        ReadBody.reset();
        const bool body = letter == PartLetter(Body);
        const int perLine = body ? 2 * BodyPointCount : 4;
        std::string bytes;
        std::vector<std::string> lines; // as the editor splits them
        try {
            bytes = ReadBytes(path);
            TTextFile text;
            text.Open(path);
            while (!text.Eof())
                lines.push_back(text.ReadLine());
        } catch (const Exception& e) {
            Report(path, 0, TSeverity::Error, e.Message);
            return;
        }
        // The line (split at CR) of the first LF that follows no CR.
        int bareLf = 0;
        for (std::size_t i = 0, crs = 0; i < bytes.size() && !bareLf; ++i) {
            if (bytes[i] == '\r')
                ++crs;
            else if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
                bareLf = int(crs) + 1;
        }

        // The editor's reader stores each number as soon as it is cut. Reading into
        // two tables filled with different values shows how many numbers it took
        // before a failure: an entry that kept its fill value in both was never
        // reached, since no number can equal both.
        std::vector<TAttPoint> first, second;
        std::string failure;
        ReadAll(path, body, std::numeric_limits<std::int32_t>::min(), first, failure);
        if (!failure.empty()) {
            ReadAll(path, body, std::numeric_limits<std::int32_t>::max(), second, failure);
            std::size_t numbers = 0;
            for (std::size_t i = 0; i < first.size(); ++i) {
                const bool x = first[i].X != std::numeric_limits<std::int32_t>::min() ||
                               second[i].X != std::numeric_limits<std::int32_t>::max();
                const bool y = first[i].Y != std::numeric_limits<std::int32_t>::min() ||
                               second[i].Y != std::numeric_limits<std::int32_t>::max();
                numbers += x + y;
                if (!y)
                    break;
            }
            const int line = int(numbers) / perLine; // 0-based
            if (bareLf)
                Report(path, bareLf, TSeverity::Error,
                       "the line ends with LF alone; the editor needs CR LF and reads the lines as one");
            else if (line >= int(lines.size()))
                Report(path, line + 1, TSeverity::Error,
                       "fewer than ten lines: the file has " + std::to_string(lines.size()));
            else
                Report(path, line + 1, TSeverity::Error, failure);
            return;
        }

        if (bareLf)
            Report(path, bareLf, TSeverity::Warning, "the line ends with LF alone; the editor needs CR LF");
        for (int i = 0; i < PoseSlotCount && i < int(lines.size()); ++i) {
            std::string line = lines[i], token;
            int tokens = 0;
            for (std::string rest = Trimmed(line); !rest.empty(); ++tokens)
                NextToken(rest, token);
            if (tokens > perLine)
                Report(path, i + 1, TSeverity::Warning,
                       std::to_string(tokens) + " numbers where the editor reads " + std::to_string(perLine) +
                           "; it ignores the rest");
        }
        for (std::size_t i = PoseSlotCount; i < lines.size(); ++i)
            if (!Trimmed(lines[i]).empty()) {
                Report(path, int(i) + 1, TSeverity::Warning, "text after the tenth line; the editor ignores it");
                break;
            }
        if (sprites)
            CheckPoints(path, letter, first, *sprites);
        if (body) {
            ReadBody.emplace();
            for (int slot = 0; slot < PoseSlotCount; ++slot)
                for (int k = 0; k < BodyPointCount; ++k)
                    (*ReadBody)[std::size_t(slot)][std::size_t(k)] = first[std::size_t(BodyPointCount * slot + k)];
        } else {
            Read.emplace();
            for (int slot = 0; slot < PoseSlotCount; ++slot)
                for (int k = 0; k < 2; ++k)
                    (*Read)[std::size_t(slot)][std::size_t(k)] = first[std::size_t(2 * slot + k)];
        }
    }

    // The points of the last part file CheckAtt read whole, or of the body's.
    std::optional<TPartSlots> Read;
    std::optional<TBodyPoints> ReadBody;

    // A limb longer or shorter than its counterpart of the same combination in
    // some slot: the author sees one side at a time and misses it.
    void CheckLimbLengths(const std::string& attFolder, const std::string& combination, const TPartPoints& points,
                          const std::vector<bool>& have)
    {
        for (const TLimbMismatch& m : LimbMismatches(points)) {
            if (!have[std::size_t(m.Part)] || !have[std::size_t(m.Counterpart)])
                continue;
            const std::string other = std::string(1, PartLetter(m.Counterpart)) + combination + ".att";
            Report(attFolder + PartLetter(m.Part) + combination + ".att", m.Slot + 1, TSeverity::Warning,
                   std::string(PartNames[std::size_t(m.Part)]) + " is " + LengthText(m.Length) +
                       " pixels long in slot " + std::to_string(m.Slot) + ", " + PartNames[std::size_t(m.Counterpart)] +
                       " (" + other + ") " + LengthText(m.CounterpartLength));
        }
    }

    // Links away from their own drawing, and joints whose two drawings do not
    // meet, in one combination: the numbers alone agree with each other when
    // the art under them changed.
    void CheckDrawings(const std::string& attFolder, const std::string& combination, const TCombinationArt& set)
    {
        const TCombinationView view = ViewOf(set);
        const std::array<const TPartArt*, PartCount>& art = view.Art;
        auto fileOf = [&](int part) { return attFolder + PartLetter(part) + combination + ".att"; };
        for (int part = 0; part < PartCount; ++part)
            if (art[std::size_t(part)])
                for (const TLinkOffDrawing& off :
                     LinksOffDrawing(*art[std::size_t(part)], part, set.BodyPoints, set.PartPoints)) {
                    // A link outside its sprite is reported as that already.
                    const TSpriteArt& drawing = (*art[std::size_t(part)])[std::size_t(off.Slot)];
                    if (off.Point.X >= 0 && off.Point.Y >= 0 && off.Point.X < drawing.Width() &&
                        off.Point.Y < drawing.Height())
                        Report(fileOf(part), off.Slot + 1, TSeverity::Warning, Describe(off));
                }
        for (const TJointGap& gap : JointGaps(art, set.BodyPoints, set.PartPoints))
            Report(fileOf(gap.Part), gap.Slot + 1, TSeverity::Warning, Describe(gap));
        const std::array<std::string, PartCount> files = FilesOf(attFolder, combination);
        Report(CheckSlotConsistency(art, set.PartPoints, files));
        Report(CheckStalePoints(view, files));
    }

    // Each part of a combination against the same part of the reference.
    void CheckLikeReference(const std::string& attFolder, const std::string& combination, const TCombinationArt& set,
                            const std::string& referenceKey, const TCombinationArt& reference)
    {
        Report(CheckLike(ViewOf(reference), referenceKey, ViewOf(set), FilesOf(attFolder, combination)));
    }

    static TCombinationView ViewOf(const TCombinationArt& set)
    {
        TCombinationView view;
        for (int part = 0; part < PartCount; ++part)
            if (set.HavePoints[std::size_t(part)] && set.Art[std::size_t(part)])
                view.Art[std::size_t(part)] = &*set.Art[std::size_t(part)];
        view.BodyPoints = &set.BodyPoints;
        view.PartPoints = &set.PartPoints;
        return view;
    }

    static std::array<std::string, PartCount> FilesOf(const std::string& attFolder, const std::string& combination)
    {
        std::array<std::string, PartCount> files;
        for (int part = 0; part < PartCount; ++part)
            files[std::size_t(part)] = attFolder + PartLetter(part) + combination + ".att";
        return files;
    }

  private:
    static std::string Trimmed(const std::string& text)
    {
        std::size_t a = 0, b = text.size();
        while (a < b && static_cast<unsigned char>(text[a]) <= 32)
            ++a;
        while (b > a && static_cast<unsigned char>(text[b - 1]) <= 32)
            --b;
        return text.substr(a, b - a);
    }

    // Reads the file with the editor's reader into points (ten lines of six or two
    // points, in reading order), every entry filled with fill first. failure gets
    // the conversion error's message, or stays empty.
    static void ReadAll(const std::string& path, bool body, std::int32_t fill, std::vector<TAttPoint>& points,
                        std::string& failure)
    {
        failure.clear();
        TTextFile file;
        file.Open(path);
        std::string rest;
        auto read = [&](auto& table, auto&& readFile) {
            for (auto& slot : table)
                slot.fill({fill, fill});
            try {
                readFile(file, table, rest);
            } catch (const Exception& e) {
                // The load's warning box shows what was left of the line.
                failure = e.Message + (rest.empty() ? "" : "; left on the line: \"" + rest + "\"");
            }
            for (const auto& slot : table)
                points.insert(points.end(), slot.begin(), slot.end());
        };
        if (body) {
            TBodyPoints table;
            read(table, ReadBodyFile);
        } else {
            TPartSlots table;
            read(table, ReadPartFile);
        }
    }

    // Points outside the sprites of their pose slot: the cross drawn there is cut
    // off, and a part joined there hangs in the air.
    void CheckPoints(const std::string& path, char letter, const std::vector<TAttPoint>& points,
                     const TS16File& sprites)
    {
        const int perSlot = letter == PartLetter(Body) ? BodyPointCount : 2;
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            // The head draws a slot with the sprites of every emotion, awake and asleep.
            std::vector<int> indices{slot};
            if (letter == PartLetter(Head))
                for (int i = slot + PoseSlotCount; i < HeadSpriteCount; i += PoseSlotCount)
                    indices.push_back(i);
            for (int k = 0; k < perSlot; ++k) {
                const TAttPoint p = points[std::size_t(slot * perSlot + k)];
                for (int index : indices) {
                    if (index >= sprites.Count())
                        break;
                    const TS16Sprite& s = sprites.GetSprite(index);
                    if (p.X >= 0 && p.Y >= 0 && p.X < s.Width && p.Y < s.Height)
                        continue;
                    Report(path, slot + 1, TSeverity::Warning,
                           std::string(letter == PartLetter(Body) ? BodyPointNames[k] : PartPointNames[k]) + " (" +
                               std::to_string(p.X) + ", " + std::to_string(p.Y) + ") lies outside sprite " +
                               std::to_string(index) + " (" + std::to_string(s.Width) + " x " +
                               std::to_string(s.Height) + ")");
                    break;
                }
            }
        }
    }

    TCheckResult& FResult;
};

} // namespace

int TCheckResult::Count(TSeverity severity) const
{
    return int(
        std::count_if(Problems.begin(), Problems.end(), [&](const TProblem& p) { return p.Severity == severity; }));
}

bool IsPartKey(const std::string& text)
{
    return text.size() == 4 && text[0] >= PartLetter(Head) && text[0] <= PartLetter(TailTip) && text[1] >= '0' &&
           text[1] <= '7' && text[2] >= '0' && text[2] <= '6' && text[3] >= 'a' && text[3] <= 'z';
}

std::string Counted(int count, const std::string& noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

TCheckResult CheckPartSetFolders(const std::string& attFolder, const std::string& s16Folder, const std::string& likeKey)
{
    TCheckResult result;
    TChecker checker(result);
    const std::vector<std::string> attKeys = KeyFiles(attFolder, ".att");
    const std::vector<std::string> s16Keys = KeyFiles(s16Folder, ".s16");
    result.AttFiles = int(attKeys.size());
    result.S16Files = int(s16Keys.size());
    // Regression: a folder given without its separator, or the wrong folder,
    // checked nothing and passed.
    if (attKeys.empty())
        checker.Report(attFolder, 0, TSeverity::Error,
                       "no ATT file named by a part key (such as a43j.att) is in this folder");
    if (s16Keys.empty())
        checker.Report(s16Folder, 0, TSeverity::Error,
                       "no S16 file named by a part key (such as a43j.s16) is in this folder");

    std::map<std::string, std::optional<TS16File>> sprites;
    for (const std::string& key : s16Keys) {
        sprites[key] = checker.CheckS16(s16Folder + key + ".s16", key[0]);
        if (!std::binary_search(attKeys.begin(), attKeys.end(), key))
            checker.Report(s16Folder + key + ".s16", 0, TSeverity::Warning, "no ATT file of the same key");
    }
    // The limbs read whole, by combination ("43j").
    std::map<std::string, std::pair<TPartPoints, std::vector<bool>>> limbs;
    std::map<std::string, TCombinationArt> drawings;
    for (const std::string& key : attKeys) {
        const auto found = sprites.find(key);
        const TS16File* s16 = found != sprites.end() && found->second ? &*found->second : nullptr;
        checker.CheckAtt(attFolder + key + ".att", key[0], s16);
        const int part = key[0] - PartLetter(Head);
        if (checker.Read || checker.ReadBody) {
            TCombinationArt& set = drawings[key.substr(1)];
            if (checker.ReadBody)
                set.BodyPoints = *checker.ReadBody;
            else
                set.PartPoints[std::size_t(part)] = *checker.Read;
            set.HavePoints[std::size_t(part)] = true;
            if (s16)
                set.Art[std::size_t(part)] = PartArt(*s16, part);
        }
        if (checker.Read && LimbCounterpart(part)) {
            auto& [points, have] = limbs[key.substr(1)];
            have.resize(PartCount);
            points[std::size_t(part)] = *checker.Read;
            have[std::size_t(part)] = true;
        }
        if (found == sprites.end())
            checker.Report(attFolder + key + ".att", 0, TSeverity::Warning, "no S16 file of the same key");
    }
    for (const auto& [combination, limb] : limbs)
        checker.CheckLimbLengths(attFolder, combination, limb.first, limb.second);
    for (const auto& [combination, set] : drawings)
        checker.CheckDrawings(attFolder, combination, set);
    if (!likeKey.empty()) {
        const auto reference = drawings.find(likeKey);
        if (reference == drawings.end())
            checker.Report(attFolder, 0, TSeverity::Error,
                           "no part of the combination " + likeKey + " to compare with is in this folder");
        else
            for (const auto& [combination, set] : drawings)
                if (combination != likeKey)
                    checker.CheckLikeReference(attFolder, combination, set, likeKey, reference->second);
    }
    std::stable_sort(result.Problems.begin(), result.Problems.end(), [](const TProblem& a, const TProblem& b) {
        return a.File != b.File ? a.File < b.File : a.Line < b.Line;
    });
    return result;
}
