// Speed of ResampleBitmap on the sizes the preview meets: a composed creature
// zoomed up and down, a part sprite doubled, and a large picture both ways.
// OneShot/ is ResampleBitmap as att-tool calls it (lists built on every call),
// Kept/ a TResampler kept across calls as the editor's redraw keeps one; both
// report PeakExtraKiB, the most memory one call holds beyond the two pictures.
// Plain/ forces the vector path for processors without AVX2, Scalar/ the
// reference loops.
//
//   bench_resample [Google Benchmark flags]
//   bench_resample --list-workloads       prints "name sw sh dw dh filter" lines
//   bench_resample --write-pictures DIR   writes the source pictures as PPM files
//                                         named creature_<sw>x<sh>.ppm
//   bench_resample --time-workloads N     times each workload N times in turn and
//                                         prints "name milliseconds" lines of
//                                         processor time (used by compare-peers,
//                                         which times the other programs the same way)

#include "resample/resample.h"
#include "resample/resampleInternal.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

// Every allocation of the program is counted, so that a benchmark can report
// the most memory one call held at once.
namespace {

std::atomic<std::size_t> LiveBytes{0};
std::atomic<std::size_t> PeakBytes{0};

// Adds a new block to the live bytes and raises the peak to match.
void* Counted(void* memory)
{
    const std::size_t live = LiveBytes += malloc_usable_size(memory);
    std::size_t peak = PeakBytes.load();
    while (live > peak && !PeakBytes.compare_exchange_weak(peak, live)) {
    }
    return memory;
}

void* CountedAllocation(std::size_t size)
{
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (!memory)
        throw std::bad_alloc();
    return Counted(memory);
}

void* CountedAlignedAllocation(std::size_t size, std::align_val_t alignment)
{
    const std::size_t step = static_cast<std::size_t>(alignment);
    void* memory = std::aligned_alloc(step, (size + step - 1) / step * step);
    if (!memory)
        throw std::bad_alloc();
    return Counted(memory);
}

void CountedRelease(void* memory)
{
    if (!memory)
        return;
    LiveBytes -= malloc_usable_size(memory);
    std::free(memory);
}

} // namespace

