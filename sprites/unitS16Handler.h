#pragma once

#include "platform/Exception.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Errors of the sprite reader and of sprite access.
class ESpriteError : public Exception {
  public:
    using Exception::Exception;
};

// One 16-bit image of a sprite file.
class TS16Sprite {
  public:
    TS16Sprite() = default;
    TS16Sprite(const TS16Sprite&) = default;
    TS16Sprite& operator=(const TS16Sprite&) = default;
    TS16Sprite(TS16Sprite&&) = default;
    TS16Sprite& operator=(TS16Sprite&&) = default;
    virtual ~TS16Sprite() = default;

    // Store the new size and resize Pixels to Width x Height values, all 0.
    void SetWidth(std::uint16_t w);
    void SetHeight(std::uint16_t h);
    // true converts to 5-5-5, false to 5-6-5; nothing happens when Is555 already
    // has that value.
    void SetFormat(bool to555);
    // The colour of pixel (x, y): red + 256 x green + 65536 x blue.
    std::int32_t GetPixel(std::int32_t x, std::int32_t y) const;

    std::uint16_t Height = 0;
    std::uint16_t Width = 0;
    bool Is555 = false;
    // Pixel (x, y) is element y x Width + x.
    std::vector<std::uint16_t> Pixels;
};

// The sum of the pixel bytes that one file's directory may declare. A real sprite
// file is a few hundred KiB; a directory asking for more is damaged or hostile,
// and is refused before its buffers are allocated.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr std::uint64_t MaxS16PixelBytes = 256ull * 1024 * 1024;
#else
// The fuzz build refuses earlier, so that the fuzzer spends its time on parsing and
// not on zeroing buffers of a few bytes' asking; the refusal itself is the same code.
inline constexpr std::uint64_t MaxS16PixelBytes = 256ull * 1024;
#endif

// An S16 file's layout: a header of 32-bit flags and a 16-bit sprite count, a
// directory entry per sprite (32-bit offset, 16-bit width, 16-bit height), then
// each sprite's 16-bit pixels, row by row.
inline constexpr std::uint32_t S16HeaderSize = 6;
inline constexpr std::uint32_t S16DirectoryEntrySize = 8;

// One S16 file: an ordered list of sprites of one body part.
class TS16File {
  public:
    TS16File() = default;
    TS16File(TS16File&&) = default;
    TS16File& operator=(TS16File&&) = default;
    virtual ~TS16File() { Clear(); }

    // Replaces the contents with the sprites of the S16 file at path. Raises
    // ESpriteError when the file cannot be opened and EInOutError when its header
    // or directory is cut short or declares more than maxPixelBytes of pixels.
    void LoadFromFile(const std::string& path, std::uint64_t maxPixelBytes = MaxS16PixelBytes);
    void Clear();
    // Raises ESpriteError "List Index Out of Bounds" for an index outside the list.
    TS16Sprite& GetSprite(std::int32_t index);
    const TS16Sprite& GetSprite(std::int32_t index) const;
    void SetFormat(bool to555);
    std::int32_t Count() const { return static_cast<std::int32_t>(Sprites.size()); }

    std::vector<std::unique_ptr<TS16Sprite>> Sprites;
    bool Is555 = false;
};

std::uint16_t ConvertTo565(std::uint16_t p);
std::uint16_t ConvertTo555(std::uint16_t p);
std::int32_t Scale5(std::int32_t v);
std::int32_t Scale6(std::int32_t v);
std::int32_t MakeColour(std::int32_t r, std::int32_t g, std::int32_t b);
