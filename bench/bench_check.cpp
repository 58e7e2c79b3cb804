// att-tool check reads a whole game's folders one combination at a time, and the
// window's Problems list checks again after every edit: one combination read
// and checked, and the check after an edit of one part.
#include "checks/PartSetCheck.h"

#include <benchmark/benchmark.h>

namespace {

// The demo's largest life stage, every part's files.
const std::string Combination = "06a";

TLoadedCombination Load()
{
    const std::string folder = ATT_DEMO_SET_DIR;
    return LoadCombination(folder + "att/", folder + "s16/", Combination, EveryPart, EveryPart);
}

void BM_CheckOneCombination(benchmark::State& state)
{
    std::size_t problems = 0;
    for (auto _ : state)
        problems += CheckCombination(Load()).size();
    benchmark::DoNotOptimize(problems);
    state.SetLabel(Combination + ", 14 ATT and 14 S16 files read and checked");
}
BENCHMARK(BM_CheckOneCombination)->Unit(benchmark::kMillisecond);

// What an edit of the part can change, checked again; the body's edit reaches
// the most parts.
void BM_CheckAfterAnEdit(benchmark::State& state)
{
    const int part = int(state.range(0));
    TLoadedCombination loaded = Load();
    const TPartScope scope = AffectedParts(part);
    for (auto _ : state) {
        ++loaded.BodyPoints[0][0].X; // the points change under each run, as edits do
        benchmark::DoNotOptimize(CheckCombination(loaded, scope));
    }
    state.SetLabel(std::string(PartNames[std::size_t(part)]) + " edited, " + std::to_string(scope.count()) +
                   " parts checked");
}
BENCHMARK(BM_CheckAfterAnEdit)->Arg(Body)->Arg(LeftThigh)->Unit(benchmark::kMillisecond);

} // namespace
