/*
 * Copies a sprite's pixels onto a larger blank canvas at an offset, through one shared routine for
 * both sprite types; each overload only works out the new size.
 */
#include "tests/support/MovedSprite.h"

namespace {

std::vector<std::uint16_t> MovedPixels(const std::vector<std::uint16_t>& pixels, int width, int height, int dx, int dy,
                                       int grownWidth, int grownHeight)
{
    // Zero-filled, so the uncovered border stays black. A 3 x 2 sprite with dx, dy and grow all 1
    // gets a 5 x 4 canvas, its first pixel at index 1 * 5 + 1 = 6.
    std::vector<std::uint16_t> moved(std::size_t(grownWidth) * std::size_t(grownHeight), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            moved[std::size_t(y + dy) * std::size_t(grownWidth) + std::size_t(x + dx)] =
                pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    return moved;
}

} // namespace

TS16Sprite Moved(const TS16Sprite& sprite, int dx, int dy, int grow)
{
    TS16Sprite moved;
    moved.SetWidth(std::uint16_t(sprite.Width + dx + grow));
    moved.SetHeight(std::uint16_t(sprite.Height + dy + grow));
    // Width and Height must be set by now, since they give the row length.
    moved.Pixels = MovedPixels(sprite.Pixels, sprite.Width, sprite.Height, dx, dy, moved.Width, moved.Height);
    return moved;
}

TS16SpriteLayout Moved(const TS16SpriteLayout& sprite, int dx, int dy, int grow)
{
    TS16SpriteLayout moved{std::uint16_t(sprite.Width + dx + grow), std::uint16_t(sprite.Height + dy + grow), {}, 0};
    moved.Pixels = MovedPixels(sprite.Pixels, sprite.Width, sprite.Height, dx, dy, moved.Width, moved.Height);
    return moved;
}
