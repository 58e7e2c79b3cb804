#include "checks/PartSetCheck.h"

#include "art/ArtChecks.h"
#include "partset/LimbLengths.h"
#include "partset/unitAttFiles.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/Processors.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

namespace {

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

std::string Trimmed(const std::string& text)
{
    std::size_t a = 0, b = text.size();
    while (a < b && static_cast<unsigned char>(text[a]) <= 32)
        ++a;
    while (b > a && static_cast<unsigned char>(text[b - 1]) <= 32)
        --b;
    return text.substr(a, b - a);
}

// A problem of a part's file at a line; the line of a pose slot names the slot.
TProblem ProblemAt(const std::string& file, int part, int line, TSeverity severity, const char* code,
                   const std::string& message)
{
    const int slot = line >= 1 && line <= PoseSlotCount ? line - 1 : -1;
    return {file, line, severity, code, message, part, slot};
}

// Reads one combination's files into loaded, reporting on its ReadProblems.
class TReader {
  public:
    explicit TReader(TLoadedCombination& loaded) : FLoaded(loaded) {}

    void Report(const std::string& file, int part, int line, TSeverity severity, const char* code,
                const std::string& message)
    {
        FLoaded.ReadProblems.push_back(ProblemAt(file, part, line, severity, code, message));
    }

    // Loads one S16 file with the editor's reader and reports what it finds.
    // Returns the loaded file when its sprites can be used.
    std::optional<TS16File> CheckS16(const std::string& path, int part)
    {
        TS16File file;
        try {
            file.LoadFromFile(path);
        } catch (const EInOutError& e) {
            Report(path, part, 0, TSeverity::Error, "s16-cut-short",
                   "cut short in the header or the sprite directory: " + e.Message);
            return std::nullopt;
        } catch (const Exception& e) {
            Report(path, part, 0, TSeverity::Error, "s16-unreadable", e.Message);
            return std::nullopt;
        }
        // The reader never reads past the directory's last block; a file that
        // ends earlier leaves the last sprites with pixels it did not supply.
        std::uintmax_t expected = S16HeaderSize + S16DirectoryEntrySize * std::uintmax_t(file.Count());
        for (const auto& sprite : file.Sprites)
            expected += 2 * std::uintmax_t(sprite->Width) * sprite->Height;
        const std::uintmax_t size = FileSize(path).value_or(0);
        if (size < expected)
            Report(path, part, 0, TSeverity::Warning, "s16-pixels-cut-short",
                   "pixel data cut short: " + std::to_string(size) + " of " + std::to_string(expected) +
                       " bytes; the missing pixels are transparent");
        const int needed = SpriteCount(part);
        if (file.Count() < needed)
            Report(path, part, 0, TSeverity::Error, "too-few-sprites",
                   std::to_string(file.Count()) + " sprites where composing needs " + std::to_string(needed));
        for (int i = 0; i < file.Count(); ++i) {
            const TS16Sprite& s = file.GetSprite(i);
            if (s.Width == 0 || s.Height == 0)
                Report(path, part, 0, TSeverity::Error, "empty-sprite",
                       "sprite " + std::to_string(i) + " is " + std::to_string(s.Width) + " x " +
                           std::to_string(s.Height) + " pixels; the editor cannot show it as the part under edit");
        }
        return file;
    }

    // Reads one ATT file with the editor's reader and reports what it finds.
    // Points read whole go to the combination's tables. Returns whether they did.
    bool CheckAtt(const std::string& path, int part)
    {
        const bool body = part == Body;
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
            Report(path, part, 0, TSeverity::Error, "att-unreadable", e.Message);
            return false;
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
                Report(path, part, bareLf, TSeverity::Error, "lf-line-end",
                       "the line ends with LF alone; the editor needs CR LF and reads the lines as one");
            else if (line >= int(lines.size()))
                Report(path, part, line + 1, TSeverity::Error, "too-few-lines",
                       "fewer than ten lines: the file has " + std::to_string(lines.size()));
            else
                Report(path, part, line + 1, TSeverity::Error, "unreadable-line", failure);
            return false;
        }

