#include "resample/resample.h"

#include "resample/resampleInternal.h"

#include "platform/Exception.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

// The kernels compute in long double (80-bit on x86) and round to float exactly
// where a 32-bit variable would have held the value, so their results do not
// depend on how the compiler keeps intermediates.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "The resampling kernels need a long double with a 64-bit mantissa, as GCC and Clang give it on "
              "x86-64 (Linux, and Windows with MinGW-w64); Microsoft's compiler, whose long double is a double, "
              "would change the resampled pictures");

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;

float Magnitude(float x)
{
    return x < 0.0f ? -x : x;
}

// pi / 2 in three parts (32, 32 and 64 bits), so that n times each of the first
// two is exact in long double, and 2 / pi.
constexpr long double HalfPi1 = 0x1.921fb544p+0L;
constexpr long double HalfPi2 = 0x1.0b4611a6p-34L;
constexpr long double HalfPi3 = 0x1.3198a2e03707344ap-69L;
constexpr long double TwoOverPi = 0x1.45f306dc9c882a54p-1L;

constexpr long double InverseFactorial(int n)
{
    long double f = 1.0L;
    for (int i = 2; i <= n; ++i)
        f *= i; // exact: the odd part of 21! fits in 64 bits
    return 1.0L / f;
}

// Taylor series on |r| <= pi/4; the first term left out is below 2^-70.
long double SinSeries(long double r, long double r2)
{
    long double p = InverseFactorial(21);
    p = -InverseFactorial(19) + r2 * p;
    p = InverseFactorial(17) + r2 * p;
    p = -InverseFactorial(15) + r2 * p;
    p = InverseFactorial(13) + r2 * p;
    p = -InverseFactorial(11) + r2 * p;
    p = InverseFactorial(9) + r2 * p;
    p = -InverseFactorial(7) + r2 * p;
    p = InverseFactorial(5) + r2 * p;
    p = -InverseFactorial(3) + r2 * p;
    return r + r * r2 * p;
}

long double CosSeries(long double r2)
{
    long double p = InverseFactorial(20);
    p = -InverseFactorial(18) + r2 * p;
    p = InverseFactorial(16) + r2 * p;
    p = -InverseFactorial(14) + r2 * p;
    p = InverseFactorial(12) + r2 * p;
    p = -InverseFactorial(10) + r2 * p;
    p = InverseFactorial(8) + r2 * p;
    p = -InverseFactorial(6) + r2 * p;
    p = InverseFactorial(4) + r2 * p;
    p = -InverseFactorial(2) + r2 * p;
    return 1.0L + r2 * p;
}

// sin(w) in long double. The library's long double sine reduces every argument
// with its general multi-word method, which makes Lanczos3 lists cost more than
// the filtering itself; the sinc only needs |w| < 3 pi, where a three-part pi / 2
// reduces exactly enough. Both are good to about one unit in the last place of
// long double, far finer than the float the kernels return.
long double WideSin(float w)
{
    const long double a = w < 0.0f ? -static_cast<long double>(w) : static_cast<long double>(w);
    if (!(a < 64.0L))
        return std::sin(static_cast<long double>(w));
    const long long n = static_cast<long long>(a * TwoOverPi + 0.5L);
    const long double wideN = static_cast<long double>(n);
    const long double r = ((a - wideN * HalfPi1) - wideN * HalfPi2) - wideN * HalfPi3;
    const long double r2 = r * r;
    long double s = 0;
    switch (n & 3) {
    case 0: s = SinSeries(r, r2); break;
    case 1: s = CosSeries(r2); break;
    case 2: s = -SinSeries(r, r2); break;
    default: s = -CosSeries(r2); break;
    }
    return w < 0.0f ? -s : s;
}

// sin(w) / w with w = pi * v rounded to float; 1 at v = 0. Left wide so that
// Lanczos3Kernel can use its second factor unrounded.
long double WideSinc(float v)
{
    if (v == 0.0f)
        return 1.0L;
    const float w = static_cast<float>(Pi * v);
    return WideSin(w) / w;
}

} // namespace

float BoxKernel(float x)
{
    // Open at -0.5 and closed at +0.5: a centre exactly halfway between two
    // pixels takes the lower-numbered one alone.
    return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f;
}

float TriangleKernel(float x)
{
    const float t = Magnitude(x);
    if (t < 1.0f)
        return static_cast<float>(1.0L - t);
    return 0.0f;
}

float HermiteKernel(float x)
{
    const long double t = Magnitude(x);
    if (t < 1.0L)
        return static_cast<float>((2.0L * t - 3.0L) * (t * t) + 1.0L);
    return 0.0f;
}

