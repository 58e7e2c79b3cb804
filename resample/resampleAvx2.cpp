// The AVX2 + FMA passes of the resampler. Every channel sum is formed exactly as
// in the scalar path: the same list, in the same order, one fused multiply-add
// per contribution, so the bytes are the same; only the loops are arranged so
// that eight sums run side by side. Only these functions use AVX2, chosen at
// run time, so the program runs on any x86-64 processor.

#include "resample/resampleInternal.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#define ATT_AVX2 __attribute__((target("avx2,fma")))

namespace {

// In-register transpose of an 8 x 8 block of floats.
ATT_AVX2 inline void Transpose8(__m256 (&r)[8])
{
    const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]);
    const __m256 t1 = _mm256_unpackhi_ps(r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]);
    const __m256 t3 = _mm256_unpackhi_ps(r[2], r[3]);
    const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]);
    const __m256 t5 = _mm256_unpackhi_ps(r[4], r[5]);
    const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]);
    const __m256 t7 = _mm256_unpackhi_ps(r[6], r[7]);
    const __m256 s0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
    r[0] = _mm256_permute2f128_ps(s0, s4, 0x20);
    r[1] = _mm256_permute2f128_ps(s1, s5, 0x20);
    r[2] = _mm256_permute2f128_ps(s2, s6, 0x20);
    r[3] = _mm256_permute2f128_ps(s3, s7, 0x20);
    r[4] = _mm256_permute2f128_ps(s0, s4, 0x31);
    r[5] = _mm256_permute2f128_ps(s1, s5, 0x31);
    r[6] = _mm256_permute2f128_ps(s2, s6, 0x31);
    r[7] = _mm256_permute2f128_ps(s3, s7, 0x31);
}

// A sum turned into its byte value, still as a float: 255 above 255, 0 below 0,
// otherwise rounded to nearest with halves to even.
ATT_AVX2 inline __m256 ToByteValue(__m256 sum)
{
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(sum, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
    return _mm256_round_ps(clamped, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

} // namespace

// Up to eight source rows at a time: the rows are transposed so that one vector
// holds the same channel byte of eight rows, and each destination channel is
// then the list's weighted sum of such vectors, eight rows at once.
ATT_AVX2 void HorizontalBatchAvx2(const TBitmap& source, int firstRow, int rowCount, const TContributionLists& lists,
                                  float* const* out, float* transposed)
{
    const int SW = source.Width();
    const int sourceBytes = 3 * SW;
    const int rowFloats = 3 * lists.Positions;
    const int room = lists.Room;

    const std::uint8_t* rows[8];
    for (int r = 0; r < 8; ++r)
        rows[r] = source.ScanLine(firstRow + std::min(r, rowCount - 1));

    int b = 0;
    for (; b + 8 <= sourceBytes; b += 8) {
        __m256 block[8];
        for (int r = 0; r < 8; ++r) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[r] + b));
            block[r] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
        }
        Transpose8(block);
        for (int q = 0; q < 8; ++q)
            _mm256_storeu_ps(transposed + std::ptrdiff_t{b + q} * 8, block[q]);
    }
    for (; b < sourceBytes; ++b)
        for (int r = 0; r < 8; ++r)
            transposed[std::ptrdiff_t{b} * 8 + r] = rows[r][b];

    // Eight destination pixels (24 channel bytes) per step: three blocks of
    // eight sums, each turned from eight rows of one byte into one row of eight
    // bytes. The ring rows are padded, so the last block may write past the row.
    for (int x0 = 0; x0 < lists.Positions; x0 += 8) {
        __m256 sums[24];
        for (int q = 0; q < 8; ++q) {
            const int x = x0 + q;
            __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps(), s2 = _mm256_setzero_ps();
            if (x < lists.Positions) {
                const std::int32_t* index = lists.Index.data() + std::ptrdiff_t{x} * room;
                const float* weights = lists.Weight.data() + std::ptrdiff_t{x} * room;
                const int count = lists.Count[static_cast<std::size_t>(x)];
                for (int k = 0; k < count; ++k) {
                    const float* pixel = transposed + std::ptrdiff_t{index[k]} * 24;
                    const __m256 w = _mm256_broadcast_ss(weights + k);
                    s0 = _mm256_fmadd_ps(_mm256_loadu_ps(pixel), w, s0);
                    s1 = _mm256_fmadd_ps(_mm256_loadu_ps(pixel + 8), w, s1);
                    s2 = _mm256_fmadd_ps(_mm256_loadu_ps(pixel + 16), w, s2);
                }
            }
            sums[3 * q] = ToByteValue(s0);
            sums[3 * q + 1] = ToByteValue(s1);
            sums[3 * q + 2] = ToByteValue(s2);
        }
        for (int part = 0; part < 3; ++part) {
            const int j0 = 3 * x0 + 8 * part;
            if (j0 >= rowFloats)
                break;
            __m256 block[8];
            for (int q = 0; q < 8; ++q)
                block[q] = sums[8 * part + q];
            Transpose8(block);
            for (int r = 0; r < rowCount; ++r)
                _mm256_storeu_ps(out[r] + j0, block[r]);
        }
    }
}

