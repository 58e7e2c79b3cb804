/*
 * Checks the resampler from the inside out: first the kernels at known points, then the
 * contribution lists built from them, then whole bitmaps. A resize takes the source bytes through
 * a horizontal pass, whose results are rounded to byte values but held as floats, and then through
 * a vertical pass; both read their pixels and weights from a list per destination position. The
 * scalar path is the reference, and the vector paths have to give its bytes exactly, so pictures
 * are compared byte for byte. Tests that need random data seed a generator of their own, so no
 * test depends on another having run.
 */
#include "resample/resample.h"
#include "resample/resampleInternal.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Row numbers in FilterTable, used as indices by the tests below.
// FilterTableRowsFollowTheResizingMethods pins the same order, so a row moved in the table has to
// move here too, or a Bell case would run some other kernel.
constexpr int Box = 0, Triangle = 1, Hermite = 2, Bell = 3, BSpline = 4, Lanczos3 = 5, Mitchell = 6;

const TResamplePath AllPaths[] = {TResamplePath::Scalar, TResamplePath::Plain, TResamplePath::Automatic};

std::string PathName(TResamplePath path)
{
    switch (path) {
    case TResamplePath::Scalar: return "scalar";
    case TResamplePath::Plain: return "plain";
    default: return "automatic";
    }
}

// One kernel value to check. A Tolerance of 0 selects EXPECT_EQ, which suits values a float holds
// exactly, such as 0.84375, and those rounded from one float division, such as 2.0f / 3.0f.
struct TKernelCase {
    const char* Name;
    TKernelFunction Kernel;
    float X;
    float Expected;
    float Tolerance; // 0: exactly
};

TEST(ResampleKernels, ValuesAtChosenPoints)
{
    // Hermite at 0.25 is 2 * 0.015625 - 3 * 0.0625 + 1 = 0.84375, and Lanczos3 at 0.5 is sinc(0.5)
    // * sinc(0.5 / 3) = 0.63662 * 0.95493 = 0.60793. Box gives 1 at 0.5 but 0 at -0.5, so when a
    // centre falls halfway between two source pixels in an enlargement, one of them is taken and
    // not both.
    const TKernelCase cases[] = {
        {"Box", BoxKernel, 0.5f, 1.0f, 0},
        {"Box", BoxKernel, -0.5f, 0.0f, 0},
        {"Box", BoxKernel, 0.0f, 1.0f, 0},
        {"Triangle", TriangleKernel, 0.25f, 0.75f, 0},
        {"Triangle", TriangleKernel, 1.0f, 0.0f, 0},
        {"Triangle", TriangleKernel, -1.0f, 0.0f, 0},
        {"Hermite", HermiteKernel, 0.5f, 0.5f, 0},
        {"Hermite", HermiteKernel, 0.25f, 0.84375f, 0},
        {"Hermite", HermiteKernel, 1.0f, 0.0f, 0},
        {"Bell", BellKernel, 0.0f, 0.75f, 0},
        {"Bell", BellKernel, 0.5f, 0.5f, 0},
        {"Bell", BellKernel, 1.0f, 0.125f, 0},
        {"Bell", BellKernel, 1.5f, 0.0f, 0},
        {"B-Spline", BSplineKernel, 0.0f, 2.0f / 3.0f, 0},
        {"B-Spline", BSplineKernel, 1.0f, 1.0f / 6.0f, 0},
        {"B-Spline", BSplineKernel, 2.0f, 0.0f, 0},
        {"Mitchell", MitchellKernel, 0.0f, 0.8888889f, 1e-7f},
        {"Mitchell", MitchellKernel, 1.0f, 0.0555556f, 1e-7f},
        {"Mitchell", MitchellKernel, 1.5f, -0.0347222f, 1e-7f},
        {"Mitchell", MitchellKernel, 2.0f, 0.0f, 0},
        {"Lanczos3", Lanczos3Kernel, 0.0f, 1.0f, 0},
        {"Lanczos3", Lanczos3Kernel, 0.5f, 0.6079271f, 1e-7f},
        {"Lanczos3", Lanczos3Kernel, 1.5f, -0.1350949f, 1e-7f},
        {"Lanczos3", Lanczos3Kernel, 3.0f, 0.0f, 0},
        {"NormalizedSinc", NormalizedSinc, 0.0f, 1.0f, 0},
        {"NormalizedSinc", NormalizedSinc, 0.5f, 0.6366198f, 1e-7f},
    };
    for (const TKernelCase& c : cases) {
        const float value = c.Kernel(c.X);
        if (c.Tolerance == 0) {
            EXPECT_EQ(value, c.Expected) << c.Name << "(" << c.X << ")";
        } else {
            EXPECT_NEAR(value, c.Expected, c.Tolerance) << c.Name << "(" << c.X << ")";
        }
    }
}

// pi * v is rounded to float before the sine, so the zeros of the sinc move off
// the integers; the resampler keeps these tiny weights.
TEST(ResampleKernels, Lanczos3IsTinyButNotZeroAtOneAndTwo)
{
    // At 1 the float nearest to pi is about 8.7e-8 too large, so the sine comes out near -8.7e-8
    // and the sinc near -2.8e-8. The sinc of 1/3, about 0.83, brings the kernel to roughly
    // -2.3e-8: well under the limit, but not zero.
    for (float x : {1.0f, 2.0f, -1.0f, -2.0f}) {
        const float value = Lanczos3Kernel(x);
        EXPECT_NE(value, 0.0f) << x;
        EXPECT_LT(std::fabs(value), 1e-6f) << x;
    }
}

