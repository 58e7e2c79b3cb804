/*
 * Holds a picture in one byte vector of padded rows, converts it between two pixel formats and
 * turns it into BMP bytes. Size changes go through Reshape, which sets width, height, format,
 * stride and storage together; the row access used by the pixel methods, the conversion and the
 * export relies on these agreeing. Colours pass through the 5-6-5 helpers whenever 16-bit pixels
 * are read or written by colour. Saving builds the complete file in memory and hands it to
 * SaveFiles.
 */
#include "platform/TBitmap.h"

#include "platform/Exception.h"
#include "platform/SafeSave.h"

#include <cstring>

namespace {

// Far beyond any picture this editor shows (a 600 % zoom of a large creature is a
// few million pixels); a size past it is a fault, not a picture.
constexpr std::int64_t MaxBitmapPixels = std::int64_t{1} << 28;

// Adding 3 and clearing the two low bits rounds up to a multiple of 4: a width of 5 takes 15
// bytes, padded to 16, in 24-bit and 10, padded to 12, in 16-bit.
std::ptrdiff_t RowBytes(int width, TPixelFormat format)
{
    const std::ptrdiff_t bytes = std::ptrdiff_t{width} * (format == TPixelFormat::pf16bit ? 2 : 3);
    return (bytes + 3) & ~std::ptrdiff_t{3};
}

void PutLE16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutLE32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    PutLE16(out, v & 0xFFFF);
    PutLE16(out, v >> 16);
}

} // namespace

// Red moves from the low byte of the colour to the top bits of the pixel, so 0x0000FF gives
// 0xF800. Bits above the lowest 24 are ignored.
std::uint16_t ColourTo565(std::uint32_t colour)
{
    const std::uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Widening only fills in low bits that ColourTo565 cuts off again, so a pixel taken to a colour
// and back is unchanged.
std::uint32_t ColourFrom565(std::uint16_t pixel)
{
    const std::uint32_t r5 = pixel >> 11, g6 = (pixel >> 5) & 0x3F, b5 = pixel & 0x1F;
    const std::uint32_t r = std::uint32_t(Widen5(int(r5)));
    const std::uint32_t g = std::uint32_t(Widen6(int(g6)));
    const std::uint32_t b = std::uint32_t(Widen5(int(b5)));
    return r | (g << 8) | (b << 16);
}

void CheckScaledSize(int width, int height, int scaledWidth, int scaledHeight)
{
    // Multiplied in 64 bits, as the product of two large int sizes could overflow. Exactly 4096 x
    // 4096 still passes.
    if (std::int64_t{scaledWidth} * scaledHeight <= MaxScaledPixels)
        return;
    throw Exception("The picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels would be " +
                    std::to_string(scaledWidth) + " x " + std::to_string(scaledHeight) +
                    " pixels when scaled, more than the 4096 x 4096 a scaled picture may have");
}

TBitmap::TBitmap(int width, int height, TPixelFormat format)
{
    Reshape(width, height, format);
}

void TBitmap::Reshape(int width, int height, TPixelFormat format)
{
    // Tested before any field is touched, so a refused size leaves the picture as it was.
    if (width < 0 || height < 0 || std::int64_t{width} * height > MaxBitmapPixels)
        throw Exception("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is too large");
    FWidth = width;
    FHeight = height;
    FFormat = format;
    FStride = RowBytes(width, format);
    // assign() reuses the capacity the picture already has.
    FPixels.assign(static_cast<std::size_t>(FStride) * static_cast<std::size_t>(height), 0);
}

void TBitmap::SetWidth(int width)
{
    if (width != FWidth)
        Reshape(width, FHeight, FFormat);
}

void TBitmap::SetHeight(int height)
{
    if (height != FHeight)
        Reshape(FWidth, height, FFormat);
}

// A size equal to the present one returns early and keeps the pixels; a caller that needs a black
// picture then has to call Fill.
void TBitmap::SetSize(int width, int height)
{
    if (width != FWidth || height != FHeight)
        Reshape(width, height, FFormat);
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == FFormat)
        return;
    // Converted into the spare buffer, which then changes place with the pixels: a
    // picture converted on every redraw keeps both buffers instead of touching
    // fresh memory each time.
    const std::ptrdiff_t stride = RowBytes(FWidth, format);
    FSpare.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(FHeight), 0);
    // ScanLine steps by FStride, so the old stride and format must stay in place until the last
    // row has been read.
    for (int y = 0; y < FHeight; ++y) {
        const std::uint8_t* src = ScanLine(y);
        std::uint8_t* dst = FSpare.data() + y * stride;
        for (int x = 0; x < FWidth; ++x) {
            if (format == TPixelFormat::pf24bit) {
                const std::uint32_t c = ColourFrom565(static_cast<std::uint16_t>(src[2 * x] | (src[2 * x + 1] << 8)));
                dst[3 * x] = static_cast<std::uint8_t>(c >> 16);
                dst[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
                dst[3 * x + 2] = static_cast<std::uint8_t>(c);
            } else {
                const std::uint32_t c = src[3 * x + 2] | (src[3 * x + 1] << 8) | (src[3 * x] << 16);
                const std::uint16_t p = ColourTo565(c);
                dst[2 * x] = static_cast<std::uint8_t>(p);
                dst[2 * x + 1] = static_cast<std::uint8_t>(p >> 8);
            }
        }
    }
    // After the swap, row pointers taken earlier point into the spare buffer and must be fetched
    // again.
    FPixels.swap(FSpare);
    FStride = stride;
    FFormat = format;
}

