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

// The rounded integers of one vector of sums whose lanes in `near` lie near a
// half: those lanes formed again exactly. Rare, so kept out of the loops.
[[gnu::noinline]] __m128i ExactPart(__m128 sums, int near, const float* const* lines, const float* weights, int count,
                                    int j)
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, sums);
    for (int c = 0; c < 4; ++c)
        if (near & (1 << c)) {
            float sum = 0.0f;
            for (int k = 0; k < count; ++k)
                sum = FusedMultiplyAdd(lines[k][j + c], weights[k], sum);
            lanes[c] = sum;
        }
    return _mm_cvtps_epi32(_mm_load_ps(lanes));
}

inline __m128 NearMask(__m128 sums, __m128i rounded, __m128 threshold)
{
    const __m128 distance = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_sub_ps(sums, _mm_cvtepi32_ps(rounded)));
    return _mm_cmpge_ps(distance, threshold);
}

// Sums of one destination row's channel bytes j .. j + 15 to bytes at out + j:
// rounded to nearest, halves to even (the processor's default rounding), and
// clamped to 0..255 by the saturating packs. A lane near a half is formed again
// exactly from the row's lines first.
[[gnu::always_inline]] inline void StoreBytesPlain(__m128 s0, __m128 s1, __m128 s2, __m128 s3, __m128 threshold,
                                                   const float* const* lines, const float* weights, int count,
                                                   std::uint8_t* out, int j, int rowFloats)
{
    __m128i n0 = _mm_cvtps_epi32(s0), n1 = _mm_cvtps_epi32(s1), n2 = _mm_cvtps_epi32(s2), n3 = _mm_cvtps_epi32(s3);
    const __m128 m0 = NearMask(s0, n0, threshold), m1 = NearMask(s1, n1, threshold);
    const __m128 m2 = NearMask(s2, n2, threshold), m3 = NearMask(s3, n3, threshold);
    if (_mm_movemask_ps(_mm_or_ps(_mm_or_ps(m0, m1), _mm_or_ps(m2, m3)))) [[unlikely]] {
        if (const int near = _mm_movemask_ps(m0))
            n0 = ExactPart(s0, near, lines, weights, count, j);
        if (const int near = _mm_movemask_ps(m1))
            n1 = ExactPart(s1, near, lines, weights, count, j + 4);
        if (const int near = _mm_movemask_ps(m2))
            n2 = ExactPart(s2, near, lines, weights, count, j + 8);
        if (const int near = _mm_movemask_ps(m3))
            n3 = ExactPart(s3, near, lines, weights, count, j + 12);
    }
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(n0, n1), _mm_packs_epi32(n2, n3));
    if (j + 16 <= rowFloats) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), bytes);
    } else {
        alignas(16) std::uint8_t tail[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(tail), bytes);
        std::memcpy(out + j, tail, static_cast<std::size_t>(rowFloats - j));
    }
}

} // namespace

