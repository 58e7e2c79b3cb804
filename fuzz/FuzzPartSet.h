#pragma once

#include "partset/Parts.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The input of the part-set fuzz target: the window's selection and view settings,
// then any number of files, each named by a part key. Decoding accepts any bytes,
// so the fuzzer can reach every combination of present, missing and damaged files.
//
//   0      SpeciesSex (mod 8)       5      CurrentPart (mod 14)
//   1      LifeStage (mod 7)        6..7   DisplayParts, bit i for part i
//   2      Variant, 'a' + (mod 26)  8..22  the pose string, fifteen raw bytes
//   3      Emotion (mod 6)
//   4      bit 0 Awake, bit 1 Hilite, bit 2 SpotLite
//   then per file: a name byte (part (mod 14) in bits 0..3, bit 4 S16 rather than
//   ATT, bit 5 the other sex), a key byte (life stage (mod 8) in bits 0..2, where 7
//   stays out of range, variant 'a' + (bits 3..7 mod 26)), a 16-bit little-endian
//   length cut to what is left, and the file's bytes.
struct TFuzzFile {
    int Part = 0;
    bool IsS16 = false;
    bool OtherSex = false;
    int Stage = 0;
    char Variant = 'a';
    std::string Bytes;
};

struct TFuzzPartSet {
    std::uint8_t SpeciesSex = 0;
    std::uint8_t LifeStage = 0;
    char Variant = 'a';
    std::uint8_t Emotion = 0;
    bool Awake = true;
    bool Hilite = false;
    bool SpotLite = false;
    std::uint8_t CurrentPart = Head;
    std::uint16_t DisplayParts = 0x3FFF;
    std::string PoseString = "241000330022333";
    std::vector<TFuzzFile> Files;

    // The file name of a file under this selection: key and extension.
    std::string FileName(const TFuzzFile& file) const;
};

std::string EncodePartSet(const TFuzzPartSet& set);
TFuzzPartSet DecodePartSet(std::string_view bytes);