TEST(ResampleKernels, AllButBoxAreEvenAndZeroFromTheirSupport)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(0.0f, 4.0f);
    for (int row = 0; row < FilterCount; ++row) {
        const TFilterEntry& filter = FilterTable[row];
        for (int i = 0; i < 200; ++i) {
            const float x = spread(random);
            // Box includes +0.5 and excludes -0.5, so it is the one kernel for which x and -x can
            // differ.
            if (row != Box) {
                ASSERT_EQ(filter.Kernel(x), filter.Kernel(-x)) << filter.Name << " at " << x;
            }
            // Strictly beyond the support, because Box still gives 1 at +0.5. The edge itself is
            // checked after the loop: on the positive side for the other kernels, on the negative
            // side for all of them.
            if (x > filter.Support) {
                ASSERT_EQ(filter.Kernel(x), 0.0f) << filter.Name << " at " << x;
            }
        }
        if (row != Box) {
            EXPECT_EQ(filter.Kernel(filter.Support), 0.0f) << filter.Name;
        }
        EXPECT_EQ(filter.Kernel(-filter.Support), 0.0f) << filter.Name;
    }
}

TEST(ResampleKernels, FilterTableRowsFollowTheResizingMethods)
{
    const char* names[] = {"Box", "Triangle", "Hermite", "Bell", "B-Spline", "Lanczos3", "Mitchell"};
    const TKernelFunction kernels[] = {BoxKernel,     TriangleKernel, HermiteKernel, BellKernel,
                                       BSplineKernel, Lanczos3Kernel, MitchellKernel};
    const float supports[] = {0.5f, 1.0f, 1.0f, 1.5f, 2.0f, 3.0f, 2.0f};
    // The three arrays above are indexed up to FilterCount, so a filter added to the table needs
    // an entry in each of them, or this loop reads past their ends.
    for (int row = 0; row < FilterCount; ++row) {
        EXPECT_EQ(FilterTable[row].Name, names[row]);
        EXPECT_EQ(FilterTable[row].Kernel, kernels[row]) << names[row];
        EXPECT_EQ(FilterTable[row].Support, supports[row]) << names[row];
    }
}

// The lists find Lanczos3's values mostly in double; they must be the kernel's
// floats exactly, one at a time and in batches (four side by side with AVX2).
TEST(ResampleKernels, FastLanczos3GivesTheKernelsFloats)
{
    std::vector<float> arguments;
    std::mt19937 random(17);
    std::uniform_real_distribution<float> spread(-4.0f, 4.0f);
    for (int i = 0; i < 200000; ++i)
        arguments.push_back(spread(random));
    // Near the zeros of both sines (the integers and the multiples of 3), near
    // 0, and the edge of the support.
    for (int k = -3; k <= 3; ++k) {
        // Each walk pushes the integer itself and then the next 299 floats on its side. Around 0
        // those are the smallest subnormals, below 1e-42, so the larger tiny arguments have to be
        // listed by hand after the loop.
        float up = static_cast<float>(k), down = up;
        for (int step = 0; step < 300; ++step) {
            arguments.push_back(up);
            arguments.push_back(down);
            up = std::nextafter(up, 10.0f);
            down = std::nextafter(down, -10.0f);
        }
    }
    for (float v : {0.0f, -0.0f, 1e-38f, 1e-30f, 0x1p-30f, 3e-9f, -1e-7f, 2.9999998f, 3.0f, 3.0000002f, 1e6f})
        arguments.push_back(v);

    std::vector<float> batch(arguments.size());
    // The batch holds 200000 + 7 * 600 + 11 = 204211 arguments. Groups of four leave three over,
    // so the handling of a remainder is compared as well as the full groups.
    Lanczos3Values(arguments.data(), batch.data(), static_cast<int>(arguments.size()));
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const float expected = Lanczos3Kernel(arguments[i]);
        // Compared as bits, because == on floats would accept -0 where the kernel gives +0.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(Lanczos3Value(arguments[i])), std::bit_cast<std::uint32_t>(expected))
            << "at " << arguments[i];
        ASSERT_EQ(std::bit_cast<std::uint32_t>(batch[i]), std::bit_cast<std::uint32_t>(expected))
            << "batch at " << arguments[i];
    }
}

// The same kernel behind another pointer takes the plain per-value route.
float PlainLanczos3(float x)
{
    return Lanczos3Kernel(x);
}

TEST(ResampleLists, Lanczos3ListsAreThoseOfThePlainKernel)
{
    // These enlarge, shrink, end in a single position and start from a single pixel. 5 to 1 and 1
    // to 9 matter because a spacing of the form (destination - 1) / (source - 1) would come out as
    // zero or divide by zero there.
    const std::pair<int, int> sizes[] = {{250, 1500}, {300, 1800}, {1000, 250}, {60, 120}, {7, 3}, {5, 1}, {1, 9}};
    for (const auto& [source, destination] : sizes) {
        TContributionLists fast, plain;
        const float scale = PassScale(destination, source);
        BuildContributionLists(fast, destination, scale, source, Lanczos3Kernel, 3.0f);
        BuildContributionLists(plain, destination, scale, source, PlainLanczos3, 3.0f);
        // Index and Weight are compared whole. Each position owns Room slots, so the slots after
        // its Count have to agree too, not just the entries in use.
        EXPECT_EQ(fast.Count, plain.Count) << source << " to " << destination;
        EXPECT_EQ(fast.Index, plain.Index) << source << " to " << destination;
        EXPECT_EQ(fast.Weight, plain.Weight) << source << " to " << destination;
    }
}