float BellKernel(float x)
{
    const float t = Magnitude(x);
    if (t < 0.5f)
        return static_cast<float>(0.75L - static_cast<long double>(t) * t);
    if (t < 1.5f) {
        const float d = static_cast<float>(static_cast<long double>(t) - 1.5L);
        return static_cast<float>(0.5L * (static_cast<long double>(d) * d));
    }
    return 0.0f;
}

float BSplineKernel(float x)
{
    const float t = Magnitude(x);
    if (t < 1.0f) {
        const float tt = static_cast<float>(static_cast<long double>(t) * t);
        return static_cast<float>(0.5L * tt * t - tt + 2.0L / 3.0L);
    }
    if (t < 2.0f) {
        const float d = static_cast<float>(2.0L - t);
        return static_cast<float>(1.0L / 6.0L * (static_cast<long double>(d) * d) * d);
    }
    return 0.0f;
}

float Lanczos3Kernel(float x)
{
    const float t = Magnitude(x);
    if (t < 3.0f) {
        const float third = static_cast<float>(static_cast<long double>(t) / 3.0L);
        return static_cast<float>(static_cast<long double>(NormalizedSinc(t)) * WideSinc(third));
    }
    return 0.0f;
}

float MitchellKernel(float x)
{
    // The Mitchell-Netravali cubic with B = C = 1/3.
    const float t = Magnitude(x);
    const float tt = static_cast<float>(static_cast<long double>(t) * t);
    if (t < 1.0f) {
        const float p = static_cast<float>(7.0L * (static_cast<long double>(t) * tt) + -12.0L * tt + 16.0L / 3.0L);
        return static_cast<float>(p / 6.0L);
    }
    if (t < 2.0f) {
        const float p = static_cast<float>(-7.0L / 3.0L * (static_cast<long double>(t) * tt) + 12.0L * tt + -20.0L * t +
                                           32.0L / 3.0L);
        return static_cast<float>(p / 6.0L);
    }
    return 0.0f;
}

float NormalizedSinc(float v)
{
    return static_cast<float>(WideSinc(v));
}

// One row per filter: name, kernel, support.
// clang-format off
const TFilterEntry FilterTable[FilterCount] = {
    {"Box",      BoxKernel,      0.5f},
    {"Triangle", TriangleKernel, 1.0f},
    {"Hermite",  HermiteKernel,  1.0f},
    {"Bell",     BellKernel,     1.5f},
    {"B-Spline", BSplineKernel,  2.0f},
    {"Lanczos3", Lanczos3Kernel, 3.0f},
    {"Mitchell", MitchellKernel, 2.0f},
};
// clang-format on
static_assert(sizeof(FilterTable) / sizeof(FilterTable[0]) == FilterCount);

float PassScale(int destinationExtent, int sourceExtent)
{
    // With both extents above 1 the first and last destination pixels sit on the
    // first and last source pixels.
    if (sourceExtent == 1)
        return static_cast<float>(destinationExtent) / static_cast<float>(sourceExtent);
    return static_cast<float>(destinationExtent - 1) / static_cast<float>(sourceExtent - 1);
}

namespace {

// How one pass samples its source.
struct TPassGeometry {
    bool WholeExtent = false;
    float Scale = 0;
    bool Shrinking = false;
    float Width = 0;   // the effective support
    float Stretch = 1; // the kernel's stretch when shrinking
    double Room = 0;   // entries per list
};

TPassGeometry PassGeometry(float scale, int sourceExtent, float support)
{
    TPassGeometry g;
    // A scale of 0 means one destination pixel from a longer source (or none
    // from a single pixel): there is no spacing to place it by. That one pixel
    // then stands for the whole source: it is centred on the source's middle and
    // the kernel is stretched over the whole extent, as when shrinking by
    // 1 / extent, so it takes a filtered average of the line (the plain mean with
    // the Box filter). Its support stays finite.
    g.WholeExtent = scale == 0.0f;
    g.Scale = g.WholeExtent ? 1.0f / static_cast<float>(sourceExtent) : scale;
    g.Shrinking = g.Scale < 1.0f;
    g.Width = support;
    if (g.Shrinking) {
        g.Width = support / g.Scale;
        g.Stretch = 1.0f / g.Scale;
    }
    g.Room = std::trunc(2.0 * static_cast<double>(g.Width) + 1.0);
    return g;
}

void CheckContributions(int positions, float scale, int sourceExtent, float support)
{
    const std::int64_t needed = ContributionRoom(positions, scale, sourceExtent, support);
    if (needed > MaxContributions)
        throw Exception("Scaling a line of " + std::to_string(sourceExtent) + " pixels to " +
                        std::to_string(positions) + " with this filter needs " + std::to_string(needed) +
                        " filter weights, more than the " + std::to_string(MaxContributions) + " the resampler lists");
}

} // namespace

