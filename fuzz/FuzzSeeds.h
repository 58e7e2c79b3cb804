#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TFuzzSeed {
    std::string Name;
    std::string Bytes;
};

// Every fuzz target: its name (fuzz_<Name> is its program), its body and its seed
// corpus, made by the project's own fixture writers.
struct TFuzzTarget {
    const char* Name;
    void (*Body)(std::string_view bytes);
    std::vector<TFuzzSeed> (*Seeds)();
};

const std::vector<TFuzzTarget>& FuzzTargetTable();