// Each destination row is the list's weighted sum of whole ring rows, 32
// channel bytes per step. The rows are taken in strips narrow enough that the
// ring rows the chunk reads stay in the first-level cache while each
// destination row of the chunk reuses them.
ATT_AVX2 void VerticalRowsAvx2(const float* const* taps, const TContributionLists& lists, int firstRow, int rowCount,
                               int rowFloats, TBitmap& destination)
{
    const int room = lists.Room;
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int touched = 1;
    for (int y = firstRow; y < firstRow + rowCount; ++y)
        touched = std::max(touched, lists.Count[static_cast<std::size_t>(y)]);
    touched += std::min(rowCount, 8);
    constexpr int CacheFloats = 6 * 1024;
    const int strip = std::max(32, CacheFloats / touched / 32 * 32);

    for (int j0 = 0; j0 < rowFloats; j0 += strip) {
        const int stripEnd = std::min(rowFloats, j0 + strip);
        for (int y = firstRow; y < firstRow + rowCount; ++y) {
            const float* const* lines = taps + std::ptrdiff_t{y - firstRow} * room;
            const float* weights = lists.Weight.data() + std::ptrdiff_t{y} * room;
            const int count = lists.Count[static_cast<std::size_t>(y)];
            std::uint8_t* out = destination.ScanLine(y);
            for (int j = j0; j < stripEnd; j += 32) {
                __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps();
                __m256 s2 = _mm256_setzero_ps(), s3 = _mm256_setzero_ps();
                for (int k = 0; k < count; ++k) {
                    const float* line = lines[k] + j;
                    const __m256 w = _mm256_broadcast_ss(weights + k);
                    s0 = _mm256_fmadd_ps(_mm256_loadu_ps(line), w, s0);
                    s1 = _mm256_fmadd_ps(_mm256_loadu_ps(line + 8), w, s1);
                    s2 = _mm256_fmadd_ps(_mm256_loadu_ps(line + 16), w, s2);
                    s3 = _mm256_fmadd_ps(_mm256_loadu_ps(line + 24), w, s3);
                }
                const __m256i i0 = _mm256_cvtps_epi32(ToByteValue(s0));
                const __m256i i1 = _mm256_cvtps_epi32(ToByteValue(s1));
                const __m256i i2 = _mm256_cvtps_epi32(ToByteValue(s2));
                const __m256i i3 = _mm256_cvtps_epi32(ToByteValue(s3));
                const __m256i packed = _mm256_packus_epi16(_mm256_packus_epi32(i0, i1), _mm256_packus_epi32(i2, i3));
                const __m256i bytes = _mm256_permutevar8x32_epi32(packed, order);
                if (j + 32 <= rowFloats) {
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), bytes);
                } else {
                    alignas(32) std::uint8_t tail[32];
                    _mm256_store_si256(reinterpret_cast<__m256i*>(tail), bytes);
                    std::memcpy(out + j, tail, static_cast<std::size_t>(rowFloats - j));
                }
            }
        }
    }
}
