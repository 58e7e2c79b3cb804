// att-tool sprites export and import on the largest file of the demo set, with the
// pictures encoded and decoded and the files written all or nothing (and flushed),
// as the commands do.

#include "platform/Files.h"
#include "tools/SpriteFiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// The demo set's largest S16 file.
const std::string& LargestDemoFile()
{
    static const std::string largest = [] {
        std::string best;
        std::uint64_t bestSize = 0;
        const std::string folder = std::string(ATT_DEMO_SET_DIR) + "s16/";
        for (const std::string& name : FileNamesIn(folder))
            if (const std::uint64_t size = FileSize(folder + name).value_or(0); size > bestSize)
                best = folder + name, bestSize = size;
        return best;
    }();
    return largest;
}

// A scratch folder for one benchmark, removed with what it holds.
struct TScratch {
    TScratch() : Path(CreateTemporaryFolder("bench-sprites-")) {}
    ~TScratch() { std::filesystem::remove_all(Path); }
    std::string Path;
};

void Describe(benchmark::State& state)
{
    TS16File file;
    file.LoadFromFile(LargestDemoFile());
    std::uint64_t pixels = 0;
    for (const auto& sprite : file.Sprites)
        pixels += std::uint64_t{sprite->Width} * sprite->Height;
    state.counters["sprites"] = file.Count();
    state.counters["pixels"] = double(pixels);
    state.counters["file_KiB"] = double(FileSize(LargestDemoFile()).value_or(0)) / 1024;
    state.SetLabel(std::filesystem::path(LargestDemoFile()).filename().string());
}

// Export: 0 into a folder of PNG frames, 1 as one sheet with its JSON.
void BM_Export(benchmark::State& state)
{
    const bool sheet = state.range(0) == 1;
    TScratch scratch;
    for (auto _ : state)
        benchmark::DoNotOptimize(ExportSprites(LargestDemoFile(), scratch.Path + (sheet ? "sheet.png" : "frames"), 20));
    Describe(state);
}
BENCHMARK(BM_Export)->ArgName("sheet")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Import of what the export wrote, into an S16 file.
void BM_Import(benchmark::State& state)
{
    const bool sheet = state.range(0) == 1;
    TScratch scratch;
    ExportSprites(LargestDemoFile(), scratch.Path + (sheet ? "sheet.png" : "frames"), 20);
    const std::string input = scratch.Path + (sheet ? "sheet.json" : "frames");
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportSprites({input}, scratch.Path + "made.s16", {}));
    Describe(state);
}
BENCHMARK(BM_Import)->ArgName("sheet")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