        if (bareLf)
            Report(path, part, bareLf, TSeverity::Warning, "lf-line-end",
                   "the line ends with LF alone; the editor needs CR LF");
        for (int i = 0; i < PoseSlotCount && i < int(lines.size()); ++i) {
            std::string token;
            int tokens = 0;
            for (std::string rest = Trimmed(lines[std::size_t(i)]); !rest.empty(); ++tokens)
                NextToken(rest, token);
            if (tokens > perLine)
                Report(path, part, i + 1, TSeverity::Warning, "extra-numbers",
                       std::to_string(tokens) + " numbers where the editor reads " + std::to_string(perLine) +
                           "; it ignores the rest");
        }
        for (std::size_t i = PoseSlotCount; i < lines.size(); ++i)
            if (!Trimmed(lines[i]).empty()) {
                Report(path, part, int(i) + 1, TSeverity::Warning, "text-after-last-line",
                       "text after the tenth line; the editor ignores it");
                break;
            }
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            if (body)
                for (int k = 0; k < BodyPointCount; ++k)
                    FLoaded.BodyPoints[std::size_t(slot)][std::size_t(k)] =
                        first[std::size_t(BodyPointCount * slot + k)];
            else
                for (int k = 0; k < 2; ++k)
                    FLoaded.PartPoints[std::size_t(part)][std::size_t(slot)][std::size_t(k)] =
                        first[std::size_t(2 * slot + k)];
        return true;
    }

  private:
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

    TLoadedCombination& FLoaded;
};

// Points outside the sprites of their pose slot: the cross drawn there is cut
// off, and a part joined there hangs in the air.
void PointsOutsideSprites(const TLoadedCombination& set, const TPartScope& scope, std::vector<TProblem>& problems)
{
    for (int part = 0; part < PartCount; ++part) {
        const TLoadedPart& loaded = set.Parts[std::size_t(part)];
        if (!scope[std::size_t(part)] || !loaded.HavePoints || !loaded.SpriteSizes)
            continue;
        const std::vector<TLoadedPart::TSize>& sizes = *loaded.SpriteSizes;
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            // The head draws a slot with the sprites of every emotion, awake and asleep.
            std::vector<int> indices{slot};
            if (part == Head)
                for (int i = slot + PoseSlotCount; i < HeadSpriteCount; i += PoseSlotCount)
                    indices.push_back(i);
            const TSlotPoints points = SlotPoints(set.BodyPoints, set.PartPoints, part, slot);
            for (int k = 0; k < int(points.size()); ++k) {
                const TAttPoint p = points[std::size_t(k)];
                for (int index : indices) {
                    if (index >= int(sizes.size()))
                        break;
                    const TLoadedPart::TSize s = sizes[std::size_t(index)];
                    if (p.X >= 0 && p.Y >= 0 && p.X < s.Width && p.Y < s.Height)
                        continue;
                    problems.push_back(
                        ProblemAt(loaded.AttFile, part, slot + 1, TSeverity::Warning, "point-outside-sprite",
                                  LinkName(part, k) + " (" + std::to_string(p.X) + ", " + std::to_string(p.Y) +
                                      ") lies outside sprite " + std::to_string(index) + " (" +
                                      std::to_string(s.Width) + " x " + std::to_string(s.Height) + ")"));
                    break;
                }
            }
        }
    }
}

// A limb longer or shorter than its counterpart of the same combination in some
// slot: the author sees one side at a time and misses it.
void LimbsUnlikeCounterparts(const TLoadedCombination& set, const TPartScope& scope, std::vector<TProblem>& problems)
{
    for (const TLimbMismatch& m : LimbMismatches(set.PartPoints)) {
        const TLoadedPart& part = set.Parts[std::size_t(m.Part)];
        const TLoadedPart& counterpart = set.Parts[std::size_t(m.Counterpart)];
        if (!scope[std::size_t(m.Part)] || !part.HavePoints || !counterpart.HavePoints)
            continue;
        const std::string other = std::string(1, PartLetter(m.Counterpart)) + set.Combination + ".att";
        problems.push_back(ProblemAt(part.AttFile, m.Part, m.Slot + 1, TSeverity::Warning, "limb-length",
                                     std::string(PartNames[std::size_t(m.Part)]) + " is " + LengthText(m.Length) +
                                         " pixels long in slot " + std::to_string(m.Slot) + ", " +
                                         PartNames[std::size_t(m.Counterpart)] + " (" + other + ") " +
                                         LengthText(m.CounterpartLength)));
    }
}

// The drawings of the parts whose points and sprites both loaded.
std::array<const TPartArt*, PartCount> DrawingsOf(const TLoadedCombination& set)
{
    std::array<const TPartArt*, PartCount> art{};
    for (int part = 0; part < PartCount; ++part) {
        const TLoadedPart& loaded = set.Parts[std::size_t(part)];
        if (loaded.HavePoints && loaded.Art)
            art[std::size_t(part)] = &*loaded.Art;
    }
    return art;
}