// One destination position whose list is compared in order. A reflected pixel stays an entry of
// its own, as in {1, 0, 1}, so order and repeats are part of what is expected.
struct TListCase {
    const char* Name;
    int Filter;
    int Source;
    int Destination;
    int Position;
    std::vector<int> Indices;
    std::vector<float> Weights; // empty: not checked
};

// The edge rule: the left edge reflects without repeating pixel 0, the right
// edge repeats the last pixel.
TEST(ResampleLists, EdgeReflectionAndWeights)
{
    const float third = 1.0f / 3.0f;
    // Going from 6 to 3 the scale is 2 / 5 = 0.4, so Box reaches 0.5 / 0.4 = 1.25 pixels each way.
    // Position 0 takes -1, 0 and 1, and -1 reflects to 1; position 1 is centred on 2.5 and takes 2
    // and 3; position 2 is centred on 5 and its pixel 6 becomes 5. Each weight is 1 * 0.4. For
    // Lanczos3 from 6 to 11, position 1 is centred on 0.5 and takes -2 to 3, which starts 2, 1
    // after reflection.
    const TListCase cases[] = {
        {"Bell first", Bell, 4, 7, 0, {1, 0, 1}, {0.125f, 0.75f, 0.125f}},
        {"Bell last", Bell, 4, 7, 6, {2, 3, 3}, {0.125f, 0.75f, 0.125f}},
        {"Box 6 to 3 first", Box, 6, 3, 0, {1, 0, 1}, {0.4f, 0.4f, 0.4f}},
        {"Box 6 to 3 middle", Box, 6, 3, 1, {2, 3}, {0.4f, 0.4f}},
        {"Box 6 to 3 last", Box, 6, 3, 2, {4, 5, 5}, {0.4f, 0.4f, 0.4f}},
        {"Box 4 to 2 first", Box, 4, 2, 0, {1, 0, 1}, {third, third, third}},
        {"Box 4 to 2 last", Box, 4, 2, 1, {2, 3, 3}, {third, third, third}},
        {"Lanczos3 6 to 11 second", Lanczos3, 6, 11, 1, {2, 1, 0, 1, 2, 3}, {}},
    };
    for (const TListCase& c : cases) {
        TContributionLists lists;
        const TFilterEntry& filter = FilterTable[c.Filter];
        BuildContributionLists(lists, c.Destination, PassScale(c.Destination, c.Source), c.Source, filter.Kernel,
                               filter.Support);
        // Lists lie at a fixed stride: position p starts at slot p * Room, and only its first
        // Count slots hold entries. Stepping by Count would land in another position's list.
        const int count = lists.Count[static_cast<std::size_t>(c.Position)];
        const int* index = lists.Index.data() + c.Position * lists.Room;
        const float* weight = lists.Weight.data() + c.Position * lists.Room;
        EXPECT_EQ(std::vector<int>(index, index + count), c.Indices) << c.Name;
        if (!c.Weights.empty()) {
            EXPECT_EQ(std::vector<float>(weight, weight + count), c.Weights) << c.Name;
        }
    }
}

TEST(ResampleLists, NeverMoreEntriesThanRoomAndNeverOutsideTheSource)
{
    for (int row = 0; row < FilterCount; ++row)
        for (int source = 1; source <= 12; ++source)
            for (int destination = 0; destination <= 40; ++destination) {
                TContributionLists lists;
                // A destination of 0 is a valid request: it has to build without failing and
                // leaves no position to look at.
                BuildContributionLists(lists, destination, PassScale(destination, source), source,
                                       FilterTable[row].Kernel, FilterTable[row].Support);
                for (int i = 0; i < destination; ++i) {
                    const int count = lists.Count[static_cast<std::size_t>(i)];
                    ASSERT_LE(count, lists.Room);
                    for (int k = 0; k < count; ++k) {
                        // Index is a pixel number in the source line, so reflection must already
                        // have brought it into 0 to source - 1. With a source of one pixel every
                        // entry has to be 0, however wide the support is.
                        const int n = lists.Index[static_cast<std::size_t>(i * lists.Room + k)];
                        ASSERT_TRUE(n >= 0 && n < source)
                            << FilterTable[row].Name << " " << source << " to " << destination << " entry " << n;
                        // Zero weights are left out of the lists. Bell from 4 to 7 shows it:
                        // position 1 is centred on 0.5, pixels -1 and 2 lie exactly 1.5 away where
                        // the kernel is 0, and only 0 and 1 remain.
                        ASSERT_NE(lists.Weight[static_cast<std::size_t>(i * lists.Room + k)], 0.0f);
                    }
                }
            }
}

// A picture of `rows` equal rows; each pixel's three channel bytes all hold the
// row's value.
TBitmap RowPicture(const std::vector<int>& values, int rows)
{
    TBitmap picture(static_cast<int>(values.size()), rows, TPixelFormat::pf24bit);
    for (int y = 0; y < rows; ++y)
        for (std::size_t x = 0; x < values.size(); ++x)
            for (int c = 0; c < 3; ++c)
                picture.ScanLine(y)[3 * x + c] = static_cast<std::uint8_t>(values[x]);
    return picture;
}

