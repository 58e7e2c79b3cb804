#include "partset/unitAttFiles.h"

#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/SafeSave.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

struct TFound {
    std::string Key;  // the part key of the file found
    bool Own = false; // found under the part's own key
    // The files passed over on the way although they were there, and why.
    std::vector<TSkippedFile> Skipped;
};

// What a search tried, for the details of its failure.
struct TSearchTrail {
    std::vector<std::string> Keys;
    // Every candidate that existed but could not be used, and why, in search order.
    std::vector<TSkippedFile> Skipped;
};

// The fallback search for one part's file. Own sex first: the variants from the
// selected one down to 'a', and within each the life stages from the start stage
// down to 0; then the same walk for the other sex. Never a later variant, an older
// stage or another species. tryOpen raises when a candidate that exists cannot be
// used; the search then moves on to the next one.
template <typename TTryOpen>
std::optional<TFound> Search(const TAttManager& m, const std::string& folder, const char* extension, int stage,
                             char letter, TSearchTrail& trail, TTryOpen&& tryOpen)
{
    const int variant = static_cast<unsigned char>(m.Variant);
    for (const int sex : {int{m.SpeciesSex}, m.SpeciesSex ^ 4}) {
        for (int v = variant; v >= 'a'; --v) {
            for (int s = stage; s >= 0; --s) {
                const std::string key = PartKey(letter, sex, s, static_cast<char>(v));
                const std::string path = folder + key + extension;
                trail.Keys.push_back(key);
                if (!FileExists(path))
                    continue;
                try {
                    tryOpen(path);
                } catch (const std::exception& e) {
                    trail.Skipped.push_back({path, e.what()});
                    continue;
                }
                // Loaded entries hold a key of four characters at most.
                return TFound{key.substr(0, 4), sex == m.SpeciesSex && s == stage && v == variant, trail.Skipped};
            }
        }
    }
    return std::nullopt;
}

// Where a search that found nothing went wrong: the first file that was there
// but could not be used, else the missing folder, else the file of the part's own
// key; then every key looked for.
std::string SearchFailure(const TAttManager& m, const std::string& folder, const char* extension, char letter,
                          const TSearchTrail& trail)
{
    std::string first;
    if (!trail.Skipped.empty())
        first = trail.Skipped.front().Path + ": " + trail.Skipped.front().Reason;
    else if (!folder.empty() && !FolderExists(folder))
        first = "folder does not exist: " + folder;
    else
        first = folder + PartKey(letter, m.SpeciesSex, m.LifeStage, m.Variant) + extension +
                ": no such file, nor one of a related combination";
    std::string keys;
    for (const std::string& key : trail.Keys)
        keys += (keys.empty() ? "" : ", ") + key;
    std::string others;
    for (std::size_t i = 1; i < trail.Skipped.size(); ++i)
        others += "\n" + trail.Skipped[i].Path + ": " + trail.Skipped[i].Reason;
    return first + others + "\nLooked for " + keys + " in " + (folder.empty() ? "the working folder" : folder);
}

// Opens the ATT file of one part; success is opening it, whatever it holds.
TFound FindAttFile(const TAttManager& m, TTextFile& file, int stage, char letter)
{
    TSearchTrail trail;
    const auto found =
        Search(m, m.AttFolder, ".att", stage, letter, trail, [&](const std::string& path) { file.Open(path); });
    if (!found) {
        Exception failure("Att Load failed on " + std::to_string(stage) + letter);
        failure.Details = SearchFailure(m, m.AttFolder, ".att", letter, trail);
        throw failure;
    }
    return *found;
}

// Loads the S16 file of one part; a file whose header or directory cannot be
// read, or that declares more than maxPixelBytes of pixels, counts as missing.
TFound FindSpriteFile(const TAttManager& m, TS16File& spriteFile, int stage, char letter,
                      std::uint64_t maxPixelBytes = MaxS16PixelBytes)
{
    TSearchTrail trail;
    const auto found = Search(m, m.S16Folder, ".s16", stage, letter, trail,
                              [&](const std::string& path) { spriteFile.LoadFromFile(path, maxPixelBytes); });
    if (!found) {
        Exception failure("S16 Load failed on " + std::to_string(stage) + letter);
        failure.Details = SearchFailure(m, m.S16Folder, ".s16", letter, trail);
        throw failure;
    }
    return *found;
}

// The body first, then the other parts in letter order.
constexpr const char* AttLoadOrder = "bacdefghijklmn";

} // namespace

