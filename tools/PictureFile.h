#pragma once

#include "platform/TBitmap.h"

#include <string>

// att-tool scales pictures of the size the editor makes. A few bytes of header
// can ask for far more (a BMP of one column and millions of rows), and scaling
// such a picture down takes memory in proportion to its longest side, so larger
// pictures are refused before they are decoded.
inline constexpr int MaxPictureSide = 16384;

// Reads a BMP or PNG picture of at most 24 bits per pixel, whatever its suffix,
// into a 24-bit picture. Raises Exception "Cannot read the picture PATH" when Qt's
// readers cannot decode it, one naming its size when a side is longer than
// MaxPictureSide or it holds more than MaxScaledPixels pixels, and one naming what
// it holds when it has an alpha channel or more than 8 bits per channel.
TBitmap ReadPicture(const std::string& path);