// In 16-bit form the result can differ from the colour set: red 100 is stored as 12 and reads back
// as 99.
std::uint32_t TBitmap::GetPixel(int x, int y) const
{
    const std::uint8_t* row = ScanLine(y);
    if (FFormat == TPixelFormat::pf16bit)
        return ColourFrom565(static_cast<std::uint16_t>(row[2 * x] | (row[2 * x + 1] << 8)));
    return row[3 * x + 2] | (row[3 * x + 1] << 8) | (static_cast<std::uint32_t>(row[3 * x]) << 16);
}

void TBitmap::SetPixel(int x, int y, std::uint32_t colour)
{
    std::uint8_t* row = ScanLine(y);
    if (FFormat == TPixelFormat::pf16bit) {
        const std::uint16_t p = ColourTo565(colour);
        row[2 * x] = static_cast<std::uint8_t>(p);
        row[2 * x + 1] = static_cast<std::uint8_t>(p >> 8);
    } else {
        row[3 * x] = static_cast<std::uint8_t>(colour >> 16);
        row[3 * x + 1] = static_cast<std::uint8_t>(colour >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(colour);
    }
}

void TBitmap::Fill(std::uint32_t colour)
{
    // Without rows, SetPixel on row 0 would write outside the storage.
    if (FWidth == 0 || FHeight == 0)
        return;
    for (int x = 0; x < FWidth; ++x)
        SetPixel(x, 0, colour);
    // Whole strides are copied, padding included, which spares the colour conversion for every row
    // but the first.
    for (int y = 1; y < FHeight; ++y)
        std::memcpy(ScanLine(y), ScanLine(0), static_cast<std::size_t>(FStride));
}

void TBitmap::Assign(const TBitmap& source)
{
    // A vector must not be assigned from iterators into itself.
    if (&source == this)
        return;
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FFormat = source.FFormat;
    FStride = source.FStride;
    FPixels.assign(source.FPixels.begin(), source.FPixels.end());
}

std::vector<std::uint8_t> TBitmap::ToBmp() const
{
    const bool is16 = FFormat == TPixelFormat::pf16bit;
    const std::uint32_t headerBytes = 14 + 40 + (is16 ? 12 : 0);
    // Padded rows take at most 4 bytes per pixel, so the pixel limit in Reshape keeps this within
    // 2^30 and the 32-bit size fields suffice. A 3 x 2 picture in 24-bit has 2 rows of 12 bytes,
    // 24 in all, and a file of 78.
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(FStride) * static_cast<std::uint32_t>(FHeight);
    std::vector<std::uint8_t> out;
    out.reserve(headerBytes + imageBytes);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    PutLE32(out, headerBytes + imageBytes);
    PutLE32(out, 0);
    PutLE32(out, headerBytes);
    // BITMAPINFOHEADER; a positive height means rows bottom-up.
    PutLE32(out, 40);
    PutLE32(out, static_cast<std::uint32_t>(FWidth));
    PutLE32(out, static_cast<std::uint32_t>(FHeight));
    PutLE16(out, 1);
    PutLE16(out, is16 ? 16 : 24);
    PutLE32(out, is16 ? 3 /* BI_BITFIELDS */ : 0 /* BI_RGB */);
    PutLE32(out, imageBytes);
    PutLE32(out, 2835); // 72 dpi
    PutLE32(out, 2835);
    PutLE32(out, 0);
    PutLE32(out, 0);
    // The red, green and blue masks must match the bit layout ColourTo565 produces; their 12 bytes
    // are already counted in headerBytes.
    if (is16) {
        PutLE32(out, 0xF800);
        PutLE32(out, 0x07E0);
        PutLE32(out, 0x001F);
    }
    // Rows go out unchanged with their padding, since BMP rows are also padded to 4 bytes; only
    // their order is reversed.
    for (int y = FHeight - 1; y >= 0; --y)
        out.insert(out.end(), ScanLine(y), ScanLine(y) + FStride);
    return out;
}

void TBitmap::SaveToFile(const std::string& path) const
{
    const std::vector<std::uint8_t> bytes = ToBmp();
    // The string serves as a byte container: built from iterators, it keeps zero bytes.
    SaveFiles({{path, std::string(bytes.begin(), bytes.end())}});
}
