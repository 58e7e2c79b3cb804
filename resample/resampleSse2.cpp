// The plain vector passes, for processors without AVX2: SSE2, which every
// x86-64 processor has. Without a fused multiply-add the sums are formed with a
// separate multiply and add, which can differ from the fused sums in their last
// bits; a sum whose byte those bits could change (one within the list's bound
// of a half-integer, about one in a thousand) is formed again exactly, so the
// bytes are those of the other paths.

#include "resample/resampleInternal.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace {

// A sum turned into its byte value, still as a float: clamped to 0..255, then
// rounded to nearest with halves to even (the processor's default rounding).
inline __m128 ToByteValue(__m128 sum)
{
    const __m128 clamped = _mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    return _mm_cvtepi32_ps(_mm_cvtps_epi32(clamped));
}

// The lanes whose sum lies at least `threshold` from its nearest integer, and so
// may sit near a half-integer. The difference from the nearest integer is
// exact: both are within a half of each other.
inline int NearHalfLanes(__m128 sum, __m128 threshold)
{
    const __m128 nearest = _mm_cvtepi32_ps(_mm_cvtps_epi32(sum));
    const __m128 distance = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_sub_ps(sum, nearest));
    return _mm_movemask_ps(_mm_cmpge_ps(distance, threshold));
}

} // namespace

void HorizontalRowPlain(const std::uint8_t* sourceRow, int sourceWidth, const TContributionLists& lists,
                        const float* nearHalf, float* out, float* scratch)
{
    // The row as floats, one past the last pixel readable, so that each pixel
    // loads as one vector of its three channels and one more.
    const int sourceBytes = 3 * sourceWidth;
    for (int i = 0; i < sourceBytes; ++i)
        scratch[i] = sourceRow[i];
    std::fill(scratch + sourceBytes, scratch + sourceBytes + 4, 0.0f);

    const int room = lists.Room;
    for (int x = 0; x < lists.Positions; ++x) {
        const std::int32_t* index = lists.Index.data() + std::ptrdiff_t{x} * room;
        const float* weights = lists.Weight.data() + std::ptrdiff_t{x} * room;
        const int count = lists.Count[static_cast<std::size_t>(x)];
        __m128 sum = _mm_setzero_ps();
        for (int k = 0; k < count; ++k)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(scratch + 3 * index[k]), _mm_set1_ps(weights[k])));
        if (const int near = NearHalfLanes(sum, _mm_set1_ps(nearHalf[x])) & 7) {
            alignas(16) float lanes[4];
            _mm_store_ps(lanes, sum);
            for (int c = 0; c < 3; ++c)
                if (near & (1 << c))
                    lanes[c] = ExactSum(scratch + c, 3, index, weights, count);
            sum = _mm_load_ps(lanes);
        }
        alignas(16) float values[4];
        _mm_store_ps(values, ToByteValue(sum));
        std::memcpy(out + 3 * x, values, 3 * sizeof(float));
    }
}

void VerticalRowsPlain(const float* const* taps, const TContributionLists& lists, const float* nearHalf, int firstRow,
                       int rowCount, int rowFloats, TBitmap& destination)
{
    const int room = lists.Room;
    int touched = 1;
    for (int y = firstRow; y < firstRow + rowCount; ++y)
        touched = std::max(touched, lists.Count[static_cast<std::size_t>(y)]);
    touched += 1;
    constexpr int CacheFloats = 6 * 1024;
    const int strip = std::max(16, CacheFloats / touched / 16 * 16);

    for (int j0 = 0; j0 < rowFloats; j0 += strip) {
        const int stripEnd = std::min(rowFloats, j0 + strip);
        for (int y = firstRow; y < firstRow + rowCount; ++y) {
            const float* const* lines = taps + std::ptrdiff_t{y - firstRow} * room;
            const float* weights = lists.Weight.data() + std::ptrdiff_t{y} * room;
            const int count = lists.Count[static_cast<std::size_t>(y)];
            const __m128 threshold = _mm_set1_ps(nearHalf[y]);
            std::uint8_t* out = destination.ScanLine(y);
            for (int j = j0; j < stripEnd; j += 16) {
                __m128 s[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
                for (int k = 0; k < count; ++k) {
                    const float* line = lines[k] + j;
                    const __m128 w = _mm_set1_ps(weights[k]);
                    s[0] = _mm_add_ps(s[0], _mm_mul_ps(_mm_loadu_ps(line), w));
                    s[1] = _mm_add_ps(s[1], _mm_mul_ps(_mm_loadu_ps(line + 4), w));
                    s[2] = _mm_add_ps(s[2], _mm_mul_ps(_mm_loadu_ps(line + 8), w));
                    s[3] = _mm_add_ps(s[3], _mm_mul_ps(_mm_loadu_ps(line + 12), w));
                }
                for (int part = 0; part < 4; ++part)
                    if (const int near = NearHalfLanes(s[part], threshold)) {
                        alignas(16) float lanes[4];
                        _mm_store_ps(lanes, s[part]);
                        for (int c = 0; c < 4; ++c)
                            if (near & (1 << c)) {
                                float sum = 0.0f;
                                for (int k = 0; k < count; ++k)
                                    sum = FusedMultiplyAdd(lines[k][j + 4 * part + c], weights[k], sum);
                                lanes[c] = sum;
                            }
                        s[part] = _mm_load_ps(lanes);
                    }
                const __m128i i0 = _mm_cvtps_epi32(ToByteValue(s[0]));
                const __m128i i1 = _mm_cvtps_epi32(ToByteValue(s[1]));
                const __m128i i2 = _mm_cvtps_epi32(ToByteValue(s[2]));
                const __m128i i3 = _mm_cvtps_epi32(ToByteValue(s[3]));
                const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(i0, i1), _mm_packs_epi32(i2, i3));
                if (j + 16 <= rowFloats) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), bytes);
                } else {
                    alignas(16) std::uint8_t tail[16];
                    _mm_store_si128(reinterpret_cast<__m128i*>(tail), bytes);
                    std::memcpy(out + j, tail, static_cast<std::size_t>(rowFloats - j));
                }
            }
        }
    }
}