std::int64_t ContributionRoom(int positions, float scale, int sourceExtent, float support)
{
    const double total = static_cast<double>(positions) * PassGeometry(scale, sourceExtent, support).Room;
    // Far above any budget, and still an integer; an infinite support counts as such.
    constexpr double Ceiling = 0x1p62;
    return !(total < Ceiling) ? static_cast<std::int64_t>(Ceiling) : static_cast<std::int64_t>(total);
}

int EdgeReflect(long long j, int sourceExtent)
{
    // The edge rule: the left edge reflects about the first pixel without
    // repeating it (-1 reads pixel 1), the right edge about the border,
    // repeating the last pixel (S reads pixel S - 1); once. A source shorter
    // than the support can still leave one reflection outside; that reads the
    // nearest pixel.
    long long n = j;
    if (j < 0)
        n = -j;
    else if (j >= sourceExtent)
        n = 2LL * sourceExtent - 1 - j;
    if (n < 0)
        n = 0;
    else if (n >= sourceExtent)
        n = sourceExtent - 1;
    return static_cast<int>(n);
}

namespace {

// sin(w) for w in [0, 4 pi], in double: reduced by a three-part pi / 2 as the
// long double sine is, then Taylor series good to a few units in the last
// place of double.
double DoubleSin(double w)
{
    constexpr double HalfPi1 = 0x1.921fb544p+0;
    constexpr double HalfPi2 = 0x1.0b4611a6p-34;
    constexpr double HalfPi3 = 0x1.3198a2e037073p-69;
    constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
    const double n = static_cast<double>(static_cast<int>(w * TwoOverPi + 0.5));
    const double r = ((w - n * HalfPi1) - n * HalfPi2) - n * HalfPi3;
    const double r2 = r * r;
    const double sine =
        r + r * r2 *
                (-1.0 / 6 +
                 r2 * (1.0 / 120 + r2 * (-1.0 / 5040 +
                                         r2 * (1.0 / 362880 +
                                               r2 * (-1.0 / 39916800 +
                                                     r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000 +
                                                                                    r2 * (1.0 / 355687428096000))))))));
    const double cosine =
        1.0 +
        r2 * (-1.0 / 2 +
              r2 * (1.0 / 24 +
                    r2 * (-1.0 / 720 +
                          r2 * (1.0 / 40320 +
                                r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200 +
                                                                                     r2 * (1.0 / 20922789888000))))))));
    switch (static_cast<int>(n) & 3) {
    case 0: return sine;
    case 1: return cosine;
    case 2: return -sine;
    default: return -cosine;
    }
}

// The float that any value within 2^-40 of `value` (relatively) rounds to;
// false when that interval holds a rounding boundary.
bool RoundsSurely(double value, float& result)
{
    const double margin = std::fabs(value) * Lanczos3Reach;
    result = static_cast<float>(value - margin);
    return result == static_cast<float>(value + margin);
}

// Positions whose kernel values are found together when each spans `span`.
int ListBlock(int span)
{
    return std::max(1, 1024 / span);
}

long long FloorToInteger(long double v)
{
    const long long n = static_cast<long long>(v);
    return static_cast<long double>(n) > v ? n - 1 : n;
}

long long CeilToInteger(long double v)
{
    const long long n = static_cast<long long>(v);
    return static_cast<long double>(n) < v ? n + 1 : n;
}

void KernelValues(TKernelFunction kernel, const float* arguments, float* values, int count)
{
    if (kernel == Lanczos3Kernel) {
        Lanczos3Values(arguments, values, count);
        return;
    }
    for (int m = 0; m < count; ++m)
        values[m] = kernel(arguments[m]);
}

} // namespace

float Lanczos3Value(float x)
{
    // Every step that the kernel rounds to float is taken in double, whose
    // error (a few 2^-53) is far inside the 2^-40 checked; so is the long
    // double kernel's (a few 2^-64). Where the check fails, or t is too small
    // for relative bounds, the kernel itself gives the value.
    const float t = x < 0.0f ? -x : x;
    if (!(t < 3.0f))
        return 0.0f;
    if (t < 0x1p-30f)
        return Lanczos3Kernel(x);
    constexpr double Pi = 0x1.921fb54442d18p+1;
    float w, first, third, w2, value;
    if (!RoundsSurely(Pi * t, w) || !RoundsSurely(DoubleSin(w) / w, first) ||
        !RoundsSurely(static_cast<double>(t) / 3.0, third) || !RoundsSurely(Pi * third, w2) ||
        !RoundsSurely(first * (DoubleSin(w2) / w2), value))
        return Lanczos3Kernel(x);
    return value;
}

void Lanczos3Values(const float* arguments, float* values, int count)
{
#if ATT_HAVE_AVX2
    if (VectorPathAvailable()) {
        Lanczos3ValuesAvx2(arguments, values, count);
        return;
    }
#endif
    for (int m = 0; m < count; ++m)
        values[m] = Lanczos3Value(arguments[m]);
}

