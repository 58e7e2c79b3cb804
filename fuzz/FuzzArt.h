#pragma once

#include "partset/unitAttFiles.h"

#include <array>
#include <string>
#include <string_view>

// The input of the art fuzz target: one part's drawings in its ten slots and the
// points the suggestions and the art checks read, straight from the bytes.
// Missing bytes read as 0.
//
//   0  the part (mod 14)   1  the slot carried from   2  the slot carried to (mod 10)
//   3, 4  a move right and down (mod 8) the drawings are given for the move checks
//   then the part's points in its ten slots (six a slot for the body, root and
//   next for any other part), and for any other part its parent's points in the
//   ten slots (the parent stands on the same drawings): 32-bit little-endian X, Y
//   then ten sprites: a width and a height (mod 40 each), then one byte a pixel
//   in row order, 0 the background and v the 5-6-5 colour v x 257.
struct TFuzzArt {
    int Part = 0;
    int From = 0;
    int To = 0;
    int MoveX = 0;
    int MoveY = 0;
    TBodyPoints BodyPoints{};
    TPartPoints PartPoints{};
    std::array<TS16Sprite, PoseSlotCount> Sprites;
};
TFuzzArt DecodeArt(std::string_view bytes);
// The bytes DecodeArt turns into art (sprites of at most 39 x 39 pixels, whose
// colours are multiples of 257).
std::string EncodeArt(const TFuzzArt& art);
