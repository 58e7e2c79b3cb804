/*
 * Converts a TFuzzPartSet to and from bytes: a fixed header, then one record per file made of four
 * bytes and the file's contents. DecodePartSet accepts any input, because it wraps or masks the
 * fields and reads missing header bytes as 0. EncodePartSet does no range checks on the fields, so
 * only values the decoder can produce survive a round trip.
 */
#include "fuzz/FuzzPartSet.h"

#include <algorithm>

namespace {

// Eight single bytes, then the fifteen of the pose string.
constexpr std::size_t HeaderSize = 23;

std::uint8_t Byte(std::string_view bytes, std::size_t i)
{
    return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;
}

} // namespace

std::string TFuzzPartSet::FileName(const TFuzzFile& file) const
{
    // Flipping bit 2 swaps the two halves of the range: 1 becomes 5 and 6 becomes 2.
    const int sex = file.OtherSex ? SpeciesSex ^ 4 : SpeciesSex;
    return std::string(1, static_cast<char>('a' + file.Part)) + std::to_string(sex) + std::to_string(file.Stage) +
           file.Variant + (file.IsS16 ? ".s16" : ".att");
}

std::string EncodePartSet(const TFuzzPartSet& set)
{
    std::string out;
    out.push_back(static_cast<char>(set.SpeciesSex));
    out.push_back(static_cast<char>(set.LifeStage));
    out.push_back(static_cast<char>(set.Variant - 'a'));
    out.push_back(static_cast<char>(set.Emotion));
    out.push_back(static_cast<char>((set.Awake ? 1 : 0) | (set.Hilite ? 2 : 0) | (set.SpotLite ? 4 : 0)));
    out.push_back(static_cast<char>(set.CurrentPart));
    out.push_back(static_cast<char>(set.DisplayParts & 0xFF));
    out.push_back(static_cast<char>(set.DisplayParts >> 8));
    std::string pose = set.PoseString;
    pose.resize(15, '\0');
    out += pose;
    for (const TFuzzFile& file : set.Files) {
        out.push_back(static_cast<char>(file.Part | (file.IsS16 ? 0x10 : 0) | (file.OtherSex ? 0x20 : 0)));
        // Stage fills the low three bits and the variant the five above: stage 3 with variant 'j'
        // gives 3 | 9 << 3 = 75.
        out.push_back(static_cast<char>(file.Stage | ((file.Variant - 'a') << 3)));
        // The length field has 16 bits, so longer contents are cut to 65535 bytes.
        const std::size_t size = std::min<std::size_t>(file.Bytes.size(), 0xFFFF);
        out.push_back(static_cast<char>(size & 0xFF));
        out.push_back(static_cast<char>(size >> 8));
        out.append(file.Bytes, 0, size);
    }
    return out;
}

TFuzzPartSet DecodePartSet(std::string_view bytes)
{
    TFuzzPartSet set;
    set.SpeciesSex = Byte(bytes, 0) % 8;
    set.LifeStage = Byte(bytes, 1) % 7;
    set.Variant = static_cast<char>('a' + Byte(bytes, 2) % 26);
    set.Emotion = Byte(bytes, 3) % 6;
    set.Awake = (Byte(bytes, 4) & 1) != 0;
    set.Hilite = (Byte(bytes, 4) & 2) != 0;
    set.SpotLite = (Byte(bytes, 4) & 4) != 0;
    set.CurrentPart = Byte(bytes, 5) % 14;
    set.DisplayParts = static_cast<std::uint16_t>(Byte(bytes, 6) | (Byte(bytes, 7) << 8));
    // substr throws when its start is past the end, hence the min; short input gives a short or
    // empty pose.
    set.PoseString = std::string(bytes.substr(std::min<std::size_t>(8, bytes.size()), 15));
    std::size_t at = HeaderSize;
    // A record needs all four of its leading bytes; up to three left over at the end are ignored.
    while (at + 4 <= bytes.size()) {
        TFuzzFile file;
        const std::uint8_t name = Byte(bytes, at);
        const std::uint8_t key = Byte(bytes, at + 1);
        file.Part = (name & 0x0F) % 14;
        file.IsS16 = (name & 0x10) != 0;
        file.OtherSex = (name & 0x20) != 0;
        file.Stage = key & 0x07;
        file.Variant = static_cast<char>('a' + (key >> 3) % 26);
        // A length beyond the input is cut to what remains. The loop condition keeps the
        // subtraction from going below zero.
        const std::size_t size =
            std::min<std::size_t>(Byte(bytes, at + 2) | (Byte(bytes, at + 3) << 8), bytes.size() - at - 4);
        file.Bytes = std::string(bytes.substr(at + 4, size));
        at += 4 + size;
        set.Files.push_back(std::move(file));
    }
    return set;
}