void BuildContributionLists(TContributionLists& lists, int positions, float scale, int sourceExtent,
                            TKernelFunction kernel, float support)
{
    CheckContributions(positions, scale, sourceExtent, support);
    const TPassGeometry g = PassGeometry(scale, sourceExtent, support);
    const bool wholeExtent = g.WholeExtent, shrinking = g.Shrinking;
    const float width = g.Width, stretch = g.Stretch;
    scale = g.Scale;
    const int room = static_cast<int>(g.Room);

    lists.Positions = positions;
    lists.Room = room;
    lists.Count.assign(static_cast<std::size_t>(positions), 0);
    lists.Index.resize(static_cast<std::size_t>(positions) * static_cast<std::size_t>(room));
    lists.Weight.resize(lists.Index.size());
    if (positions == 0)
        return; // the support, and so the room, may be unbounded

    // The kernel is asked a block of positions at a time, so that Lanczos3's
    // values can be computed side by side. A position spans at most 2 w + 3
    // source pixels, less than room + 3.
    const int span = room + 3;
    const int block = ListBlock(span);
    std::pmr::memory_resource* resource = lists.Count.get_allocator().resource();
    std::pmr::vector<float> arguments(static_cast<std::size_t>(block) * static_cast<std::size_t>(span), resource);
    std::pmr::vector<float> values(arguments.size(), resource);
    std::pmr::vector<long long> lefts(static_cast<std::size_t>(block), resource);
    std::pmr::vector<int> ends(static_cast<std::size_t>(block), resource);

    for (int i0 = 0; i0 < positions; i0 += block) {
        const int i1 = std::min(positions, i0 + block);
        int m = 0;
        for (int i = i0; i < i1; ++i) {
            const float centre =
                wholeExtent ? static_cast<float>(sourceExtent - 1) / 2.0f : static_cast<float>(i) / scale;
            const long double wideCentre = centre;
            const long long left = FloorToInteger(wideCentre - width);
            const long long right = std::min(CeilToInteger(wideCentre + width), left + span - 1);
            for (long long j = left; j <= right; ++j)
                arguments[static_cast<std::size_t>(m++)] =
                    shrinking ? static_cast<float>((wideCentre - j) / stretch) : static_cast<float>(wideCentre - j);
            lefts[static_cast<std::size_t>(i - i0)] = left;
            ends[static_cast<std::size_t>(i - i0)] = m;
        }
        KernelValues(kernel, arguments.data(), values.data(), m);

        m = 0;
        for (int i = i0; i < i1; ++i) {
            std::int32_t* index = lists.Index.data() + static_cast<std::ptrdiff_t>(i) * room;
            float* weights = lists.Weight.data() + static_cast<std::ptrdiff_t>(i) * room;
            int count = 0;
            for (long long j = lefts[static_cast<std::size_t>(i - i0)]; m < ends[static_cast<std::size_t>(i - i0)];
                 ++j, ++m) {
                const float value = values[static_cast<std::size_t>(m)];
                const float weight = shrinking ? static_cast<float>(static_cast<long double>(value) / stretch) : value;
                if (weight == 0.0f)
                    continue;
                // Float rounding could in principle find one contribution more
                // than the room computed from the support; a list never outgrows
                // its room.
                if (count == room)
                    continue;
                index[count] = EdgeReflect(j, sourceExtent);
                weights[count] = weight;
                ++count;
            }
            lists.Count[static_cast<std::size_t>(i)] = count;
        }
    }
}

std::uint8_t SumToByte(float sum)
{
    if (sum > 255.0f)
        return 255;
    if (sum < 0.0f)
        return 0;
    // The default rounding mode sends halves to the even neighbour.
    return static_cast<std::uint8_t>(std::nearbyint(sum));
}

namespace {

// Lists already built, by what they were built from. Building a list calls the
// kernel for every entry, and with Lanczos3's two sines an enlargement's lists
// cost about as much as the filtering; the preview asks for the same few sizes
// on redraw after redraw. Kernels are pure functions, so a list built from the
// same inputs is the same list.
struct TCachedLists {
    explicit TCachedLists(std::pmr::memory_resource* resource) : Lists(resource) {}
    TKernelFunction Kernel = nullptr;
    float Support = 0;
    int Positions = -1;
    float Scale = 0;
    int SourceExtent = 0;
    unsigned LastUse = 0;
    TContributionLists Lists;
};

constexpr int CachedListSets = 4;

} // namespace