// Up to four source rows at a time, laid out so that one vector holds one
// channel byte of the four rows: a contribution is then three loads, three
// multiplies and three adds for twelve sums.
void HorizontalBatchPlain(const TBitmap& source, int firstRow, int rowCount, const TContributionLists& lists,
                          const float* nearHalf, float* const* out, float* transposed)
{
    const int sourceBytes = 3 * source.Width();
    const std::uint8_t* rows[4];
    for (int r = 0; r < 4; ++r)
        rows[r] = source.ScanLine(firstRow + std::min(r, rowCount - 1));
    for (int b = 0; b < sourceBytes; ++b)
        for (int r = 0; r < 4; ++r)
            transposed[4 * b + r] = rows[r][b];

    const int room = lists.Room;
    const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
    for (int x = 0; x < lists.Positions; ++x) {
        const std::int32_t* index = lists.Index.data() + std::ptrdiff_t{x} * room;
        const float* weights = lists.Weight.data() + std::ptrdiff_t{x} * room;
        const int count = lists.Count[static_cast<std::size_t>(x)];
        __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps();
        for (int k = 0; k < count; ++k) {
            const float* pixel = transposed + 12 * index[k];
            const __m128 w = _mm_set1_ps(weights[k]);
            s0 = _mm_add_ps(s0, _mm_mul_ps(_mm_loadu_ps(pixel), w));
            s1 = _mm_add_ps(s1, _mm_mul_ps(_mm_loadu_ps(pixel + 4), w));
            s2 = _mm_add_ps(s2, _mm_mul_ps(_mm_loadu_ps(pixel + 8), w));
        }
        const __m128 threshold = _mm_set1_ps(nearHalf[x]);
        const __m128 m0 = NearMask(s0, _mm_cvtps_epi32(s0), threshold);
        const __m128 m1 = NearMask(s1, _mm_cvtps_epi32(s1), threshold);
        const __m128 m2 = NearMask(s2, _mm_cvtps_epi32(s2), threshold);
        if (_mm_movemask_ps(_mm_or_ps(_mm_or_ps(m0, m1), m2))) [[unlikely]] {
            alignas(16) float sums[12];
            _mm_store_ps(sums, s0);
            _mm_store_ps(sums + 4, s1);
            _mm_store_ps(sums + 8, s2);
            const int near[3] = {_mm_movemask_ps(m0), _mm_movemask_ps(m1), _mm_movemask_ps(m2)};
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 4; ++r)
                    if (near[c] & (1 << r))
                        sums[4 * c + r] = ExactSum(transposed + 4 * c + r, 12, index, weights, count);
            s0 = _mm_load_ps(sums);
            s1 = _mm_load_ps(sums + 4);
            s2 = _mm_load_ps(sums + 8);
        }
        // Byte values, then one vector per row holding the pixel's three channels.
        __m128 v0 = _mm_cvtepi32_ps(_mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(s0, zero), top)));
        __m128 v1 = _mm_cvtepi32_ps(_mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(s1, zero), top)));
        __m128 v2 = _mm_cvtepi32_ps(_mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(s2, zero), top)));
        __m128 v3 = zero;
        _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
        const __m128 pixels[4] = {v0, v1, v2, v3};
        if (x + 1 < lists.Positions) {
            // The fourth float lands on the next pixel, written next.
            for (int r = 0; r < rowCount; ++r)
                _mm_storeu_ps(out[r] + 3 * x, pixels[r]);
        } else {
            for (int r = 0; r < rowCount; ++r) {
                alignas(16) float last[4];
                _mm_store_ps(last, pixels[r]);
                std::memcpy(out[r] + 3 * x, last, 3 * sizeof(float));
            }
        }
    }
}