// Resamples a 3-row picture to the given width (same height) and returns the
// row, after checking that every row and channel came out the same.
std::vector<int> ResampleRow(const std::vector<int>& values, int width, int filter, TResamplePath path)
{
    // The height stays at 3 and the rows are equal, so the vertical weights, which add up to one
    // at this scale within rounding, give back what the horizontal pass made. The returned row
    // therefore shows the horizontal pass alone. A mismatch is reported without stopping, and row
    // 0 is still returned.
    TBitmap source = RowPicture(values, 3);
    TBitmap destination(width, 3, TPixelFormat::pf24bit);
    ResampleBitmapWithPath(source, destination, FilterTable[filter].Kernel, FilterTable[filter].Support, path);
    std::vector<int> row;
    for (int x = 0; x < width; ++x)
        row.push_back(destination.ScanLine(0)[3 * x]);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                if (destination.ScanLine(y)[3 * x + c] != row[static_cast<std::size_t>(x)])
                    ADD_FAILURE() << "row " << y << " pixel " << x << " channel " << c << " differs from row 0";
    return row;
}

struct TRowCase {
    const char* Name;
    int Filter;
    std::vector<int> Source;
    int Width;
    std::vector<int> Expected;
};

TEST(ResampleBitmapRows, SingleRowResults)
{
    // Sums round to nearest, halves to even: 1.5 gives 2 and 2.5 gives 2. The weights are not
    // scaled to add up to one, so in the 0.4 case the middle pixel is (30 + 40) * 0.4 = 28 while
    // the last is (50 + 60 + 60) * 0.4 = 68. Bell's first pixel is 0.125 * 90 + 0.75 * 0 + 0.125 *
    // 90 = 22.5, which goes to 22. In the Lanczos3 step the negative lobes would pass below 0 and
    // above 255, and are clamped.
    const TRowCase cases[] = {
        {"Triangle enlarge", Triangle, {0, 200}, 3, {0, 100, 200}},
        {"Triangle half rounds down to even", Triangle, {1, 2}, 3, {1, 2, 2}},
        {"Triangle half rounds up to even", Triangle, {2, 3}, 3, {2, 2, 3}},
        {"Box enlarge takes the lower pixel at halfway", Box, {10, 20}, 4, {10, 10, 20, 20}},
        {"Box shrink by 1/3", Box, {10, 20, 30, 40}, 2, {17, 37}},
        {"Box shrink by 0.4 leaves the middle short", Box, {10, 20, 30, 40, 50, 60}, 3, {20, 28, 68}},
        {"Lanczos3 step clamps", Lanczos3, {0, 0, 0, 255, 255, 255}, 11, {0, 6, 0, 0, 0, 127, 255, 255, 255, 247, 255}},
        {"Bell reflects on both edges", Bell, {0, 90, 180, 240}, 7, {22, 45, 90, 135, 176, 210, 232}},
        // One pixel from a longer line stands for the whole line: with Box the
        // mean, 27.5 rounding to even.
        {"Box to one pixel is the mean", Box, {10, 20, 30, 50}, 1, {28}},
        {"Box to one pixel, odd width", Box, {10, 20, 30, 40, 61}, 1, {32}},
    };
    for (const TRowCase& c : cases)
        for (TResamplePath path : AllPaths)
            EXPECT_EQ(ResampleRow(c.Source, c.Width, c.Filter, path), c.Expected) << c.Name << ", " << PathName(path);
}

// A flat line shrunk to one pixel stays near its value with every filter.
TEST(ResampleBitmapRows, OnePixelFromAFlatLineKeepsItsValue)
{
    // The tolerance of 2 is needed because a list's weights are sampled from the kernel and not
    // brought to a sum of one, so a flat 100 may come back slightly lighter or darker.
    for (int row = 0; row < FilterCount; ++row)
        for (int width : {2, 5, 17})
            for (TResamplePath path : AllPaths) {
                const std::vector<int> result =
                    ResampleRow(std::vector<int>(static_cast<std::size_t>(width), 100), 1, row, path);
                EXPECT_NEAR(result[0], 100, 2) << FilterTable[row].Name << " from " << width;
            }
}

TEST(ResampleBitmapRows, EmptyDestinationFromOnePixel)
{
    // An empty destination is no error as long as the source has a pixel. The call still changes
    // the destination's format to 24 bit, even though there is nothing to write.
    TBitmap source = RowPicture({50}, 1);
    TBitmap destination(0, 0, TPixelFormat::pf16bit);
    ResampleBitmap(source, destination, BellKernel, 1.5f);
    EXPECT_EQ(destination.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(destination.Width(), 0);
}

TBitmap RandomPicture(int width, int height, std::mt19937& random)
{
    // The generator comes in by reference, so successive calls continue one sequence and give
    // different pictures. Adding or reordering calls changes the pictures that follow. Only the 3
    // * width pixel bytes of a row are set, not any padding after them.
    TBitmap picture(width, height, TPixelFormat::pf24bit);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < 3 * width; ++i)
            picture.ScanLine(y)[i] = static_cast<std::uint8_t>(random());
    return picture;
}

bool SamePixels(const TBitmap& a, const TBitmap& b)
{
    // Sizes are compared first, so that the rows of b exist before they are read. Both pictures
    // have to be 24 bit already: the length compared is three bytes a pixel, and the format itself
    // is not checked. Row padding is left out, as it carries no pixels.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<std::size_t>(3 * a.Width())) != 0)
            return false;
    return true;
}

