// The fuzz targets' bodies in the sanitizer build of the suite: every seed, and
// every input that once broke a target (kept under tests/fuzz-inputs/<target>/),
// must run through its target cleanly. The bodies check their own invariants and
// abort on a breach, so a regression shows here as a crash or a sanitizer report.
#include "fuzz/FuzzArt.h"
#include "fuzz/FuzzSeeds.h"

#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

TEST(FuzzTargets, EverySeedAndEveryStoredFindingRunsCleanly)
{
    const std::filesystem::path stored = ATT_FUZZ_INPUTS;
    for (const TFuzzTarget& target : FuzzTargetTable()) {
        std::vector<TFuzzSeed> inputs = target.Seeds();
        EXPECT_FALSE(inputs.empty()) << target.Name;
        if (std::filesystem::is_directory(stored / target.Name))
            for (const auto& entry : std::filesystem::directory_iterator(stored / target.Name))
                inputs.push_back({entry.path().filename().string(), ReadFileBytes(entry.path().string())});
        for (const TFuzzSeed& input : inputs)
            EXPECT_NO_THROW(target.Body(input.Bytes)) << target.Name << ": " << input.Name;
    }
}

// The art target's seeds are the demo's drawings: the layout must carry them
// and their points unchanged, or the fuzzer would start from noise.
TEST(FuzzTargets, ArtLayoutReadsBackTheDrawingsAndPointsItWrote)
{
    for (const TFuzzTarget& target : FuzzTargetTable())
        if (std::string(target.Name) == "Art")
            for (const TFuzzSeed& seed : target.Seeds()) {
                const TFuzzArt art = DecodeArt(seed.Bytes);
                EXPECT_EQ(EncodeArt(art), seed.Bytes) << seed.Name;
                int drawn = 0;
                for (const TS16Sprite& sprite : art.Sprites)
                    drawn += std::count_if(sprite.Pixels.begin(), sprite.Pixels.end(), [](auto p) { return p != 0; });
                EXPECT_GT(drawn, 100) << seed.Name;
            }
}
