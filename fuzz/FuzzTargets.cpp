#include "FuzzTargets.h"

#include "FuzzScratch.h"
#include "sprites/unitS16Handler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Above this many pixels in one file only the border of each sprite is read. A fuzz
// input is far smaller than this, so every pixel a file supplies is still read; the
// rest of a large sprite is the same zeroed buffer, and walking it would only slow
// the fuzzer down.
constexpr std::uint64_t FullWalkPixels = std::uint64_t{1} << 13;

void ExpectSpriteError(const TS16Sprite& sprite, std::int32_t x, std::int32_t y)
{
    try {
        sprite.GetPixel(x, y);
    } catch (const ESpriteError&) {
        return;
    }
    std::abort(); // a pixel outside the sprite was handed out
}

void ReadAllPixels(const TS16File& file)
{
    std::uint64_t total = 0;
    for (const auto& sprite : file.Sprites)
        total += std::uint64_t{sprite->Width} * sprite->Height;
    const bool full = total <= FullWalkPixels;
    volatile std::int32_t sink = 0;
    for (std::int32_t i = 0; i < file.Count(); ++i) {
        const TS16Sprite& sprite = file.GetSprite(i);
        if (sprite.Pixels.size() != std::size_t{sprite.Width} * sprite.Height)
            std::abort();
        const std::int32_t w = sprite.Width;
        const std::int32_t h = sprite.Height;
        for (std::int32_t y = 0; y < h; ++y) {
            const bool wholeRow = full || y == 0 || y == h - 1;
            const std::int32_t step = wholeRow ? 1 : std::max(w - 1, 1);
            for (std::int32_t x = 0; x < w; x += step)
                sink = sink + sprite.GetPixel(x, y);
        }
        ExpectSpriteError(sprite, w, 0);
        ExpectSpriteError(sprite, 0, h);
        ExpectSpriteError(sprite, -1, 0);
        ExpectSpriteError(sprite, 0, -1);
    }
}

} // namespace

void FuzzS16Reader(std::string_view bytes)
{
    const std::string path = FuzzScratch().Write("fuzz.s16", bytes);
    TS16File file;
    try {
        file.LoadFromFile(path);
    } catch (const EInOutError&) {
        // Cut short in the header or directory, or over the pixel budget. The sprites
        // appended before the failure stay in the list and must still be usable.
    }
    for (bool to555 : {false, true, false}) {
        file.SetFormat(to555);
        ReadAllPixels(file);
    }
    try {
        file.GetSprite(file.Count());
        std::abort();
    } catch (const ESpriteError&) {
    }
}
