#pragma once

#include "partset/unitAttFiles.h"

// The sprite pixel under position (x, y) of a part's picture drawn at
// magnification screen pixels to a sprite pixel: the position divided by the
// magnification, rounding down (also left of and above the picture, where a
// drag may go). The window's pictures and the editing rules both go by it.
inline TAttPoint SpritePixelAt(int x, int y, int magnification)
{
    auto floorDiv = [magnification](int a) { return a / magnification - (a % magnification < 0 ? 1 : 0); };
    return {floorDiv(x), floorDiv(y)};
}
