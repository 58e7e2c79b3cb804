#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class TPixelFormat { pf16bit, pf24bit };

// A picture of 16-bit 5-6-5 or 24-bit pixels, rows top-down.
// 24-bit pixels are stored blue, green, red, as in a Windows bitmap; colours are
// handed in and out in the colour form red + 256 x green + 65536 x blue.
// Storage is kept when the size shrinks, so a picture that is resized on every
// redraw does not pay for fresh memory each time.
class TBitmap {
  public:
    TBitmap() = default;
    TBitmap(int width, int height, TPixelFormat format);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TPixelFormat PixelFormat() const { return FFormat; }
    int BytesPerPixel() const { return FFormat == TPixelFormat::pf16bit ? 2 : 3; }
    // Distance in bytes from one row to the next (a multiple of 4).
    std::ptrdiff_t Stride() const { return FStride; }

    // Changing the size leaves every pixel black.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);
    // 16 -> 24 widens each channel by bit replication (0xF800 becomes red 255);
    // 24 -> 16 keeps the top bits of each channel.
    void SetPixelFormat(TPixelFormat format);

    std::uint8_t* ScanLine(int row) { return FPixels.data() + row * FStride; }
    const std::uint8_t* ScanLine(int row) const { return FPixels.data() + row * FStride; }

    // Colour form; x and y must lie inside the picture.
    std::uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t colour);
    void Fill(std::uint32_t colour);
    // Becomes a copy of source: size, format and pixels.
    void Assign(const TBitmap& source);

    // Writes a Windows BMP file: 16-bit as BI_BITFIELDS 5-6-5, 24-bit as BI_RGB.
    // The file is written beside its target and renamed into place, so a failed
    // write leaves an existing file as it was. Raises EInOutError.
    void SaveToFile(const std::string& path) const;
    // The bytes SaveToFile writes.
    std::vector<std::uint8_t> ToBmp() const;

  private:
    void Reshape(int width, int height, TPixelFormat format);

    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FFormat = TPixelFormat::pf24bit;
    std::ptrdiff_t FStride = 0;
    std::vector<std::uint8_t> FPixels;
    std::vector<std::uint8_t> FSpare; // the other buffer of a pixel-format change
};

// A picture made by scaling another for display (the zoomed creature, the doubled
// part under edit) holds at most this many pixels: 4096 x 4096, several times a
// real creature at "600%". A larger one comes from damaged files, and filling it
// would take much of the machine's memory and minutes of work.
inline constexpr std::int64_t MaxScaledPixels = std::int64_t{4096} * 4096;
// Raises Exception, naming both sizes, when a width x height picture scaled to
// scaledWidth x scaledHeight would hold more than MaxScaledPixels. Called before
// the scaled picture is sized, so nothing is allocated for a refused size.
void CheckScaledSize(int width, int height, int scaledWidth, int scaledHeight);

// How a 5- or 6-bit channel becomes 8 bits everywhere a 16-bit pixel is shown or
// written as a picture: its top bits repeated below it, so that 0 stays 0 and the
// top level becomes 255.
constexpr int Widen5(int level)
{
    return (level << 3) | (level >> 2);
}
constexpr int Widen6(int level)
{
    return (level << 2) | (level >> 4);
}

// 5-6-5 <-> colour form.
std::uint16_t ColourTo565(std::uint32_t colour);
std::uint32_t ColourFrom565(std::uint16_t pixel);
