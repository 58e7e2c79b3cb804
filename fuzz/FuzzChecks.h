#pragma once

#include <string>
#include <string_view>
#include <vector>

// The input of the checks' fuzz target: the files of one combination, each a
// name byte (part (mod 14) in bits 0..3, bit 4 an S16 file rather than an ATT
// file), a 16-bit little-endian length cut to what is left, and the file's
// bytes. A later file of the same name replaces an earlier one.
struct TFuzzCheckFile {
    int Part = 0;
    bool IsS16 = false;
    std::string Bytes;
};

std::string EncodeCheckFiles(const std::vector<TFuzzCheckFile>& files);
std::vector<TFuzzCheckFile> DecodeCheckFiles(std::string_view bytes);

struct TFuzzSeed;
// A body and a leg that read and join, and the same files damaged.
std::vector<TFuzzSeed> CheckSeeds();
