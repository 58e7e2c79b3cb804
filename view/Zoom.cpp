/*
 * Stateless zoom arithmetic: sizes are rounded in integers, while fitting and scroll positions
 * pass through the device pixel ratio.
 */
#include "view/Zoom.h"

#include <cmath>
#include <cstdint>

int ZoomedSize(int side, int percent)
{
    const std::int64_t n = std::int64_t{side} * percent;
    std::int64_t q = n / 100;
    const std::int64_t r = n % 100;
    // At 50 percent, sides 5 and 7 give 2.5 and 3.5, which become 2 and 4.
    if (r > 50 || (r == 50 && q % 2 != 0))
        ++q;
    return static_cast<int>(q);
}

int FittingZoomItem(int boxWidth, int boxHeight, int width, int height, double ratio)
{
    // The room in device pixels, as the picture is drawn.
    const auto room = [ratio](int side) { return static_cast<std::int64_t>(std::floor(side * ratio + 1e-9)); };
    int best = 0;
    for (std::size_t item = 0; item < ZoomPercent.size(); ++item) {
        const int percent = static_cast<int>(std::lround(ZoomPercent[item] * ratio));
        // The percents ascend, so the last item that fits is the largest.
        if (ZoomedSize(width, percent) <= room(boxWidth) && ZoomedSize(height, percent) <= room(boxHeight))
            best = static_cast<int>(item);
    }
    return best;
}

int KeptPosition(int position, double ratio, int oldPixels, int newPixels)
{
    // The middle of the device pixel at position, in sprite pixels.
    const double sprite = (position * ratio + 0.5) / oldPixels;
    // With ratio 2, going from 2 to 4 pixels, position 10 is sprite pixel 10.25 and lands on 20.
    return static_cast<int>(std::floor(sprite * newPixels / ratio));
}
