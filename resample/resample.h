#pragma once

#include "platform/TBitmap.h"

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

// Scales source into destination, whose width and height the caller has set.
// The source is converted in place to 24 bits; the destination becomes 24-bit.
// Raises Exception "Source bitmap too small" for a source below 1 x 1.
void ResampleBitmap(TBitmap& source, TBitmap& destination, TKernelFunction kernel, float support);
