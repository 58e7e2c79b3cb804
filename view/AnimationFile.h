#pragma once

#include "platform/TBitmap.h"
#include "view/Animation.h"

#include <cstddef>
#include <functional>
#include <optional>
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

// The files a sequence is written to: a PNG strip of the frames side by side
// (written with a picture library by the caller), an animated GIF or WebP.
enum class TAnimationFormat { Strip, Gif, WebP };
// The format a file name asks for by its ending (.png, .gif, .webp, in any
// case); nothing for any other.
std::optional<TAnimationFormat> AnimationFormatOf(const std::string& path);
// frames as an animated file (Gif or WebP) at fps, played loops times, 0 for
// ever.
std::string EncodeSequence(TSequenceFrames& frames, TAnimationFormat format, int fps, int loops);
// What a written file holds, for the line that says so: "walk.gif: 8 frames,
// 212 x 180, 1.00 s".
std::string WrittenText(const std::string& name, const TSequenceFrames& frames, int fps);