// Links away from their own drawing: the numbers alone agree with each other
// when the art under them changed.
void LinksOffDrawings(const TLoadedCombination& set, const TPartScope& scope, std::vector<TProblem>& problems)
{
    const std::array<const TPartArt*, PartCount> art = DrawingsOf(set);
    for (int part = 0; part < PartCount; ++part)
        if (scope[std::size_t(part)] && art[std::size_t(part)])
            for (const TLinkOffDrawing& off :
                 LinksOffDrawing(*art[std::size_t(part)], part, set.BodyPoints, set.PartPoints)) {
                // A link outside its sprite is reported as that already.
                const TSpriteArt& drawing = (*art[std::size_t(part)])[std::size_t(off.Slot)];
                if (off.Point.X >= 0 && off.Point.Y >= 0 && off.Point.X < drawing.Width() &&
                    off.Point.Y < drawing.Height())
                    problems.push_back(ProblemAt(set.Parts[std::size_t(part)].AttFile, part, off.Slot + 1,
                                                 TSeverity::Warning, "link-off-drawing", Describe(off)));
            }
}

// Joints whose two drawings do not meet, on the child's file.
void OpenJoints(const TLoadedCombination& set, const TPartScope& scope, std::vector<TProblem>& problems)
{
    for (const TJointGap& gap : JointGaps(DrawingsOf(set), set.BodyPoints, set.PartPoints, scope))
        problems.push_back(ProblemAt(set.Parts[std::size_t(gap.Part)].AttFile, gap.Part, gap.Slot + 1,
                                     TSeverity::Warning, "joint-gap", Describe(gap)));
}

} // namespace

const char* SeverityName(TSeverity severity)
{
    return severity == TSeverity::Error ? "error" : severity == TSeverity::Warning ? "warning" : "note";
}

TPartScope AffectedParts(int part)
{
    TPartScope scope;
    scope.set(std::size_t(part));
    for (int child = 0; child < PartCount; ++child)
        if (const std::optional<TPartJoint> joint = JointOf(child); joint && joint->Parent == part)
            scope.set(std::size_t(child));
    if (const std::optional<int> counterpart = LimbCounterpart(part))
        scope.set(std::size_t(*counterpart));
    return scope;
}

TLoadedCombination LoadCombination(const std::string& attFolder, const std::string& s16Folder,
                                   const std::string& combination, const TPartScope& att, const TPartScope& s16)
{
    TLoadedCombination loaded;
    loaded.Combination = combination;
    TReader reader(loaded);
    for (int part = 0; part < PartCount; ++part) {
        TLoadedPart& p = loaded.Parts[std::size_t(part)];
        const std::string key = PartLetter(part) + combination;
        if (s16[std::size_t(part)])
            p.S16File = s16Folder + key + ".s16";
        if (att[std::size_t(part)])
            p.AttFile = attFolder + key + ".att";
    }
    // S16 files first, as a report sorted by file lists them beside their ATT files.
    std::array<std::optional<TS16File>, PartCount> sprites;
    for (int part = 0; part < PartCount; ++part) {
        TLoadedPart& p = loaded.Parts[std::size_t(part)];
        if (p.S16File.empty())
            continue;
        sprites[std::size_t(part)] = reader.CheckS16(p.S16File, part);
        if (p.AttFile.empty())
            reader.Report(p.S16File, part, 0, TSeverity::Warning, "no-att-file", "no ATT file of the same key");
        if (const std::optional<TS16File>& file = sprites[std::size_t(part)]) {
            p.SpriteSizes.emplace();
            for (const auto& sprite : file->Sprites)
                p.SpriteSizes->push_back({sprite->Width, sprite->Height});
        }
    }
    for (int part = 0; part < PartCount; ++part) {
        TLoadedPart& p = loaded.Parts[std::size_t(part)];
        if (p.AttFile.empty())
            continue;
        p.HavePoints = reader.CheckAtt(p.AttFile, part);
        if (p.HavePoints && sprites[std::size_t(part)])
            p.Art = PartArt(*sprites[std::size_t(part)], part);
        if (p.S16File.empty())
            reader.Report(p.AttFile, part, 0, TSeverity::Warning, "no-s16-file", "no S16 file of the same key");
    }
    return loaded;
}