TEST(ResampleBitmapSizes, EqualSizeKeepsOrSoftens)
{
    std::mt19937 random(11);
    const TBitmap original = RandomPicture(9, 7, random);
    for (int row = 0; row < FilterCount; ++row) {
        if (row == Lanczos3)
            continue;
        for (TResamplePath path : AllPaths) {
            TBitmap source;
            source.Assign(original);
            TBitmap destination(9, 7, TPixelFormat::pf24bit);
            ResampleBitmapWithPath(source, destination, FilterTable[row].Kernel, FilterTable[row].Support, path);
            // With Box, Triangle and Hermite a pixel weighs 1 at its own place and its neighbours,
            // at distance 1, weigh 0, so the bytes come back unchanged. Bell gives the pixel 0.75
            // and each neighbour 0.125, and B-Spline and Mitchell also spread onto the neighbours,
            // so noise has to change.
            const bool exact = row == Box || row == Triangle || row == Hermite;
            EXPECT_EQ(SamePixels(destination, original), exact) << FilterTable[row].Name << ", " << PathName(path);
        }
    }
}

TEST(ResampleBitmapSizes, OntoItselfReadsTheOriginal)
{
    std::mt19937 random(12);
    const TBitmap original = RandomPicture(6, 5, random);
    TBitmap picture;
    picture.Assign(original);
    // Source and destination are the same object here. Box at equal size changes nothing, so the
    // untouched copy is the expected answer, and clearing or resizing the destination before the
    // source was read would show at once.
    ResampleBitmap(picture, picture, BoxKernel, 0.5f);
    EXPECT_TRUE(SamePixels(picture, original));
}

TEST(ResampleBitmapSizes, SourceTooSmallChangesNothing)
{
    for (auto [width, height] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{0, 0}}) {
        TBitmap source(width, height, TPixelFormat::pf16bit);
        TBitmap destination(3, 2, TPixelFormat::pf16bit);
        destination.Fill(0x123456);
        // Both pictures are captured as whole BMP files before the call, so a change of size,
        // format or pixels would be seen afterwards. The source check therefore has to come before
        // either picture is converted to 24 bit.
        const std::vector<std::uint8_t> sourceBefore = source.ToBmp();
        const std::vector<std::uint8_t> destinationBefore = destination.ToBmp();
        try {
            ResampleBitmap(source, destination, TriangleKernel, 1.0f);
            ADD_FAILURE() << width << " x " << height << " did not fail";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Source bitmap too small");
        }
        EXPECT_EQ(source.PixelFormat(), TPixelFormat::pf16bit);
        EXPECT_EQ(destination.PixelFormat(), TPixelFormat::pf16bit);
        EXPECT_EQ(source.ToBmp(), sourceBefore);
        EXPECT_EQ(destination.ToBmp(), destinationBefore);
    }
}

// Only the height changes, so the vertical pass does all the work; each column
// and channel carries its own line, and must come back in its own place.
TEST(ResampleBitmapSizes, HeightChangeFiltersEachColumnAndChannel)
{
    // Per column, per channel: the two source values and the three expected.
    struct TLine {
        int From[2];
        int To[3];
    };
    // Indexed by column, then channel. From 2 to 3 rows the scale is 2, so the centres are 0, 0.5
    // and 1, and the middle row is the mean of the two values: 1.5 gives 2, 2.5 gives 2 and 127.5
    // gives 128. The six lines differ, so a swapped column or channel cannot pass unnoticed.
    const TLine lines[2][3] = {
        {{{0, 200}, {0, 100, 200}}, {{1, 2}, {1, 2, 2}}, {{2, 3}, {2, 2, 3}}},
        {{{10, 20}, {10, 15, 20}}, {{255, 0}, {255, 128, 0}}, {{7, 7}, {7, 7, 7}}},
    };
    for (TResamplePath path : AllPaths) {
        TBitmap source(2, 2, TPixelFormat::pf24bit);
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c)
                for (int y = 0; y < 2; ++y)
                    source.ScanLine(y)[3 * x + c] = static_cast<std::uint8_t>(lines[x][c].From[y]);
        TBitmap destination(2, 3, TPixelFormat::pf24bit);
        ResampleBitmapWithPath(source, destination, TriangleKernel, 1.0f, path);
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c)
                for (int y = 0; y < 3; ++y)
                    EXPECT_EQ(destination.ScanLine(y)[3 * x + c], lines[x][c].To[y])
                        << "column " << x << " channel " << c << " row " << y << ", " << PathName(path);
    }
}

// A one-row destination from a taller source: each column's mean with Box.
TEST(ResampleBitmapSizes, OneRowFromAColumnIsItsMean)
{
    // The three channels of a pixel get the same value, so the expected colours are greys and do
    // not depend on the channel order that GetPixel uses.
    const int columns[2][4] = {{10, 20, 30, 50}, {0, 0, 0, 255}};
    for (TResamplePath path : AllPaths) {
        TBitmap source(2, 4, TPixelFormat::pf24bit);
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 4; ++y)
                for (int c = 0; c < 3; ++c)
                    source.ScanLine(y)[3 * x + c] = static_cast<std::uint8_t>(columns[x][y]);
        TBitmap destination(2, 1, TPixelFormat::pf24bit);
        ResampleBitmapWithPath(source, destination, BoxKernel, 0.5f, path);
        EXPECT_EQ(destination.GetPixel(0, 0), 0x1C1C1Cu) << PathName(path); // 27.5 to even
        EXPECT_EQ(destination.GetPixel(1, 0), 0x404040u) << PathName(path); // 63.75
    }
}

