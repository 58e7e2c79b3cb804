#pragma once

#include <array>

// The "Zoom Level" items in percent, by item index. At 100 the creature is shown
// as composed, unscaled.
inline constexpr std::array<int, 6> ZoomPercent{50, 100, 150, 200, 400, 600};
inline constexpr int FullSizePercent = 100;

// A side of a zoomed picture: side x percent / 100, halves to the even neighbour.
int ZoomedSize(int side, int percent);