TLoadedCombination CombinationOf(const TAttManager& manager)
{
    TLoadedCombination loaded;
    loaded.Combination = manager.SelectedKey(Body).substr(1);
    loaded.BodyPoints = manager.BodyPoints;
    loaded.PartPoints = manager.PartPoints;
    for (int part = 0; part < PartCount; ++part) {
        TLoadedPart& p = loaded.Parts[std::size_t(part)];
        if (!manager.LoadedAtt[std::size_t(part)].empty())
            p.AttFile = manager.AttFolder + manager.LoadedAtt[std::size_t(part)] + ".att";
        if (!manager.LoadedS16[std::size_t(part)].empty())
            p.S16File = manager.S16Folder + manager.LoadedS16[std::size_t(part)] + ".s16";
        p.HavePoints = !p.AttFile.empty();
        if (const TS16File* file = manager.SpriteFiles[std::size_t(part)].get()) {
            p.SpriteSizes.emplace();
            for (const auto& sprite : file->Sprites)
                p.SpriteSizes->push_back({sprite->Width, sprite->Height});
            p.Art = PartArt(*file, part);
        }
    }
    return loaded;
}

const std::vector<TCombinationRule>& CombinationRules()
{
    static const std::vector<TCombinationRule> rules{PointsOutsideSprites, LimbsUnlikeCounterparts, LinksOffDrawings,
                                                     OpenJoints};
    return rules;
}

std::vector<TProblem> CheckCombination(const TLoadedCombination& combination, const TPartScope& scope)
{
    std::vector<TProblem> problems;
    for (const TProblem& p : combination.ReadProblems)
        if (p.Part < 0 || scope[std::size_t(p.Part)])
            problems.push_back(p);
    for (const TCombinationRule& rule : CombinationRules())
        rule(combination, scope, problems);
    return problems;
}

int TCheckResult::Count(TSeverity severity) const
{
    return int(
        std::count_if(Problems.begin(), Problems.end(), [&](const TProblem& p) { return p.Severity == severity; }));
}

bool TCheckResult::Failed(bool strict) const
{
    return Count(TSeverity::Error) > 0 || (strict && Count(TSeverity::Warning) > 0);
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

TCheckResult CheckPartSetFolders(const std::string& attFolder, const std::string& s16Folder, int threads,
                                 const TCheckProgress& progress)
{
    TCheckResult result;
    const std::vector<std::string> attKeys = KeyFiles(attFolder, ".att");
    const std::vector<std::string> s16Keys = KeyFiles(s16Folder, ".s16");
    result.AttFiles = int(attKeys.size());
    result.S16Files = int(s16Keys.size());
    // Regression: a folder given without its separator, or the wrong folder,
    // checked nothing and passed.
    if (attKeys.empty())
        result.Problems.push_back({attFolder, 0, TSeverity::Error, "no-att-files",
                                   "no ATT file named by a part key (such as a43j.att) is in this folder"});
    if (s16Keys.empty())
        result.Problems.push_back({s16Folder, 0, TSeverity::Error, "no-s16-files",
                                   "no S16 file named by a part key (such as a43j.s16) is in this folder"});

    // Which files each combination has; a combination is read whole, then let go.
    std::map<std::string, std::pair<TPartScope, TPartScope>> files;
    for (const std::string& key : attKeys)
        files[key.substr(1)].first.set(std::size_t(key[0] - PartLetter(Head)));
    for (const std::string& key : s16Keys)
        files[key.substr(1)].second.set(std::size_t(key[0] - PartLetter(Head)));
    const std::vector<std::pair<std::string, std::pair<TPartScope, TPartScope>>> combinations(files.begin(),
                                                                                              files.end());
    // Each combination's problems in its own entry, so that the order of the
    // report does not depend on which thread finished first.
    std::vector<std::vector<TProblem>> found(combinations.size());
    std::atomic<std::size_t> next{0};
    std::mutex progressLock;
    int done = 0;
    std::exception_ptr failure;
    auto work = [&] {
        try {
            for (std::size_t i = next++; i < combinations.size(); i = next++) {
                const auto& [combination, which] = combinations[i];
                found[i] =
                    CheckCombination(LoadCombination(attFolder, s16Folder, combination, which.first, which.second));
                const std::lock_guard lock(progressLock);
                ++done;
                if (progress)
                    progress(done, int(combinations.size()));
            }
        } catch (...) {
            const std::lock_guard lock(progressLock);
            if (!failure)
                failure = std::current_exception();
            next = combinations.size();
        }
    };
    if (threads <= 0)
        threads = UsableProcessors();
    threads = int(std::min<std::size_t>(std::size_t(threads), std::max<std::size_t>(1, combinations.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
    for (std::vector<TProblem>& problems : found)
        result.Problems.insert(result.Problems.end(), std::make_move_iterator(problems.begin()),
                               std::make_move_iterator(problems.end()));
    std::stable_sort(result.Problems.begin(), result.Problems.end(), [](const TProblem& a, const TProblem& b) {
        return a.File != b.File ? a.File < b.File : a.Line < b.Line;
    });
    return result;
}