// As the AVX2 pass: strips that keep the chunk's ring rows in the first-level
// cache, and two destination rows that read the same ring rows at once, which
// shares the loads and gives the adds more independent sums to overlap.
void VerticalRowsPlain(const float* const* taps, const TContributionLists& lists, const float* nearHalf, int firstRow,
                       int rowCount, int rowFloats, TBitmap& destination)
{
    const int room = lists.Room;
    bool same[ChunkRows];
    ReadsAsNext(taps, lists, firstRow, rowCount, same);
    int touched = 1;
    for (int y = firstRow; y < firstRow + rowCount; ++y)
        touched = std::max(touched, lists.Count[static_cast<std::size_t>(y)]);
    touched += 1;
    constexpr int CacheFloats = 6 * 1024;
    const int strip = std::max(32, CacheFloats / touched / 32 * 32);

    for (int j0 = 0; j0 < rowFloats; j0 += strip) {
        const int stripEnd = std::min(rowFloats, j0 + strip);
        for (int y = firstRow; y < firstRow + rowCount; ++y) {
            const float* const* lines = taps + std::ptrdiff_t{y - firstRow} * room;
            const float* weights = lists.Weight.data() + std::ptrdiff_t{y} * room;
            const int count = lists.Count[static_cast<std::size_t>(y)];
            const __m128 threshold = _mm_set1_ps(nearHalf[y]);
            std::uint8_t* out = destination.ScanLine(y);
            if (same[y - firstRow]) {
                const float* weights2 = weights + room;
                const __m128 threshold2 = _mm_set1_ps(nearHalf[y + 1]);
                std::uint8_t* out2 = destination.ScanLine(y + 1);
                for (int j = j0; j < stripEnd; j += 16) {
                    __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps(), s3 = _mm_setzero_ps();
                    __m128 t0 = _mm_setzero_ps(), t1 = _mm_setzero_ps(), t2 = _mm_setzero_ps(), t3 = _mm_setzero_ps();
                    for (int k = 0; k < count; ++k) {
                        const float* line = lines[k] + j;
                        const __m128 w = _mm_set1_ps(weights[k]), v = _mm_set1_ps(weights2[k]);
                        const __m128 a0 = _mm_loadu_ps(line), a1 = _mm_loadu_ps(line + 4);
                        const __m128 a2 = _mm_loadu_ps(line + 8), a3 = _mm_loadu_ps(line + 12);
                        s0 = _mm_add_ps(s0, _mm_mul_ps(a0, w));
                        s1 = _mm_add_ps(s1, _mm_mul_ps(a1, w));
                        s2 = _mm_add_ps(s2, _mm_mul_ps(a2, w));
                        s3 = _mm_add_ps(s3, _mm_mul_ps(a3, w));
                        t0 = _mm_add_ps(t0, _mm_mul_ps(a0, v));
                        t1 = _mm_add_ps(t1, _mm_mul_ps(a1, v));
                        t2 = _mm_add_ps(t2, _mm_mul_ps(a2, v));
                        t3 = _mm_add_ps(t3, _mm_mul_ps(a3, v));
                    }
                    StoreBytesPlain(s0, s1, s2, s3, threshold, lines, weights, count, out, j, rowFloats);
                    StoreBytesPlain(t0, t1, t2, t3, threshold2, lines, weights2, count, out2, j, rowFloats);
                }
                ++y;
                continue;
            }
            for (int j = j0; j < stripEnd; j += 32) {
                __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps(), s3 = _mm_setzero_ps();
                __m128 t0 = _mm_setzero_ps(), t1 = _mm_setzero_ps(), t2 = _mm_setzero_ps(), t3 = _mm_setzero_ps();
                for (int k = 0; k < count; ++k) {
                    const float* line = lines[k] + j;
                    const __m128 w = _mm_set1_ps(weights[k]);
                    s0 = _mm_add_ps(s0, _mm_mul_ps(_mm_loadu_ps(line), w));
                    s1 = _mm_add_ps(s1, _mm_mul_ps(_mm_loadu_ps(line + 4), w));
                    s2 = _mm_add_ps(s2, _mm_mul_ps(_mm_loadu_ps(line + 8), w));
                    s3 = _mm_add_ps(s3, _mm_mul_ps(_mm_loadu_ps(line + 12), w));
                    t0 = _mm_add_ps(t0, _mm_mul_ps(_mm_loadu_ps(line + 16), w));
                    t1 = _mm_add_ps(t1, _mm_mul_ps(_mm_loadu_ps(line + 20), w));
                    t2 = _mm_add_ps(t2, _mm_mul_ps(_mm_loadu_ps(line + 24), w));
                    t3 = _mm_add_ps(t3, _mm_mul_ps(_mm_loadu_ps(line + 28), w));
                }
                StoreBytesPlain(s0, s1, s2, s3, threshold, lines, weights, count, out, j, rowFloats);
                if (j + 16 < rowFloats)
                    StoreBytesPlain(t0, t1, t2, t3, threshold, lines, weights, count, out, j + 16, rowFloats);
            }
        }
    }
}