TEST(ResampleBitmapSizes, SixteenBitSourceIsWidenedInPlace)
{
    TBitmap source(3, 2, TPixelFormat::pf16bit);
    const std::uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x102030, 0xFFFFFF};
    for (int i = 0; i < 6; ++i)
        source.SetPixel(i % 3, i / 3, colours[i]);
    // The expected pixels come from widening a copy, not from the colours above, because a 16-bit
    // pixel cannot hold every 24-bit colour. Box at equal size adds no change, so the source after
    // the call and the destination should both equal this copy.
    TBitmap widened;
    widened.Assign(source);
    widened.SetPixelFormat(TPixelFormat::pf24bit);

    TBitmap destination(3, 2, TPixelFormat::pf16bit);
    ResampleBitmap(source, destination, BoxKernel, 0.5f);
    EXPECT_EQ(source.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(destination.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_TRUE(SamePixels(source, widened));
    EXPECT_TRUE(SamePixels(destination, widened));
}

// Resamples with every path and checks each against the scalar reference.
void ExpectPathsMatchScalar(const TBitmap& source, int width, int height, int row, const std::string& what)
{
    // The resampler may convert its source in place, so it gets a copy and the caller's picture
    // stays const. All paths then read the same input, and only the path differs between the
    // reference and a result.
    TBitmap input;
    input.Assign(source);
    TBitmap reference(width, height, TPixelFormat::pf24bit);
    ResampleBitmapWithPath(input, reference, FilterTable[row].Kernel, FilterTable[row].Support, TResamplePath::Scalar);
    for (TResamplePath path : {TResamplePath::Plain, TResamplePath::Automatic}) {
        TBitmap result(width, height, TPixelFormat::pf24bit);
        ResampleBitmapWithPath(input, result, FilterTable[row].Kernel, FilterTable[row].Support, path);
        EXPECT_TRUE(SamePixels(reference, result))
            << PathName(path) << ", " << FilterTable[row].Name << " " << source.Width() << " x " << source.Height()
            << " to " << width << " x " << height << what;
    }
}

// The vector paths must give the scalar path's bytes on any picture, size and filter.
TEST(ResampleBitmapPaths, VectorPathsMatchScalarByteForByte)
{
    std::mt19937 random(2024);
    // Sizes start at 1 because an empty source is refused. The engine's numbers are fixed by the
    // C++ standard but those of the distributions are not, so the same seed can draw other sizes
    // with another standard library.
    std::uniform_int_distribution<int> sourceSize(1, 40), destinationSize(1, 130), filterRow(0, FilterCount - 1);
    for (int round = 0; round < 300; ++round) {
        const int sw = sourceSize(random), sh = sourceSize(random);
        const int dw = destinationSize(random), dh = destinationSize(random);
        const int row = filterRow(random);
        TBitmap source = RandomPicture(sw, sh, random);
        // Flat patches with sharp edges as well as noise.
        if (round % 2 == 0)
            for (int y = 0; y < sh; ++y)
                for (int i = 0; i < 3 * sw; ++i)
                    source.ScanLine(y)[i] = ((i / 3 + y) / 4) % 2 ? source.ScanLine(0)[i % 3] : 0;
        ExpectPathsMatchScalar(source, dw, dh, row, "");
        // EXPECT failures do not end a test, so this stops after the first round that fails, and
        // the log shows that one size and filter instead of all that follow.
        if (HasFailure())
            return;
    }
}

// The streamed paths keep only the first-pass rows that the destination rows
// still need, in a ring; these sizes stress where it starts, wraps and ends.
TEST(ResampleBitmapPaths, RingEdgesMatchScalar)
{
    // Each entry runs with every filter, since the support decides how many first-pass rows a
    // destination row needs. The entries that change one dimension still matter: at equal size the
    // other pass runs at scale 1, where Bell, B-Spline and Mitchell mix neighbours.
    const struct {
        const char* What;
        int SourceWidth, SourceHeight, Width, Height;
    } cases[] = {
        {"support wider than the source", 2, 3, 9, 11},
        {"one row", 17, 1, 40, 1},
        {"one row to many", 13, 1, 21, 37},
        {"one column", 1, 19, 1, 45},
        {"one column to one pixel", 1, 23, 1, 1},
        {"one pixel to many", 1, 1, 7, 9},
        {"one row from many", 11, 29, 11, 1},
        {"shrink tall", 9, 203, 9, 17},
        {"the ring wraps at the last row", 7, 17, 7, 41},
        {"the ring wraps at the last row, shrinking", 7, 41, 7, 16},
        {"eight rows and one more", 10, 9, 30, 27},
        {"enlarge width only", 13, 24, 61, 24},
        {"enlarge height only", 24, 13, 24, 61},
        {"reduce width only", 61, 13, 14, 13},
        {"reduce height only", 13, 61, 13, 14},
        {"enlarge width, reduce height", 12, 50, 47, 9},
        {"reduce width, enlarge height", 50, 12, 9, 47},
        {"wide rows, several strips", 700, 6, 2100, 14},
    };
    std::mt19937 random(99);
    for (const auto& c : cases) {
        const TBitmap source = RandomPicture(c.SourceWidth, c.SourceHeight, random);
        for (int row = 0; row < FilterCount; ++row)
            ExpectPathsMatchScalar(source, c.Width, c.Height, row, std::string(", ") + c.What);
    }
}

// Two-entry lists whose unfused sums (the product rounded, then the sum) fall
// on the other side of a half than the fused ones. The plain path must notice
// and give the fused byte, in both passes.
TEST(ResampleBitmapPaths, PlainPathSumsNearAHalfTakeTheFusedByte)
{
    // The pass functions are called directly below, without the choice of path that a normal
    // resize makes, so the processor has to be checked here first.
    if (!PlainPathAvailable())
        GTEST_SKIP() << "no plain vector path on this processor";
    // The weights are hexadecimal floats so that no decimal rounding moves them. In the first case
    // the fused sum rounds to 73 and the unfused one to 74; in the second the fused sum gives 141
    // and the unfused one 140.
    const struct {
        int X1;
        float W1;
        int X2;
        float W2;
    } cases[] = {
        {215, 0x1.b9090cp-2f, 215, -0x1.6be18cp-4f}, // fused just below 73.5
        {247, 0x1.8e8908p-1f, 222, -0x1.dd846ap-3f}, // fused just above 140.5
    };
    for (const auto& c : cases) {
        // Adding the first product to 0 rounds it once, just as a plain multiplication would. Both
        // sums therefore start from the same value and can only part at the second entry.
        const float first = FusedMultiplyAdd(static_cast<float>(c.X1), c.W1, 0.0f);
        const std::uint8_t fused = SumToByte(FusedMultiplyAdd(static_cast<float>(c.X2), c.W2, first));
        const float product = static_cast<float>(c.X2) * c.W2;
        // Guards the test itself: if the weights were edited, or the compiler fused the
        // multiplication and addition above, both sums would give one byte and the checks below
        // would prove nothing.
        ASSERT_NE(SumToByte(first + product), fused) << "the case no longer separates the two sums";

        // Built by hand, because the weights have to be these exact floats. One position with two
        // entries serves both passes: pixels 0 and 1 of a row for the horizontal pass, two rows
        // for the vertical one.
        TContributionLists lists;
        lists.Positions = 1;
        lists.Room = 2;
        lists.Count = {2};
        lists.Index = {0, 1};
        lists.Weight = {c.W1, c.W2};
        // Has to follow the filling of the lists, because the thresholds are worked out from them.
        // Both passes below take the same thresholds.
        const auto nearHalf = NearHalfThresholds(lists);

        // Three rows of the two pixels: a batch with a lane to spare.
        TBitmap source(2, 3, TPixelFormat::pf24bit);
        for (int y = 0; y < 3; ++y)
            for (int channel = 0; channel < 3; ++channel) {
                source.ScanLine(y)[channel] = static_cast<std::uint8_t>(c.X1);
                source.ScanLine(y)[3 + channel] = static_cast<std::uint8_t>(c.X2);
            }
        // One destination pixel fills three floats, but every output row gets RingRowAlignment of
        // them, so the rows start at the spacing the ring uses. The horizontal results are floats
        // that already hold whole byte values, which is why they can be compared with the fused
        // byte.
        std::vector<float> rows(3 * RingRowAlignment), scratch(24);
        float* const out[3] = {rows.data(), rows.data() + RingRowAlignment, rows.data() + 2 * RingRowAlignment};
        HorizontalBatchPlain(source, 0, 3, lists, nearHalf.data(), out, scratch.data());
        for (int y = 0; y < 3; ++y)
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_EQ(out[y][channel], fused) << c.X1 << " horizontal row " << y << " channel " << channel;

        // Five pixels, so that the sums fill whole vectors and a tail.
        const std::vector<float> top(RingRowAlignment, static_cast<float>(c.X1));
        const std::vector<float> bottom(RingRowAlignment, static_cast<float>(c.X2));
        // The vertical pass gets its rows as pointers in the order of the list's entries, so top
        // goes with W1 and bottom with W2. Exchanging them would exchange the weights.
        const float* taps[2] = {top.data(), bottom.data()};
        TBitmap destination(5, 1, TPixelFormat::pf24bit);
        VerticalRowsPlain(taps, lists, nearHalf.data(), 0, 1, 15, destination);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(destination.ScanLine(0)[i], fused) << c.X1 << " vertical byte " << i;
    }
}

// Lists kept from an earlier call must only serve a call with the same kernel:
// B-Spline and Mitchell share their support.
// A resampler kept across calls reuses lists built for other sizes and filters;
// what it gives must be what a fresh call gives.
TEST(ResampleBitmapPaths, AKeptResamplerGivesWhatAFreshCallGives)
{
    std::mt19937 random(5);
    TBitmap source = RandomPicture(23, 17, random);
    // 41 x 9 comes back after other sizes, and the whole series runs twice, so lists are asked for
    // again both soon after they were built and much later. 9 x 41 needs the same two lengths with
    // the passes exchanged.
    const std::pair<int, int> sizes[] = {{41, 9}, {9, 41}, {23, 17}, {41, 9}, {5, 3}};
    for (TResamplePath path : AllPaths) {
        TResampler kept;
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& [width, height] : sizes)
                for (int row = 0; row < FilterCount; ++row) {
                    TBitmap reused(width, height, TPixelFormat::pf24bit), fresh(width, height, TPixelFormat::pf24bit);
                    // The filter changes fastest, so Triangle is followed by Hermite at the same
                    // size and with the same support of 1. Lists told apart by size and support
                    // alone would give Hermite the weights of Triangle.
                    ResampleWithPath(kept, source, reused, FilterTable[row].Kernel, FilterTable[row].Support, path);
                    ResampleBitmapWithPath(source, fresh, FilterTable[row].Kernel, FilterTable[row].Support,
                                           TResamplePath::Scalar);
                    EXPECT_TRUE(SamePixels(reused, fresh)) << PathName(path) << ", " << FilterTable[row].Name << ", "
                                                           << width << " x " << height << ", round " << pass;
                }
    }
}