// Storage reused from call to call: the editor resamples on every redraw, and
// fresh memory is expensive to touch.
struct TResampleScratch {
    explicit TResampleScratch(std::pmr::memory_resource* resource)
        : Ring(resource), RowScratch(resource), Taps(resource), Cache{TCachedLists(resource), TCachedLists(resource),
                                                                      TCachedLists(resource), TCachedLists(resource)}
    {
    }
    TBitmap Intermediate; // the scalar reference's whole first-pass picture
    std::pmr::vector<float> Ring;
    std::pmr::vector<float> RowScratch;
    std::pmr::vector<const float*> Taps;
    TCachedLists Cache[CachedListSets];
    unsigned UseClock = 0;
};

namespace {

using TScratch = TResampleScratch;

const TContributionLists& CachedLists(TScratch& scratch, int positions, float scale, int sourceExtent,
                                      TKernelFunction kernel, float support)
{
    TCachedLists* slot = &scratch.Cache[0];
    for (TCachedLists& entry : scratch.Cache) {
        if (entry.Kernel == kernel && entry.Support == support && entry.Positions == positions &&
            entry.Scale == scale && entry.SourceExtent == sourceExtent) {
            entry.LastUse = ++scratch.UseClock;
            return entry.Lists;
        }
        if (entry.LastUse < slot->LastUse)
            slot = &entry;
    }
    // Marked unusable until the build has finished, in case it fails.
    slot->Kernel = nullptr;
    BuildContributionLists(slot->Lists, positions, scale, sourceExtent, kernel, support);
    slot->Kernel = kernel;
    slot->Support = support;
    slot->Positions = positions;
    slot->Scale = scale;
    slot->SourceExtent = sourceExtent;
    slot->LastUse = ++scratch.UseClock;
    return slot->Lists;
}

// Filters one line with one list: sums in list order, one fused multiply-add
// per channel and contribution, so every sum is rounded to float after each
// addition.
inline void FilterPixel(const std::uint8_t* line, std::ptrdiff_t pixelStep, const std::int32_t* index,
                        const float* weights, int count, std::uint8_t* out)
{
    float sum0 = 0.0f, sum1 = 0.0f, sum2 = 0.0f;
    for (int k = 0; k < count; ++k) {
        const std::uint8_t* pixel = line + index[k] * pixelStep;
        const float w = weights[k];
        sum0 = FusedMultiplyAdd(static_cast<float>(pixel[0]), w, sum0);
        sum1 = FusedMultiplyAdd(static_cast<float>(pixel[1]), w, sum1);
        sum2 = FusedMultiplyAdd(static_cast<float>(pixel[2]), w, sum2);
    }
    out[0] = SumToByte(sum0);
    out[1] = SumToByte(sum1);
    out[2] = SumToByte(sum2);
}

void ResampleScalar(const TBitmap& source, TBitmap& destination, TKernelFunction kernel, float support, float xscale,
                    float yscale, TScratch& scratch)
{
    const int DW = destination.Width(), DH = destination.Height();
    const int SH = source.Height();
    TBitmap& intermediate = scratch.Intermediate;
    intermediate.SetPixelFormat(TPixelFormat::pf24bit);
    intermediate.SetSize(DW, SH);

    const TContributionLists& horizontal = CachedLists(scratch, DW, xscale, source.Width(), kernel, support);
    for (int y = 0; y < SH; ++y) {
        const std::uint8_t* sourceRow = source.ScanLine(y);
        std::uint8_t* row = intermediate.ScanLine(y);
        for (int x = 0; x < DW; ++x)
            FilterPixel(sourceRow, 3, horizontal.Index.data() + std::ptrdiff_t{x} * horizontal.Room,
                        horizontal.Weight.data() + std::ptrdiff_t{x} * horizontal.Room,
                        horizontal.Count[static_cast<std::size_t>(x)], row + 3 * x);
    }

    const TContributionLists& vertical = CachedLists(scratch, DH, yscale, SH, kernel, support);
    const std::ptrdiff_t intermediateStride = intermediate.Stride();
    const std::ptrdiff_t destinationStride = DH > 1 ? destination.ScanLine(1) - destination.ScanLine(0) : 0;
    for (int x = 0; x < DW; ++x) {
        const std::uint8_t* column = intermediate.ScanLine(0) + 3 * x;
        std::uint8_t* out = destination.ScanLine(0) + 3 * x;
        for (int y = 0; y < DH; ++y)
            FilterPixel(column, intermediateStride, vertical.Index.data() + std::ptrdiff_t{y} * vertical.Room,
                        vertical.Weight.data() + std::ptrdiff_t{y} * vertical.Room,
                        vertical.Count[static_cast<std::size_t>(y)], out + y * destinationStride);
    }
}

// The rows the ring must hold: the widest stretch from the first row one
// destination row reads to the last row made by then, the first pass making
// rows `batch` at a time. rowsRead(y, first, last) gives the rows destination
// row y reads (last < 0: none).
template <class TRowsRead> int RingCapacity(int positions, int sourceRows, int batch, TRowsRead rowsRead)
{
    int capacity = std::min(batch, sourceRows), needed = 0;
    for (int y = 0; y < positions; ++y) {
        int first, last;
        rowsRead(y, first, last);
        if (last < 0)
            continue;
        needed = std::max(needed, std::min(sourceRows, (last / batch + 1) * batch));
        capacity = std::max(capacity, needed - first);
    }
    return capacity;
}

// Runs the two passes through a ring of first-pass rows. The first pass makes
// rows in order, `batch` at a time, through produce(firstRow, count, rows); a
// destination row is filtered, through consume(firstRow, rowCount, taps), as
// soon as every row its list reads has been made. The ring holds as many rows
// as the widest stretch between the first row one destination row reads and
// the last made by then, so each first-pass row is made exactly once, and
// whatever order the lists read their rows in (reflected edges, one
// destination row standing for the whole source), no row is overwritten while
// a destination row still needs it.
template <class TProduce, class TConsume>
void StreamPasses(const TContributionLists& vertical, int sourceRows, int batch, int rowFloats, TScratch& scratch,
                  TProduce produce, TConsume consume)
{
    const int DH = vertical.Positions, room = vertical.Room;
    const auto rowsRead = [&](int y, int& first, int& last) {
        const int count = vertical.Count[static_cast<std::size_t>(y)];
        const std::int32_t* index = vertical.Index.data() + std::ptrdiff_t{y} * room;
        first = sourceRows;
        last = -1;
        for (int k = 0; k < count; ++k) {
            first = std::min(first, index[k]);
            last = std::max(last, index[k]);
        }
    };
    const auto madeBy = [&](int last) { return std::min(sourceRows, (last / batch + 1) * batch); };
    const int capacity = RingCapacity(DH, sourceRows, batch, rowsRead);

    const std::ptrdiff_t stride = (rowFloats + RingRowAlignment - 1) / RingRowAlignment * RingRowAlignment;
    scratch.Ring.assign(static_cast<std::size_t>(capacity) * static_cast<std::size_t>(stride), 0.0f);
    scratch.Taps.resize(static_cast<std::size_t>(ChunkRows) * static_cast<std::size_t>(room));
    float* const ring = scratch.Ring.data();
    const auto slot = [&](int row) { return ring + std::ptrdiff_t{row % capacity} * stride; };

    int made = 0, chunkFirst = 0, chunkRows = 0;
    float* batchRows[8] = {};
    for (int y = 0; y < DH; ++y) {
        int first, last;
        rowsRead(y, first, last);
        if (last >= made || chunkRows == ChunkRows) {
            if (chunkRows > 0)
                consume(chunkFirst, chunkRows, scratch.Taps.data());
            chunkFirst = y;
            chunkRows = 0;
            for (const int end = last < 0 ? made : madeBy(last); made < end;) {
                const int count = std::min(batch, sourceRows - made);
                for (int q = 0; q < count; ++q)
                    batchRows[q] = slot(made + q);
                produce(made, count, batchRows);
                made += count;
            }
        }
        const std::int32_t* index = vertical.Index.data() + std::ptrdiff_t{y} * room;
        const float** taps = scratch.Taps.data() + std::ptrdiff_t{chunkRows} * room;
        for (int k = 0; k < vertical.Count[static_cast<std::size_t>(y)]; ++k)
            taps[k] = slot(index[k]);
        ++chunkRows;
    }
    if (chunkRows > 0)
        consume(chunkFirst, chunkRows, scratch.Taps.data());
}

#if ATT_HAVE_AVX2
void ResampleAvx2(const TBitmap& source, TBitmap& destination, TKernelFunction kernel, float support, float xscale,
                  float yscale, TScratch& scratch)
{
    const int DW = destination.Width(), DH = destination.Height();
    const int SW = source.Width(), SH = source.Height();
    const TContributionLists& horizontal = CachedLists(scratch, DW, xscale, SW, kernel, support);
    const TContributionLists& vertical = CachedLists(scratch, DH, yscale, SH, kernel, support);
    scratch.RowScratch.resize(static_cast<std::size_t>((3 * SW + 7) / 8 * 8) * 8);
    StreamPasses(
        vertical, SH, 8, 3 * DW, scratch,
        [&](int firstRow, int count, float* const* rows) {
            HorizontalBatchAvx2(source, firstRow, count, horizontal, rows, scratch.RowScratch.data());
        },
        [&](int firstRow, int rowCount, const float* const* taps) {
            VerticalRowsAvx2(taps, vertical, firstRow, rowCount, 3 * DW, destination);
        });
}
#endif

#if ATT_HAVE_SSE2
void ResamplePlain(const TBitmap& source, TBitmap& destination, TKernelFunction kernel, float support, float xscale,
                   float yscale, TScratch& scratch)
{
    const int DW = destination.Width(), DH = destination.Height();
    const int SW = source.Width(), SH = source.Height();
    const TContributionLists& horizontal = CachedLists(scratch, DW, xscale, SW, kernel, support);
    const TContributionLists& vertical = CachedLists(scratch, DH, yscale, SH, kernel, support);
    const std::pmr::vector<float> horizontalNear = NearHalfThresholds(horizontal);
    const std::pmr::vector<float> verticalNear =
        &vertical == &horizontal ? horizontalNear : NearHalfThresholds(vertical);
    scratch.RowScratch.resize(static_cast<std::size_t>(12 * SW));
    StreamPasses(
        vertical, SH, 4, 3 * DW, scratch,
        [&](int firstRow, int count, float* const* rows) {
            HorizontalBatchPlain(source, firstRow, count, horizontal, horizontalNear.data(), rows,
                                 scratch.RowScratch.data());
        },
        [&](int firstRow, int rowCount, const float* const* taps) {
            VerticalRowsPlain(taps, vertical, verticalNear.data(), firstRow, rowCount, 3 * DW, destination);
        });
}
#endif

} // namespace

