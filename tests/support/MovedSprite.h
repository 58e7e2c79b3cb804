#pragma once

#include "sprites/S16Writer.h"
#include "sprites/unitS16Handler.h"

// A sprite whose drawing is the given one moved right by dx and down by dy
// (both 0 or more), on a canvas grown by dx + grow and dy + grow: the drawing
// itself unchanged, as when an artist enlarges the canvas.
TS16Sprite Moved(const TS16Sprite& sprite, int dx, int dy, int grow = 0);
TS16SpriteLayout Moved(const TS16SpriteLayout& sprite, int dx, int dy, int grow = 0);