// A line of two million pixels shrunk to three with Mitchell would list 12
// million weights (354 MB and seconds of work); it is refused before anything
// is allocated or changed.
TEST(ResampleBitmapSizes, ListsOverTheBudgetAreRefusedBeforeAnythingChanges)
{
    for (const bool tall : {true, false}) {
        // From 2,000,000 to 3 the scale is about 1e-6, so Mitchell's support of 2 covers some 2
        // million source pixels each way, or 4 million for each of the three positions. The tall
        // picture puts that line into the vertical pass and the wide one into the horizontal pass.
        // Both pictures start as 16 bit, so a conversion made before the refusal would show.
        TBitmap source(tall ? 1 : 2'000'000, tall ? 2'000'000 : 1, TPixelFormat::pf16bit);
        TBitmap destination(tall ? 1 : 3, tall ? 3 : 1, TPixelFormat::pf16bit);
        EXPECT_THROW(ResampleBitmap(source, destination, MitchellKernel, 2.0f), Exception) << tall;
        EXPECT_EQ(source.PixelFormat(), TPixelFormat::pf16bit);
        EXPECT_EQ(destination.PixelFormat(), TPixelFormat::pf16bit);
    }
    // The room follows from the two lengths, the scale and the support alone, so the limit can be
    // tested without building a list.
    EXPECT_GT(ContributionRoom(3, PassScale(3, 2'000'000), 2'000'000, 2.0f), MaxContributions);
    // The largest picture att-tool reads, shrunk to one pixel, stays well inside.
    EXPECT_LT(ContributionRoom(1, PassScale(1, 16384), 16384, 3.0f), MaxContributions / 16);
}