std::pmr::vector<float> NearHalfThresholds(const TContributionLists& lists)
{
    std::pmr::vector<float> thresholds(static_cast<std::size_t>(lists.Positions),
                                       lists.Count.get_allocator().resource());
    for (int i = 0; i < lists.Positions; ++i) {
        const int count = lists.Count[static_cast<std::size_t>(i)];
        const float* weights = lists.Weight.data() + std::ptrdiff_t{i} * lists.Room;
        double magnitude = 0;
        for (int k = 0; k < count; ++k)
            magnitude += std::fabs(static_cast<double>(weights[k]));
        // The bound with room to spare for the rounding of its own terms and of
        // the distance test, and for sums in the subnormal range.
        const double reach = (2.0 * count + 2.0) * 0x1p-24 * 255.0 * magnitude * 1.01 + 0x1p-20;
        // A sum at distance >= threshold from its nearest integer is at least
        // reach away from every half-integer.
        thresholds[static_cast<std::size_t>(i)] = static_cast<float>(std::max(0.0, 0.5 - reach));
    }
    return thresholds;
}

bool PlainPathAvailable()
{
#if ATT_HAVE_SSE2
    return true;
#else
    return false;
#endif
}

bool VectorPathAvailable()
{
#if ATT_HAVE_AVX2
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
#else
    return false;
#endif
}

