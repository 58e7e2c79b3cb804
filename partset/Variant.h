#pragma once

#include <optional>
#include <string>
#include <vector>

// A new variant of a combination: its own ATT and S16 files copied under
// another key, to be painted and placed anew from the old one's drawings and
// points.

// A combination as a key names it without the part letter ("43j"): species
// and sex 0-7, life stage 0-6, variant a-z.
struct TCombination {
    int SpeciesSex = 0;
    int LifeStage = 0;
    char Variant = 'a';
    std::string Key() const;
};
// Nothing when text is no such key.
std::optional<TCombination> ParseCombination(const std::string& text);

// What a copy wrote.
struct TVariantCopy {
    // The files written: the ATT files, then the S16 files.
    std::vector<std::string> Files;
    int AttFiles = 0;
    int S16Files = 0;
    // "Copied 28 files of 43j to 43k: 14 ATT files in att/, 14 S16 files in
    // s16/", with the parts that have no file of their own, which go on
    // falling back to other combinations.
    std::string Message;
};

// The files of from's key (each part's that is there) in attFolder and
// s16Folder copied beside them under to's key, all or nothing. Raises Exception
// and writes nothing when from and to are one combination, when any file of
// to's key is there already in either folder (it is never overwritten), or when
// from has no file of its own; EInOutError naming the file when one cannot be
// read or written, leaving none of the new files behind.
TVariantCopy CopyVariant(const std::string& attFolder, const std::string& s16Folder, const TCombination& from,
                         const TCombination& to);

// The variant letters of a species, sex and life stage with no ATT or S16 file
// in either folder: those a new variant can take.
std::vector<char> FreeVariants(const std::string& attFolder, const std::string& s16Folder, int speciesSex,
                               int lifeStage);
