#pragma once

// Pieces of the resampler shared by its scalar and vector paths and reached by
// the tests; not part of the unit's interface.

#include "resample/resample.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

// The contributions of every destination position of one pass, list i holding
// Count[i] entries at Index/Weight[i * Room ...], in the order they were found.
// Their storage comes from the given memory resource (a one-shot call's
// single block; the heap otherwise).
struct TContributionLists {
    TContributionLists() = default;
    explicit TContributionLists(std::pmr::memory_resource* resource)
        : Count(resource), Index(resource), Weight(resource)
    {
    }
    int Positions = 0;
    int Room = 0;
    std::pmr::vector<int> Count;
    std::pmr::vector<std::int32_t> Index;
    std::pmr::vector<float> Weight;
};

// xscale from DW and SW (or yscale from DH and SH).
float PassScale(int destinationExtent, int sourceExtent);

// The number of weights the lists of one pass have room for.
std::int64_t ContributionRoom(int positions, float scale, int sourceExtent, float support);

// The source index that position j of a line of sourceExtent pixels reads.
int EdgeReflect(long long j, int sourceExtent);

// Lanczos3Kernel's value at x, the same float, mostly found in double: each
// step the kernel rounds to float is checked to round the same way anywhere
// within Lanczos3Reach (relative) of the double result, and the kernel itself
// is asked where it might not.
inline constexpr double Lanczos3Reach = 0x1p-40;
float Lanczos3Value(float x);
// Lanczos3Value at count arguments, four at a time on the AVX2 path.
void Lanczos3Values(const float* arguments, float* values, int count);
void Lanczos3ValuesAvx2(const float* arguments, float* values, int count);

void BuildContributionLists(TContributionLists& lists, int positions, float scale, int sourceExtent,
                            TKernelFunction kernel, float support);

// The byte a channel sum becomes: clamped to 0..255, halves to even.
std::uint8_t SumToByte(float sum);

// x * y + z rounded once to float, as the AVX2 path's fused multiply-add gives
// it. Not std::fma: some C libraries (MinGW's among them) round that sum twice.
// The product of two floats is exact in double; the sum is kept exact enough by
// rounding it to odd, after which the one rounding to float is the correct one.
inline float FusedMultiplyAdd(float x, float y, float z)
{
    const double product = static_cast<double>(x) * static_cast<double>(y);
    const double sum = product + static_cast<double>(z);
    const double back = sum - product;
    const double error = (product - (sum - back)) + (static_cast<double>(z) - back);
    if (error == 0.0)
        return static_cast<float>(sum);
    std::uint64_t bits = std::bit_cast<std::uint64_t>(sum);
    // An even last bit moves one step towards the exact value.
    if ((bits & 1) == 0)
        bits = (sum > 0.0) == (error > 0.0) ? bits + 1 : bits - 1;
    return static_cast<float>(std::bit_cast<double>(bits));
}

// One channel sum of a list over `values`, the channel's byte values as floats
// with `step` floats between neighbouring pixels, formed as every path forms
// it: in list order, one fused multiply-add per contribution.
inline float ExactSum(const float* values, std::ptrdiff_t step, const std::int32_t* index, const float* weights,
                      int count)
{
    float sum = 0.0f;
    for (int k = 0; k < count; ++k)
        sum = FusedMultiplyAdd(values[index[k] * step], weights[k], sum);
    return sum;
}

// Per list of a pass, for the plain vector path: a sum whose distance from its
// nearest integer reaches the list's value may lie within rounding reach of a
// byte boundary (a half-integer), and is formed again exactly. The plain path
// multiplies and adds without fusing; its sum and the fused one differ by at
// most (2 count + 2) * 2^-24 * 255 * (the sum of the list's weight magnitudes).
std::pmr::vector<float> NearHalfThresholds(const TContributionLists& lists);

enum class TResamplePath {
    Automatic, // the fastest path the processor has
    Scalar,    // the reference: plain loops over a whole intermediate picture,
               // one column at a time in the vertical pass
    Plain,     // the vector path for processors without AVX2 (SSE2, on every x86-64)
};

// A resampler's Resample with a chosen path; every path gives the same bytes.
// A path the processor lacks falls back to the next slower one.
void ResampleWithPath(TResampler& resampler, TBitmap& source, TBitmap& destination, TKernelFunction kernel,
                      float support, TResamplePath path);
// ResampleBitmap with a chosen path.
void ResampleBitmapWithPath(TBitmap& source, TBitmap& destination, TKernelFunction kernel, float support,
                            TResamplePath path);

// True when the processor runs the AVX2 + FMA path.
bool VectorPathAvailable();
// True when the plain vector path is built in (x86-64).
bool PlainPathAvailable();

// The streamed passes. The first pass writes rows of first-pass results into a
// ring: each channel byte held as a float, so that the second pass reads it
// without converting, rows padded to a multiple of RingRowAlignment floats (the
// padding readable). The second pass reads, for destination row y, list y's
// rows through taps[(y - firstRow) * lists.Room + k] and writes the row
// straight into the destination.
inline constexpr int RingRowAlignment = 32;

// Destination rows filtered together: their tap pointers stay small, and a
// strip of the ring rows they read stays in the first-level cache across them.
inline constexpr int ChunkRows = 64;

// For each row of a chunk (rowCount <= ChunkRows), whether the next row reads
// the same ring rows in the same order, as an enlargement's neighbours mostly
// do: the two then share their loads. Found once per chunk, not once per strip.
inline void ReadsAsNext(const float* const* taps, const TContributionLists& lists, int firstRow, int rowCount,
                        bool (&same)[ChunkRows])
{
    const int room = lists.Room;
    for (int r = 0; r < rowCount; ++r) {
        const int y = firstRow + r;
        const int count = lists.Count[static_cast<std::size_t>(y)];
        const float* const* lines = taps + std::ptrdiff_t{r} * room;
        same[r] = r + 1 < rowCount && lists.Count[static_cast<std::size_t>(y) + 1] == count &&
                  std::equal(lines, lines + count, lines + room);
    }
}

// Up to eight source rows from firstRow at once (scratch: 24 * source width floats).
void HorizontalBatchAvx2(const TBitmap& source, int firstRow, int rows, const TContributionLists& lists,
                         float* const* out, float* scratch);
void VerticalRowsAvx2(const float* const* taps, const TContributionLists& lists, int firstRow, int rowCount,
                      int rowFloats, TBitmap& destination);

// Up to four source rows from firstRow at once (scratch: 12 * source width floats).
void HorizontalBatchPlain(const TBitmap& source, int firstRow, int rows, const TContributionLists& lists,
                          const float* nearHalf, float* const* out, float* scratch);
void VerticalRowsPlain(const float* const* taps, const TContributionLists& lists, const float* nearHalf, int firstRow,
                       int rowCount, int rowFloats, TBitmap& destination);
