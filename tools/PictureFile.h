#pragma once

#include "platform/TBitmap.h"

#include <string>

// Reads a BMP or PNG picture of at most 24 bits per pixel, whatever its suffix,
// into a 24-bit picture. Raises Exception "Cannot read the picture PATH" when Qt's
// readers cannot decode it, and a message naming what it holds when it has an
// alpha channel or more than 8 bits per channel.
TBitmap ReadPicture(const std::string& path);