std::uint64_t PixelBytes(const TS16File& file)
{
    std::uint64_t bytes = 0;
    for (const auto& sprite : file.Sprites)
        bytes += 2 * std::uint64_t{sprite->Pixels.size()};
    return bytes;
}

void TAttManager::OpenAttFile(TTextFile& file, int stage, char letter)
{
    const TFound found = FindAttFile(*this, file, stage, letter);
    LoadedAtt.at(letter - 'a') = found.Key;
    SkippedAtt.at(letter - 'a') = found.Skipped;
    if (!found.Own)
        Pure = false;
}

void TAttManager::OpenSpriteFile(TS16File& spriteFile, int stage, char letter)
{
    const TFound found = FindSpriteFile(*this, spriteFile, stage, letter);
    LoadedS16.at(letter - 'a') = found.Key;
    SkippedS16.at(letter - 'a') = found.Skipped;
    if (!found.Own)
        Pure = false;
}

void TAttManager::LoadAttachments()
{
    // Everything is read into copies that take the place of the manager's own
    // only when all fourteen files have been read, so that a failed load leaves
    // no mixture of two part sets for a later save to write out.
    TBodyPoints body = BodyPoints;
    TPartPoints parts = PartPoints;
    std::array<std::string, PartCount> loaded = LoadedAtt;
    std::array<std::vector<TSkippedFile>, PartCount> skipped;
    bool pure = true;
    // What the warning box reports: the file being searched for, or during
    // reading what is left of the line behind the token that failed.
    std::string report;
    LoadFailure.clear();
    // The file being read, for the details of a failure.
    std::string path;
    TTextFile file;
    try {
        for (const char* letter = AttLoadOrder; *letter; ++letter) {
            const int part = *letter - 'a';
            report = part == Body ? "Body File" : SelectedKey(part);
            path.clear();
            const TFound found = FindAttFile(*this, file, LifeStage, *letter);
            path = AttFolder + found.Key + ".att";
            loaded[part] = found.Key;
            skipped[part] = found.Skipped;
            pure = pure && found.Own;
            if (part == Body)
                ReadBodyFile(file, body, report);
            else
                ReadPartFile(file, parts[part], report);
            file.Close();
        }
    } catch (Exception& e) {
        if (e.Details.empty())
            e.Details = AttReadFailure(path, file.LinesRead(), e.Message);
        LoadFailure = e.Details;
        if (OnWarning)
            OnWarning("Att File Manager", "Failure during load of att files. " + report);
        throw;
    } catch (...) {
        LoadFailure.clear();
        if (OnWarning)
            OnWarning("Att File Manager", "Failure during load of att files. " + report);
        throw;
    }
    BodyPoints = body;
    PartPoints = parts;
    LoadedAtt.swap(loaded);
    SkippedAtt.swap(skipped);
    Pure = pure;
}

void TAttManager::LoadSprites()
{
    // Loaded into new sprite files that replace the contents of SpriteFiles only
    // when all fourteen have loaded: a failure leaves the previous sprites.
    std::array<TS16File, PartCount> files;
    std::array<std::string, PartCount> loaded = LoadedS16;
    std::array<std::vector<TSkippedFile>, PartCount> skipped;
    bool pure = Pure;
    // One budget for the whole set: each file may take what the files before it left.
    std::uint64_t left = MaxPartSetPixelBytes;
    LoadFailure.clear();
    for (int part = 0; part < PartCount; ++part) {
        TFound found;
        try {
            found = FindSpriteFile(*this, files[part], LifeStage, PartLetter(part), std::min(left, MaxS16PixelBytes));
        } catch (const Exception& e) {
            LoadFailure = e.Details;
            throw;
        }
        left -= PixelBytes(files[part]);
        loaded[part] = found.Key;
        skipped[part] = std::move(found.Skipped);
        pure = pure && found.Own;
        files[part].SetFormat(false);
    }
    // The sprite file objects stay the same; only their contents are replaced.
    for (int part = 0; part < PartCount; ++part)
        *SpriteFiles[part] = std::move(files[part]);
    LoadedS16.swap(loaded);
    SkippedS16.swap(skipped);
    Pure = pure;
}

std::string TAttManager::SkippedFilesText() const
{
    std::string text;
    for (const auto* kind : {&SkippedAtt, &SkippedS16})
        for (const std::vector<TSkippedFile>& files : *kind)
            for (const TSkippedFile& file : files)
                text += (text.empty() ? "" : "\n") + file.Path + ": " + file.Reason;
    return text;
}
