/*
 * Scales a length by a percentage without floating point.
 */
#include "view/Zoom.h"

#include <cstdint>

int ZoomedSize(int side, int percent)
{
    // Widened before multiplying, since the product can exceed int.
    const std::int64_t n = std::int64_t{side} * percent;
    std::int64_t q = n / 100;
    const std::int64_t r = n % 100;
    if (r > 50 || (r == 50 && q % 2 != 0))
        ++q;
    return static_cast<int>(q);
}
