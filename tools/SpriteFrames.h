#pragma once

// Sprites as paint programs see them and back: an S16 file's sprites become
// 32-bit frames with transparency, and frames become an S16 file. The rules of the
// colours, of the sizes and of the counts live here, without Qt; att-tool's
// sprites commands read and write the picture files around them.

#include "sprites/S16Writer.h"
#include "sprites/unitS16Handler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One picture: Pixels[y * Width + x] is 0xAARRGGBB. A picture without an alpha
// channel (a 24-bit BMP, a PNG without alpha) is read as opaque and says so, since
// its transparent pixels are the black ones, as in an S16 file.
struct TRgbaFrame {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
    bool HasAlpha = true;
};

// A sprite's side and the number of sprites are 16-bit fields of the file.
inline constexpr int MaxSpriteSide = 65535;
inline constexpr int MaxSpriteCount = 65535;

// The most pixels one picture read for an import may have, checked from its header
// before it is decoded: what Qt's readers decode by default (256 MiB of 32-bit
// pixels). A sheet is one picture too.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr std::int64_t MaxPicturePixels = std::int64_t{1} << 26;
#else
inline constexpr std::int64_t MaxPicturePixels = std::int64_t{1} << 16;
#endif

// The 8-bit colour 0xRRGGBB the editor shows for a stored pixel: the editor turns
// a 5-5-5 file into 5-6-5 when it loads it, then widens each channel.
std::uint32_t ShownColour(std::uint16_t pixel, bool is555);

// The stored pixel whose shown colour is nearest to colour (0xRRGGBB), each channel
// to the nearest level its bits can show. Black comes out as 0.
std::uint16_t NearestPixel(std::uint32_t colour, bool is555);
// The same, but never 0: 0 is the transparent colour of a sprite, so a colour that
// would come out as 0 takes the nearest colour that is not, one step up in the
// channel that costs least (green first at a tie: black becomes the darkest green).
std::uint16_t NearestVisiblePixel(std::uint32_t colour, bool is555);

// The frame of a sprite as the editor shows it: pixel 0 fully transparent, every
// other pixel opaque in its shown colour.
TRgbaFrame FrameOfSprite(const TS16Sprite& sprite, bool is555);

// Builds an S16 file from frames in order. In a frame with alpha, a pixel whose
// alpha is below half is transparent (0) and any other takes NearestVisiblePixel of
// its colour. In a frame without alpha, a pixel is transparent where its nearest
// colour is black (0), as the S16 file would show it. Frames are
// refused, naming them, when a side is over MaxSpriteSide, when there would be more
// than MaxSpriteCount, or when the file's pixels would pass the reader's budget.
class TS16Builder {
  public:
    explicit TS16Builder(bool is555) : FLayout(is555 ? 0 : 1) {}

    // Raises Exception naming name when the frame is refused.
    void Add(const TRgbaFrame& frame, const std::string& name);
    // Raises Exception naming name when a frame of this size would be refused.
    void CheckRoom(int width, int height, const std::string& name) const;

    const TS16FileLayout& Layout() const { return FLayout; }
    // The opaque pixels that would have come out as 0, and where the first was.
    std::uint64_t Blackened = 0;
    std::string FirstBlackened; // "sprite 3 (name) at 4, 7"
    // The sprites made from frames without alpha, whose black is transparent, and
    // the name of the first.
    int BlackTransparent = 0;
    std::string FirstBlackTransparent;

  private:
    TS16FileLayout FLayout;
    std::uint64_t FPixelBytes = 0;
};

// The name of sprite index's picture among count: its index, zero-padded to the
// digits of the last index, so that a folder lists them in order.
std::string FrameFileName(int index, int count);
// The index a frame's file name gives (digits, then an optional extension), or none.
std::optional<int> FrameIndexOfName(const std::string& name);

// Where each sprite sits on a sheet: side by side in index order, columns a row
// (0: all in one row), each row as high as its highest sprite.
struct TSheetCell {
    int X = 0, Y = 0, Width = 0, Height = 0;
};
struct TSheetLayout {
    std::int64_t Width = 0, Height = 0;
    std::vector<TSheetCell> Cells;
};
TSheetLayout LayOutSheet(const TS16File& file, int columns);

// The part whose file name is given: the part letter of a name that starts with a
// part key (letter, species-and-sex digit, life stage digit, variant letter), as the
// set's files are named, or none.
std::optional<int> PartOfFileName(const std::string& fileName);
// An error text when count sprites are not what part's file needs, else empty.
std::string SpriteCountProblem(int part, int count);
// A warning for each sprite of made whose size differs from the same sprite of
// like, and for a different count; names[i] names frame i.
std::vector<std::string> SizeDifferences(const TS16FileLayout& made, const std::vector<std::string>& names,
                                         const TS16File& like, const std::string& likeName);

// Whether the drawings of part differ between two files: the size of a sprite a
// slot uses, or which of its pixels are drawn (not 0). Colours alone do not count.
bool DrawingsDiffer(const TS16File& before, const TS16File& after, int part);
