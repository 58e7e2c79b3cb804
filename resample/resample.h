#pragma once

#include "platform/TBitmap.h"

#include <cstdint>
#include <memory>
#include <string>

// A reconstruction filter: the kernel's value at a signed distance from a sample
// centre, in source pixels.
using TKernelFunction = float (*)(float);

struct TFilterEntry {
    std::string Name;
    TKernelFunction Kernel;
    float Support; // the distance beyond which the kernel is zero
};

float BoxKernel(float x);
float TriangleKernel(float x);
float HermiteKernel(float x);
float BellKernel(float x);
float BSplineKernel(float x);
float Lanczos3Kernel(float x);
float MitchellKernel(float x);
float NormalizedSinc(float v);

inline constexpr int FilterCount = 7;
// Rows in the order of the window's "Resizing Method" items.
extern const TFilterEntry FilterTable[FilterCount];

// The most filter weights one pass may list: 4 Mi entries, 32 MiB with their
// source positions. Shrinking a 16384-pixel line to any size with Lanczos3 needs
// about 100 Ki; only an extreme shrink (a line of millions of pixels to a few)
// asks for more, and would spend seconds filling lists of hundreds of MiB.
inline constexpr std::int64_t MaxContributions = std::int64_t{1} << 22;

struct TResampleScratch;

// What resampling reuses from one call to the next: the contribution lists of
// the last few sizes and filters, and the storage of the passes (a ring of
// first-pass rows, about width x filter support, not a whole intermediate
// picture). A caller that scales the same sizes again and again (a picture
// redrawn) keeps one; it serves one thread at a time.
class TResampler {
  public:
    TResampler();
    ~TResampler();
    TResampler(TResampler&&) noexcept;
    TResampler& operator=(TResampler&&) noexcept;

    // ResampleBitmap with this object's storage and lists.
    void Resample(TBitmap& source, TBitmap& destination, TKernelFunction kernel, float support);

  private:
    friend struct TResamplerAccess;
    std::unique_ptr<TResampleScratch> FScratch;
};

// Scales source into destination, whose width and height the caller has set.
// The source is converted in place to 24 bits; the destination becomes 24-bit.
// Raises Exception "Source bitmap too small" for a source below 1 x 1, and
// Exception, before anything is allocated or changed, when a pass would list more
// than MaxContributions filter weights. Keeps nothing from one call to the next.
//
// What a one-shot call costs against a kept TResampler: it builds the weight
// lists of both axes (one list when both axes have the same sizes) and takes its
// storage, under 1 MiB for a 4000 x 4000 result, from one fresh block. The
// lists weigh most on small pictures and on Lanczos3. Processor time, medians
// of interleaved runs on a shared two-core machine under load: a 60 x 60
// picture doubled with Lanczos3, 0.029 to 0.035 ms against 0.017 to 0.024 ms
// kept (about 1.5 to 1.7 times); 250 x 300 to 1500 x 1800 with Lanczos3, about
// 0.4 ms more (some 20 %, of 1.9 to 2.7 ms); 1000 x 1000 to 4000 x 4000 with
// Lanczos3, about 1 ms more (12.8 against 11.9 ms). The C library keeps the
// freed block for the next call of a similar size, so repeated one-shot calls
// do not pay for fresh memory each time; a first call, or one much larger than
// the last, does.
void ResampleBitmap(TBitmap& source, TBitmap& destination, TKernelFunction kernel, float support);
