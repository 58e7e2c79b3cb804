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

namespace {

// Four vectors of sums to 32 bytes at out + j (fewer at the row's end). Rounded
// to nearest, halves to even (the processor's default rounding); the
// saturating packs clamp to 0..255. The sums are far inside the integer range.
ATT_AVX2 inline void StoreBytes(__m256 s0, __m256 s1, __m256 s2, __m256 s3, std::uint8_t* out, int j, int rowFloats)
{
    const __m256i i0 = _mm256_cvtps_epi32(s0);
    const __m256i i1 = _mm256_cvtps_epi32(s1);
    const __m256i i2 = _mm256_cvtps_epi32(s2);
    const __m256i i3 = _mm256_cvtps_epi32(s3);
    const __m256i packed = _mm256_packus_epi16(_mm256_packus_epi32(i0, i1), _mm256_packus_epi32(i2, i3));
    const __m256i bytes = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    if (j + 32 <= rowFloats) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), bytes);
    } else {
        alignas(32) std::uint8_t tail[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(tail), bytes);
        std::memcpy(out + j, tail, static_cast<std::size_t>(rowFloats - j));
    }
}

} // namespace

// Each destination row is the list's weighted sum of whole ring rows, 32
// channel bytes per step. The rows are taken in strips narrow enough that the
// ring rows the chunk reads stay in the first-level cache while each
// destination row of the chunk reuses them. Two neighbouring destination rows
// that read the same ring rows (most of an enlargement's) share the loads.
ATT_AVX2 void VerticalRowsAvx2(const float* const* taps, const TContributionLists& lists, int firstRow, int rowCount,
                               int rowFloats, TBitmap& destination)
{
    const int room = lists.Room;
    bool same[ChunkRows];
    ReadsAsNext(taps, lists, firstRow, rowCount, same);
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
            if (same[y - firstRow]) {
                const float* weights2 = weights + room;
                std::uint8_t* out2 = destination.ScanLine(y + 1);
                for (int j = j0; j < stripEnd; j += 32) {
                    __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps();
                    __m256 s2 = _mm256_setzero_ps(), s3 = _mm256_setzero_ps();
                    __m256 t0 = _mm256_setzero_ps(), t1 = _mm256_setzero_ps();
                    __m256 t2 = _mm256_setzero_ps(), t3 = _mm256_setzero_ps();
                    for (int k = 0; k < count; ++k) {
                        const float* line = lines[k] + j;
                        const __m256 w = _mm256_broadcast_ss(weights + k);
                        const __m256 v = _mm256_broadcast_ss(weights2 + k);
                        const __m256 a0 = _mm256_loadu_ps(line), a1 = _mm256_loadu_ps(line + 8);
                        const __m256 a2 = _mm256_loadu_ps(line + 16), a3 = _mm256_loadu_ps(line + 24);
                        s0 = _mm256_fmadd_ps(a0, w, s0);
                        s1 = _mm256_fmadd_ps(a1, w, s1);
                        s2 = _mm256_fmadd_ps(a2, w, s2);
                        s3 = _mm256_fmadd_ps(a3, w, s3);
                        t0 = _mm256_fmadd_ps(a0, v, t0);
                        t1 = _mm256_fmadd_ps(a1, v, t1);
                        t2 = _mm256_fmadd_ps(a2, v, t2);
                        t3 = _mm256_fmadd_ps(a3, v, t3);
                    }
                    StoreBytes(s0, s1, s2, s3, out, j, rowFloats);
                    StoreBytes(t0, t1, t2, t3, out2, j, rowFloats);
                }
                ++y;
                continue;
            }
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
                StoreBytes(s0, s1, s2, s3, out, j, rowFloats);
            }
        }
    }
}