TResampler::TResampler() : FScratch(std::make_unique<TResampleScratch>(std::pmr::get_default_resource())) {}
TResampler::~TResampler() = default;
TResampler::TResampler(TResampler&&) noexcept = default;
TResampler& TResampler::operator=(TResampler&&) noexcept = default;

struct TResamplerAccess {
    static TResampleScratch& Scratch(TResampler& resampler) { return *resampler.FScratch; }
    static void UseResource(TResampler& resampler, std::pmr::memory_resource* resource)
    {
        resampler.FScratch = std::make_unique<TResampleScratch>(resource);
    }
};

void TResampler::Resample(TBitmap& source, TBitmap& destination, TKernelFunction kernel, float support)
{
    ResampleWithPath(*this, source, destination, kernel, support, TResamplePath::Automatic);
}

void ResampleWithPath(TResampler& resampler, TBitmap& source, TBitmap& destination, TKernelFunction kernel,
                      float support, TResamplePath path)
{
    const int SW = source.Width(), SH = source.Height();
    if (SW < 1 || SH < 1)
        throw Exception("Source bitmap too small");
    const float xscale = PassScale(destination.Width(), SW);
    const float yscale = PassScale(destination.Height(), SH);
    // Refused before either picture changes or any list is sized.
    CheckContributions(destination.Width(), xscale, SW, support);
    CheckContributions(destination.Height(), yscale, SH, support);

    source.SetPixelFormat(TPixelFormat::pf24bit);
    destination.SetPixelFormat(source.PixelFormat());
    if (destination.Width() == 0 || destination.Height() == 0)
        return;

    // Resampling a picture onto itself reads from a copy of it.
    TBitmap copy;
    const TBitmap* input = &source;
    if (&source == &destination) {
        copy.Assign(source);
        input = &copy;
    }

    TScratch& scratch = TResamplerAccess::Scratch(resampler);
#if ATT_HAVE_AVX2
    if (path == TResamplePath::Automatic && VectorPathAvailable()) {
        ResampleAvx2(*input, destination, kernel, support, xscale, yscale, scratch);
        return;
    }
#endif
#if ATT_HAVE_SSE2
    if (path != TResamplePath::Scalar) {
        ResamplePlain(*input, destination, kernel, support, xscale, yscale, scratch);
        return;
    }
#endif
    (void)path;
    ResampleScalar(*input, destination, kernel, support, xscale, yscale, scratch);
}

