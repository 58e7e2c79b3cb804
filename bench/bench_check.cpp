// att-tool check reads a whole game's folders one combination at a time, and the
// window's Problems list checks again after every edit: one combination read
// and checked, and the check after an edit of one part.
#include "checks/PartSetCheck.h"
#include "checks/SlotConsistency.h"
#include "checks/StalePoints.h"

#include <benchmark/benchmark.h>

namespace {

// The demo's largest life stage, every part's files.
const std::string Combination = "06a";

TLoadedCombination Load(const std::string& combination = Combination)
{
    const std::string folder = ATT_DEMO_SET_DIR;
    return LoadCombination(folder + "att/", folder + "s16/", combination, EveryPart, EveryPart);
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

// The rules across slots and of next links inside their drawings, on their
// own: on the untouched combination only the look at each slot's frame runs;
// with a thigh's next link moved 4 pixels in slot 2, the fits into that slot
// from its five neighbours run too.
void BM_SlotAndStalePointRules(benchmark::State& state)
{
    TLoadedCombination loaded = Load();
    if (state.range(0))
        loaded.PartPoints[LeftThigh][2][NextLink].Y += 4;
    std::size_t problems = 0;
    for (auto _ : state) {
        std::vector<TProblem> found;
        SlotsAtOdds(loaded, EveryPart, found);
        NextLinksInsideDrawings(loaded, EveryPart, found);
        problems += found.size();
    }
    benchmark::DoNotOptimize(problems);
    state.SetLabel(Combination + (state.range(0) ? ", one slot at odds" : ", untouched"));
}
BENCHMARK(BM_SlotAndStalePointRules)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// check --like: every part of one combination against another's carried, here
// across life stages, where every slot needs a fit.
void BM_LikeAnotherCombination(benchmark::State& state)
{
    const TLoadedCombination reference = Load("54a"), loaded = Load();
    std::size_t problems = 0;
    for (auto _ : state) {
        std::vector<TProblem> found;
        PointsUnlikeReference(reference, loaded, found);
        problems += found.size();
    }
    benchmark::DoNotOptimize(problems);
    state.SetLabel(Combination + " like 54a");
}
BENCHMARK(BM_LikeAnotherCombination)->Unit(benchmark::kMillisecond);

} // namespace