namespace {

ATT_AVX2 inline __m256d c(double v)
{
    return _mm256_set1_pd(v);
}

// DoubleSin, four at a time; the fused steps only make it closer.
ATT_AVX2 inline __m256d SinAvx2(__m256d w)
{
    const __m256d n = _mm256_round_pd(_mm256_mul_pd(w, _mm256_set1_pd(0x1.45f306dc9c883p-1)),
                                      _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    __m256d r = _mm256_fnmadd_pd(n, _mm256_set1_pd(0x1.921fb544p+0), w);
    r = _mm256_fnmadd_pd(n, _mm256_set1_pd(0x1.0b4611a6p-34), r);
    r = _mm256_fnmadd_pd(n, _mm256_set1_pd(0x1.3198a2e037073p-69), r);
    const __m256d r2 = _mm256_mul_pd(r, r);
    __m256d p = c(1.0 / 355687428096000);
    p = _mm256_fmadd_pd(p, r2, c(-1.0 / 1307674368000));
    p = _mm256_fmadd_pd(p, r2, c(1.0 / 6227020800));
    p = _mm256_fmadd_pd(p, r2, c(-1.0 / 39916800));
    p = _mm256_fmadd_pd(p, r2, c(1.0 / 362880));
    p = _mm256_fmadd_pd(p, r2, c(-1.0 / 5040));
    p = _mm256_fmadd_pd(p, r2, c(1.0 / 120));
    p = _mm256_fmadd_pd(p, r2, c(-1.0 / 6));
    const __m256d sine = _mm256_fmadd_pd(_mm256_mul_pd(r, r2), p, r);
    __m256d q = c(1.0 / 20922789888000);
    q = _mm256_fmadd_pd(q, r2, c(-1.0 / 87178291200));
    q = _mm256_fmadd_pd(q, r2, c(1.0 / 479001600));
    q = _mm256_fmadd_pd(q, r2, c(-1.0 / 3628800));
    q = _mm256_fmadd_pd(q, r2, c(1.0 / 40320));
    q = _mm256_fmadd_pd(q, r2, c(-1.0 / 720));
    q = _mm256_fmadd_pd(q, r2, c(1.0 / 24));
    q = _mm256_fmadd_pd(q, r2, c(-1.0 / 2));
    const __m256d cosine = _mm256_fmadd_pd(q, r2, c(1.0));
    // Quadrant n & 3: odd takes the cosine, 2 and 3 change the sign.
    const __m256i quadrant = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(n));
    const __m256d odd = _mm256_castsi256_pd(
        _mm256_cmpeq_epi64(_mm256_and_si256(quadrant, _mm256_set1_epi64x(1)), _mm256_set1_epi64x(1)));
    const __m256d sign = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_srli_epi64(quadrant, 1), 63));
    return _mm256_xor_pd(_mm256_blendv_pd(sine, cosine, odd), sign);
}

// RoundsSurely, four at a time: the floats, and the lanes where both ends of
// the interval round alike in `sure`.
ATT_AVX2 inline __m128 RoundSurelyAvx2(__m256d value, __m128& sure)
{
    const __m256d margin = _mm256_mul_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), value), _mm256_set1_pd(Lanczos3Reach));
    const __m128 low = _mm256_cvtpd_ps(_mm256_sub_pd(value, margin));
    const __m128 high = _mm256_cvtpd_ps(_mm256_add_pd(value, margin));
    sure = _mm_and_ps(sure, _mm_cmpeq_ps(low, high));
    return low;
}

} // namespace

ATT_AVX2 void Lanczos3ValuesAvx2(const float* arguments, float* values, int count)
{
    constexpr double Pi = 0x1.921fb54442d18p+1;
    int m = 0;
    for (; m + 4 <= count; m += 4) {
        const __m128 x = _mm_loadu_ps(arguments + m);
        const __m128 t = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
        const __m128 inside = _mm_cmplt_ps(t, _mm_set1_ps(3.0f));
        // Lanes outside give 0 whatever is computed for them; keep their work tame.
        const __m128 tame = _mm_min_ps(t, _mm_set1_ps(3.0f));
        __m128 sure = _mm_cmpge_ps(tame, _mm_set1_ps(0x1p-30f));
        const __m128 w = RoundSurelyAvx2(_mm256_mul_pd(_mm256_cvtps_pd(tame), _mm256_set1_pd(Pi)), sure);
        const __m256d wideW = _mm256_cvtps_pd(w);
        const __m128 first = RoundSurelyAvx2(_mm256_div_pd(SinAvx2(wideW), wideW), sure);
        const __m128 third = RoundSurelyAvx2(_mm256_div_pd(_mm256_cvtps_pd(tame), _mm256_set1_pd(3.0)), sure);
        const __m128 w2 = RoundSurelyAvx2(_mm256_mul_pd(_mm256_cvtps_pd(third), _mm256_set1_pd(Pi)), sure);
        const __m256d wideW2 = _mm256_cvtps_pd(w2);
        const __m256d second = _mm256_div_pd(SinAvx2(wideW2), wideW2);
        const __m128 value = RoundSurelyAvx2(_mm256_mul_pd(_mm256_cvtps_pd(first), second), sure);
        _mm_storeu_ps(values + m, _mm_and_ps(value, inside));
        const int unsure = _mm_movemask_ps(_mm_andnot_ps(sure, inside));
        for (int lane = 0; lane < 4; ++lane)
            if (unsure & (1 << lane))
                values[m + lane] = Lanczos3Kernel(arguments[m + lane]);
    }
    for (; m < count; ++m)
        values[m] = Lanczos3Value(arguments[m]);
}
