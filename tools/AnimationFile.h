#pragma once

#include "platform/TBitmap.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Writing animated pictures: GIF through giflib with one palette for every frame
// from libimagequant, lossless WebP through libwebp's animation encoder. A build
// for a system without those libraries writes neither and says so.

// Draws frame index on canvas (24 bits, the animation's size). A writer may ask
// for a frame more than once; it keeps no frame longer than it needs it.
using TFrameSource = std::function<void(std::size_t index, TBitmap& canvas)>;

struct TAnimationHeader {
    int Width = 0;
    int Height = 0;
    std::size_t Frames = 0;
    int Fps = 10;
    // How many times a player plays it through; 0 for ever.
    int Loops = 0;
};

// The formats this build writes besides the PNG strip.
bool CanWriteGif();
bool CanWriteWebP();

// The whole file in memory; the caller saves it. Raise Exception when the
// library refuses (with its message) or when the size is beyond the format.
std::string EncodeGif(const TAnimationHeader& header, const TFrameSource& source);
std::string EncodeWebP(const TAnimationHeader& header, const TFrameSource& source);