TEST(ResampleLists, TheEdgeRuleReflectsOnceAndStaysInside)
{
    // On the left J becomes -J, so -1 of 5 reads 1. On the right it becomes 2 * Extent - 1 - J, so
    // 5 of 5 reads 4 and 6 of 5 reads 3. One reflection can still land outside a short line: -3 of
    // 2 gives 3, held to 1, and 5 of 2 gives -2, held to 0.
    const struct {
        long long J;
        int Extent, Expected;
    } cases[] = {{-1, 5, 1},
                 {-2, 5, 2},
                 {0, 5, 0},
                 {4, 5, 4},
                 {5, 5, 4},
                 {6, 5, 3},
                 // Shorter than the support: the one reflection reads the nearest pixel.
                 {-1, 1, 0},
                 {2, 1, 0},
                 {-3, 2, 1},
                 {5, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(EdgeReflect(c.J, c.Extent), c.Expected) << c.J << " of " << c.Extent;
}

} // namespace

namespace {

// The sinc as the library's long double sine gives it.
float LibrarySinc(float v)
{
    // Avoids dividing zero by zero; -0 compares equal and gives 1 as well. Below, the order of
    // roundings matters: the product becomes a float before the sine, and the quotient is rounded
    // only once, at the end. Rounding elsewhere would shift the last bit and fail the exact
    // comparisons.
    if (v == 0.0f)
        return 1.0f;
    const float w = static_cast<float>(3.141592653589793238462643383279502884L * v);
    return static_cast<float>(std::sin(static_cast<long double>(w)) / w);
}

// The kernels' own long double sine must give the floats the library's would,
// over the whole range the Lanczos3 lists use and beyond.
TEST(ResampleKernels, SincMatchesTheLibrarySine)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> spread(-30.0f, 30.0f);
    for (int i = 0; i < 300000; ++i) {
        // A third of the arguments cover -30 to 30, and the rest are divided by ten to fall within
        // -3 to 3, the support of Lanczos3.
        const float v = i % 3 == 0 ? spread(random) : spread(random) / 10.0f;
        ASSERT_EQ(NormalizedSinc(v), LibrarySinc(v)) << "at " << v;
    }
    // Near the integers, where the sine is smallest.
    for (int k = -12; k <= 12; ++k)
        for (float v = static_cast<float>(k), step = 0; step < 64; ++step) {
            ASSERT_EQ(NormalizedSinc(v), LibrarySinc(v)) << "at " << v;
            // Walks upwards only, one float at a time, so each start contributes the integer
            // itself and the 63 floats above it.
            v = std::nextafter(v, 100.0f);
        }
    // Large arguments test how the sine is brought into range, where a small error in pi is
    // multiplied many times over. Even 1e30 * pi stays below the largest float, so the sine still
    // gets a finite argument.
    for (float v : {1e6f, -3e7f, 1e30f})
        EXPECT_EQ(NormalizedSinc(v), LibrarySinc(v)) << "at " << v;
}

} // namespace
