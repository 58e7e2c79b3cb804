#pragma once

#include <array>

// The "Zoom Level" items in percent, by item index. At 100 the creature is shown
// as composed, unscaled.
inline constexpr std::array<int, 6> ZoomPercent{50, 100, 150, 200, 400, 600};
inline constexpr int FullSizePercent = 100;

// A side of a zoomed picture: side x percent / 100, halves to the even neighbour.
int ZoomedSize(int side, int percent);

// The "Zoom Level" item at which a creature composed width x height is the
// largest that fits a box of boxWidth x boxHeight logical pixels, drawn at ratio
// device pixels to a logical one (each percent counted at the device pixels the
// window draws it at); the smallest item when none fits.
int FittingZoomItem(int boxWidth, int boxHeight, int width, int height, double ratio = 1);

// Where a point of a picture goes when the picture is drawn at another
// magnification: position (logical pixels) on the picture drawn at oldPixels
// device pixels to a sprite pixel, on the one drawn at newPixels. A scroll
// that follows it keeps the sprite pixel under a place of the screen there.
int KeptPosition(int position, double ratio, int oldPixels, int newPixels);
