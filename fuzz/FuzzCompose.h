#pragma once

#include "partset/unitAttFiles.h"

#include <string>
#include <string_view>

// The input of the compose fuzz target: the manager's view state, the sizes of the
// sprites in its fourteen sprite files and its attachment tables, read straight
// from the bytes without going through files. Missing bytes read as 0.
//
//   0..14   the pose string, fifteen raw bytes
//   15      Emotion             16  bit 0 Awake, bit 1 Hilite, bit 2 SpotLite
//   17      CurrentPart         18..19  DisplayParts, bit i for part i
//   then per part 0..13: the sprite count (mod 128 for the head, mod 16 for the
//   others), a width w, a height h and steps dw, dh; sprite i is
//   (w + (i mod 3) dw) mod 64 by (h + (i mod 2) dh) mod 64 pixels
//   then BodyPoints and PartPoints, 32-bit little-endian X and Y, in table order.
void DecodeCompose(std::string_view bytes, TAttManager& manager);
// The bytes that DecodeCompose turns into the state of manager, given the sprite
// count, first size and steps of each part.
struct TComposeSprites {
    int Count = 0;
    int Width = 0, Height = 0, StepWidth = 0, StepHeight = 0;
};
std::string EncodeCompose(const TAttManager& manager, const std::array<TComposeSprites, PartCount>& sprites);