namespace {

// The bytes one call's storage needs (lists, their working space, the ring and
// its helpers), estimated from the sizes alone; 0 when the call will allocate
// nothing or fail first. A low estimate only costs a second block.
std::size_t OneShotBytes(int SW, int SH, int DW, int DH, float support, TResamplePath path)
{
    if (SW < 1 || SH < 1 || DW == 0 || DH == 0)
        return 0;
    const float xscale = PassScale(DW, SW), yscale = PassScale(DH, SH);
    if (ContributionRoom(DW, xscale, SW, support) > MaxContributions ||
        ContributionRoom(DH, yscale, SH, support) > MaxContributions)
        return 0;
    constexpr std::size_t Slack = 64; // the resource's alignment and bookkeeping, per allocation
    const auto listBytes = [&](int positions, float scale, int extent) {
        const int room = static_cast<int>(PassGeometry(scale, extent, support).Room);
        const std::size_t block = static_cast<std::size_t>(ListBlock(room + 3));
        return static_cast<std::size_t>(positions) * (static_cast<std::size_t>(room) * 8 + 4 + 4) +
               block * (static_cast<std::size_t>(room + 3) * 8 + 12) + 8 * Slack;
    };
    std::size_t bytes = listBytes(DW, xscale, SW);
    if (DW != DH || SW != SH)
        bytes += listBytes(DH, yscale, SH);

    const bool avx2 = VectorPathAvailable() && path == TResamplePath::Automatic;
    if (path == TResamplePath::Scalar || (!avx2 && !PlainPathAvailable()))
        return bytes;
    // The rows each destination row reads, from the kernel's support: the
    // positions j with centre - j in (-width, width], reflected at the edges.
    // A weight of 0 inside it, which would shorten a list, is rare.
    const TPassGeometry g = PassGeometry(yscale, SH, support);
    const int batch = avx2 ? 8 : 4;
    const int capacity = RingCapacity(DH, SH, batch, [&](int y, int& first, int& last) {
        const double centre = g.WholeExtent ? static_cast<float>(SH - 1) / 2.0f : static_cast<float>(y) / g.Scale;
        const long long low = static_cast<long long>(std::ceil(centre - g.Width));
        const long long high = static_cast<long long>(std::ceil(centre + g.Width)) - 1;
        if (high < low) {
            first = SH;
            last = -1;
            return;
        }
        // The reflection falls, rises over the source and falls again, so
        // the lowest and highest rows read come from the range's ends, or are
        // row 0 and the last row where the range holds them.
        first = std::min(EdgeReflect(low, SH), EdgeReflect(high, SH));
        last = std::max(EdgeReflect(low, SH), EdgeReflect(high, SH));
        if (low <= 0 && high >= 0)
            first = 0;
        if (low <= SH - 1 && high >= SH - 1)
            last = SH - 1;
    });
    const std::size_t stride =
        static_cast<std::size_t>((3 * DW + RingRowAlignment - 1) / RingRowAlignment * RingRowAlignment);
    const std::size_t room = static_cast<std::size_t>(g.Room);
    bytes += static_cast<std::size_t>(capacity) * stride * sizeof(float);
    bytes +=
        (avx2 ? static_cast<std::size_t>((3 * SW + 7) / 8 * 8) * 8 : static_cast<std::size_t>(12 * SW)) * sizeof(float);
    bytes += static_cast<std::size_t>(ChunkRows) * room * sizeof(float*);
    if (!avx2)
        bytes += (static_cast<std::size_t>(DW) + static_cast<std::size_t>(DH)) * sizeof(float);
    return bytes + 8 * Slack;
}

} // namespace

void ResampleBitmapWithPath(TBitmap& source, TBitmap& destination, TKernelFunction kernel, float support,
                            TResamplePath path)
{
    // Everything the call needs comes from one block: freed whole at the end,
    // the C library keeps it for the next call instead of handing pages back
    // to the system, whose first touch of a fresh page is expensive.
    const std::size_t bytes =
        OneShotBytes(source.Width(), source.Height(), destination.Width(), destination.Height(), support, path);
    std::pmr::monotonic_buffer_resource block(std::max<std::size_t>(bytes, 1024));
    TResampler resampler;
    TResamplerAccess::UseResource(resampler, &block);
    ResampleWithPath(resampler, source, destination, kernel, support, path);
}

void ResampleBitmap(TBitmap& source, TBitmap& destination, TKernelFunction kernel, float support)
{
    ResampleBitmapWithPath(source, destination, kernel, support, TResamplePath::Automatic);
}
