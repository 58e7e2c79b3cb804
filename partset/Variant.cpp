/*
 * Copies the ATT and S16 files of one combination to the key of another, and finds the variant
 * letters still free for that. A copy runs in a fixed order: refuse if a file of the new key
 * exists, read the sources into memory, then hand them to SaveFiles together. Both the copy and
 * the search for letters build their paths with FileOf, so they agree on which file belongs to
 * which part.
 */
#include "partset/Variant.h"

#include "partset/Parts.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/SafeSave.h"

#include <array>

namespace {

// The order matches the folders array in CopyVariant: index 0 is ATT, index 1 is S16.
constexpr std::array<const char*, 2> Extensions{".att", ".s16"};

// The folder is joined as it stands, so it must end with a separator or be empty.
std::string FileOf(const std::string& folder, int part, const TCombination& c, const char* extension)
{
    return folder + PartKey(PartLetter(part), c.SpeciesSex, c.LifeStage, c.Variant) + extension;
}

Exception WithDetails(const std::string& message, const std::string& details)
{
    Exception e(message);
    e.Details = details;
    return e;
}

std::string FolderText(const std::string& folder)
{
    return folder.empty() ? "the working folder" : folder;
}

} // namespace

// The letter of part 0 serves only to get a full key and is cut off again, leaving for example
// "43j".
std::string TCombination::Key() const
{
    return PartKey(PartLetter(0), SpeciesSex, LifeStage, Variant).substr(1);
}

std::optional<TCombination> ParseCombination(const std::string& text)
{
    // The length is tested first, so the indexing stays in range. "43j" gives 4, 3 and 'j'; "47j"
    // fails on its life stage and "43J" on its capital.
    if (text.size() != 3 || text[0] < '0' || text[0] > '7' || text[1] < '0' || text[1] > '6' || text[2] < 'a' ||
        text[2] > 'z')
        return std::nullopt;
    return TCombination{text[0] - '0', text[1] - '0', text[2]};
}

TVariantCopy CopyVariant(const std::string& attFolder, const std::string& s16Folder, const TCombination& from,
                         const TCombination& to)
{
    if (from.Key() == to.Key())
        throw Exception(from.Key() + " is the combination copied: the new variant needs another key");
    const std::array<const std::string*, 2> folders{&attFolder, &s16Folder};
    // Every file of the new key is looked for before anything is read, so
    // that a refusal leaves the folders as they were.
    for (std::size_t kind = 0; kind < Extensions.size(); ++kind)
        for (int part = 0; part < PartCount; ++part)
            if (const std::string path = FileOf(*folders[kind], part, to, Extensions[kind]); FileExists(path))
                throw WithDetails("There are files of " + to.Key() + " already, which a new variant would overwrite",
                                  path);
    // The contents are held here until every source is read, so a failed read ends the copy with
    // nothing written.
    std::vector<TFileContent> copies;
    TVariantCopy copy;
    std::string missing;
    for (std::size_t kind = 0; kind < Extensions.size(); ++kind)
        for (int part = 0; part < PartCount; ++part) {
            const std::string source = FileOf(*folders[kind], part, from, Extensions[kind]);
            // A part without its own file is no error; it is only named in the message.
            if (!FileExists(source)) {
                if (!missing.empty())
                    missing += ", ";
                missing += PartKey(PartLetter(part), from.SpeciesSex, from.LifeStage, from.Variant);
                missing += Extensions[kind];
                continue;
            }
            copies.push_back({FileOf(*folders[kind], part, to, Extensions[kind]), ReadFileContent(source)});
            ++(kind == 0 ? copy.AttFiles : copy.S16Files);
        }
    // Only a combination with no file in either folder is refused.
    if (copies.empty())
        throw WithDetails("There is no file of " + from.Key() + " to copy",
                          "Looked in " + FolderText(attFolder) + " and " + FolderText(s16Folder));
    SaveFiles(copies);
    for (const TFileContent& file : copies)
        copy.Files.push_back(file.Path);
    copy.Message = "Copied " + std::to_string(copies.size()) + " files of " + from.Key() + " to " + to.Key() + ": " +
                   std::to_string(copy.AttFiles) + " ATT files in " + FolderText(attFolder) + ", " +
                   std::to_string(copy.S16Files) + " S16 files in " + FolderText(s16Folder);
    if (!missing.empty())
        copy.Message += "; not there, so falling back as before: " + missing;
    return copy;
}

std::vector<char> FreeVariants(const std::string& attFolder, const std::string& s16Folder, int speciesSex,
                               int lifeStage)
{
    std::vector<char> free;
    for (char variant = 'a'; variant <= 'z'; ++variant) {
        const TCombination c{speciesSex, lifeStage, variant};
        bool taken = false;
        // The search stops at the first file found, since one file of either kind takes the
        // letter.
        for (int part = 0; part < PartCount && !taken; ++part)
            taken = FileExists(FileOf(attFolder, part, c, ".att")) || FileExists(FileOf(s16Folder, part, c, ".s16"));
        if (!taken)
            free.push_back(variant);
    }
    return free;
}