void* operator new(std::size_t size)
{
    return CountedAllocation(size);
}
void* operator new[](std::size_t size)
{
    return CountedAllocation(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return CountedAlignedAllocation(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return CountedAlignedAllocation(size, alignment);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    CountedRelease(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    CountedRelease(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    CountedRelease(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    CountedRelease(memory);
}
void operator delete(void* memory) noexcept
{
    CountedRelease(memory);
}
void operator delete[](void* memory) noexcept
{
    CountedRelease(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    CountedRelease(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    CountedRelease(memory);
}

namespace {

// Flat colour regions with sharp edges on black, the way a composed creature
// looks: a body, limbs and a head as ellipses and bars of solid colours.
TBitmap CreaturePicture(int width, int height)
{
    TBitmap picture(width, height, TPixelFormat::pf24bit);
    struct TShape {
        double Cx, Cy, Rx, Ry; // in fractions of the picture
        bool Ellipse;
        std::uint8_t B, G, R;
    };
    const TShape shapes[] = {
        {0.50, 0.45, 0.28, 0.18, true, 40, 120, 200},  // body
        {0.50, 0.18, 0.14, 0.13, true, 60, 150, 230},  // head
        {0.45, 0.16, 0.03, 0.03, true, 250, 250, 250}, // eye
        {0.33, 0.70, 0.05, 0.16, false, 30, 90, 160},  // left leg
        {0.67, 0.70, 0.05, 0.16, false, 30, 90, 160},  // right leg
        {0.30, 0.88, 0.09, 0.03, false, 20, 60, 110},  // left foot
        {0.70, 0.88, 0.09, 0.03, false, 20, 60, 110},  // right foot
        {0.20, 0.45, 0.04, 0.14, false, 50, 130, 210}, // left arm
        {0.80, 0.45, 0.04, 0.14, false, 50, 130, 210}, // right arm
        {0.86, 0.30, 0.10, 0.025, false, 90, 40, 170}, // tail
    };
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            for (const TShape& s : shapes) {
                const double dx = (u - s.Cx) / s.Rx, dy = (v - s.Cy) / s.Ry;
                const bool inside = s.Ellipse ? dx * dx + dy * dy <= 1.0 : (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1);
                if (inside) {
                    row[3 * x] = s.B;
                    row[3 * x + 1] = s.G;
                    row[3 * x + 2] = s.R;
                }
            }
        }
    }
    return picture;
}

struct TWorkload {
    const char* Name;
    int SourceWidth, SourceHeight;
    int Width, Height;
    int Filter;
};

// Shared with compare-peers, which reads them through --write-pictures and
// --time-workloads.
const TWorkload Workloads[] = {
    {"250x300_600pct_Lanczos3", 250, 300, 1500, 1800, 5},
    {"250x300_600pct_Mitchell", 250, 300, 1500, 1800, 6},
    {"250x300_50pct_Box", 250, 300, 125, 150, 0},
    {"250x300_150pct_Bell", 250, 300, 375, 450, 3},
    {"60x60_200pct_Box", 60, 60, 120, 120, 0},
    {"60x60_200pct_Triangle", 60, 60, 120, 120, 1},
    {"60x60_200pct_Hermite", 60, 60, 120, 120, 2},
    {"60x60_200pct_Bell", 60, 60, 120, 120, 3},
    {"60x60_200pct_B-Spline", 60, 60, 120, 120, 4},
    {"60x60_200pct_Lanczos3", 60, 60, 120, 120, 5},
    {"60x60_200pct_Mitchell", 60, 60, 120, 120, 6},
    {"1000x1000_400pct_Lanczos3", 1000, 1000, 4000, 4000, 5},
    {"1000x1000_25pct_Lanczos3", 1000, 1000, 250, 250, 5},
};

// The most memory one call holds at once beyond what was allocated before it
// (the two pictures), in KiB.
template <class TCall> double PeakExtraKiB(TCall call)
{
    const std::size_t before = LiveBytes.load();
    PeakBytes.store(before);
    call();
    return static_cast<double>(PeakBytes.load() - before) / 1024.0;
}

void RunWorkload(benchmark::State& state, const TWorkload& workload, TResamplePath path, bool kept)
{
    TBitmap source = CreaturePicture(workload.SourceWidth, workload.SourceHeight);
    TBitmap destination(workload.Width, workload.Height, TPixelFormat::pf24bit);
    const TFilterEntry& filter = FilterTable[workload.Filter];
    TResampler resampler;
    const auto call = [&] {
        if (kept)
            ResampleWithPath(resampler, source, destination, filter.Kernel, filter.Support, path);
        else
            ResampleBitmapWithPath(source, destination, filter.Kernel, filter.Support, path);
    };
    // A kept resampler's first call fills its storage; what it holds then is
    // what the later calls reuse.
    state.counters["PeakExtraKiB"] = PeakExtraKiB(call);
    for (auto _ : state) {
        call();
        benchmark::DoNotOptimize(destination.ScanLine(0));
        benchmark::ClobberMemory();
    }
}

void WritePpm(const TBitmap& picture, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fprintf(file, "P6\n%d %d\n255\n", picture.Width(), picture.Height());
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(3 * picture.Width()));
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x) {
            rgb[3 * x] = row[3 * x + 2];
            rgb[3 * x + 1] = row[3 * x + 1];
            rgb[3 * x + 2] = row[3 * x];
        }
        std::fwrite(rgb.data(), 1, rgb.size(), file);
    }
    std::fclose(file);
}

int WritePictures(const std::string& folder)
{
    for (auto [w, h] : {std::pair{250, 300}, std::pair{60, 60}, std::pair{1000, 1000}})
        WritePpm(CreaturePicture(w, h), folder + "/creature_" + std::to_string(w) + "x" + std::to_string(h) + ".ppm");
    return 0;
}

// Processor time of this thread: the machine is shared, and wall-clock time
// would mostly measure the other programs.
double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

int TimeWorkloads(int repeats)
{
    for (const TWorkload& workload : Workloads) {
        TBitmap source = CreaturePicture(workload.SourceWidth, workload.SourceHeight);
        TBitmap destination(workload.Width, workload.Height, TPixelFormat::pf24bit);
        const TFilterEntry& filter = FilterTable[workload.Filter];
        ResampleBitmap(source, destination, filter.Kernel, filter.Support); // warm-up
        for (int i = 0; i < repeats; ++i) {
            const double start = CpuMilliseconds();
            ResampleBitmap(source, destination, filter.Kernel, filter.Support);
            std::printf("%s %.4f\n", workload.Name, CpuMilliseconds() - start);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-pictures") == 0)
        return WritePictures(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--list-workloads") == 0) {
        for (const TWorkload& w : Workloads)
            std::printf("%s %d %d %d %d %s\n", w.Name, w.SourceWidth, w.SourceHeight, w.Width, w.Height,
                        FilterTable[w.Filter].Name.c_str());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--time-workloads") == 0)
        return TimeWorkloads(std::atoi(argv[2]));

    for (const TWorkload& workload : Workloads)
        benchmark::RegisterBenchmark((std::string("OneShot/") + workload.Name).c_str(), [&workload](
                                                                                            benchmark::State& state) {
            RunWorkload(state, workload, TResamplePath::Automatic, false);
        })->Unit(benchmark::kMillisecond);
    for (const TWorkload& workload : Workloads)
        benchmark::RegisterBenchmark((std::string("Kept/") + workload.Name).c_str(), [&workload](
                                                                                         benchmark::State& state) {
            RunWorkload(state, workload, TResamplePath::Automatic, true);
        })->Unit(benchmark::kMillisecond);
    // The other paths on the two large enlargements: the plain vector path
    // that processors without AVX2 take, and the scalar reference.
    for (const TWorkload* workload : {&Workloads[0], &Workloads[11]}) {
        benchmark::RegisterBenchmark((std::string("Plain/") + workload->Name).c_str(), [workload](
                                                                                           benchmark::State& state) {
            RunWorkload(state, *workload, TResamplePath::Plain, false);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Scalar/") + workload->Name).c_str(), [workload](
                                                                                            benchmark::State& state) {
            RunWorkload(state, *workload, TResamplePath::Scalar, false);
        })->Unit(benchmark::kMillisecond);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
