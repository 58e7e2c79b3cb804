#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An animated GIF or WebP file as the libraries that write them read it back.
struct TAnimationRead {
    std::string Error; // empty when the file was read
    int Frames = 0;
    int Width = 0;
    int Height = 0;
    std::vector<int> DelaysMs;
    // GIF: the NETSCAPE2.0 repeat count, -1 without one (played once); WebP: the
    // loop count, 0 for ever.
    int Loops = -1;
    // Each frame's whole canvas, row by row, in colour form (red + 256 x green +
    // 65536 x blue).
    std::vector<std::vector<std::uint32_t>> Pixels;
};

TAnimationRead ReadGif(const std::string& path);
TAnimationRead ReadWebP(const std::string& path);
