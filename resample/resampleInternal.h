#pragma once

// Pieces of the resampler shared by its scalar and vector paths and reached by
// the tests; not part of the unit's interface.

#include "resample/resample.h"

#include <cstdint>
#include <vector>

// The contributions of every destination position of one pass, list i holding
// Count[i] entries at Index/Weight[i * Room ...], in the order they were found.
struct TContributionLists {
    int Positions = 0;
    int Room = 0;
    std::vector<int> Count;
    std::vector<std::int32_t> Index;
    std::vector<float> Weight;
};

// xscale from DW and SW (or yscale from DH and SH).
float PassScale(int destinationExtent, int sourceExtent);

// The number of weights the lists of one pass have room for.
std::int64_t ContributionRoom(int positions, float scale, int sourceExtent, float support);

// The source index that position j of a line of sourceExtent pixels reads.
int EdgeReflect(long long j, int sourceExtent);

void BuildContributionLists(TContributionLists& lists, int positions, float scale, int sourceExtent,
                            TKernelFunction kernel, float support);

// The byte a channel sum becomes: clamped to 0..255, halves to even.
std::uint8_t SumToByte(float sum);

enum class TResamplePath {
    Automatic, // the vector path when the processor has it
    Scalar,    // the plain loops, one column at a time in the vertical pass
};

// A resampler's Resample with a chosen path; both give the same bytes.
void ResampleWithPath(TResampler& resampler, TBitmap& source, TBitmap& destination, TKernelFunction kernel,
                      float support, TResamplePath path);
// ResampleBitmap with a chosen path.
void ResampleBitmapWithPath(TBitmap& source, TBitmap& destination, TKernelFunction kernel, float support,
                            TResamplePath path);

// True when the processor runs the AVX2 + FMA path.
bool VectorPathAvailable();

// The AVX2 + FMA passes (resampleAvx2.cpp). The intermediate picture is held as
// floats, one per channel byte, rows of intermediateStride floats (a multiple
// of 32, the padding readable).
void HorizontalPassAvx2(const TBitmap& source, const TContributionLists& lists, float* intermediate,
                        std::ptrdiff_t intermediateStride, std::vector<float>& scratch);
void VerticalPassAvx2(const float* intermediate, std::ptrdiff_t intermediateStride, int rowFloats,
                      const TContributionLists& lists, TBitmap& destination);
