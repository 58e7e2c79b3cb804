#pragma once

#include "partset/unitAttFiles.h"
#include "platform/TBitmap.h"
#include "resample/resample.h"

#include <array>
#include <cstdint>
#include <vector>

// The magnification of the part picture that the resizing method draws: twice
// the sprite's width and height.
inline constexpr int FilteredMagnification = 2;
// The magnifications the part picture can be stepped through. Above the filtered
// one each sprite pixel is a square block, so the pixel under a cross is certain.
inline constexpr std::array<int, 7> PartMagnifications{2, 3, 4, 6, 8, 12, 16};
// From this magnification up, a faint grid marks the edges of the sprite pixels.
inline constexpr int GridMagnification = 8;
// How far the grid pulls a pixel toward its grid colour, in 256ths: faint enough
// to leave every colour recognisable.
inline constexpr int GridStrength = 64;
inline constexpr std::uint32_t GridColour = 0x808080;

// One attachment-point cross of the part picture, in the sprite's coordinates.
struct TCross {
    TAttPoint At;
    std::uint32_t Colour;
};

// The crosses of the part under edit in the order they are drawn, whatever
// "Hilite Attachment Points?" says: for the body its six points in cyan; for any
// other part its root link in magenta, then its next link in yellow. Their
// colours differ from the composite's on purpose, so the two pictures are not
// mistaken for each other.
std::vector<TCross> PartCrosses(const TAttManager& manager);

// The part under edit alone, as the attachment page shows it: the sprite Compose
// last used for it, every pixel opaque, with its crosses, magnified.
class TPartPicture {
  public:
    // picture becomes the part picture at magnification: at FilteredMagnification
    // resampled with filter, at the other PartMagnifications by pixel replication
    // (filter unused) with the crosses as blocks and, from GridMagnification up,
    // the grid. A size over the scaled-picture budget raises Exception before
    // picture changes; so does a magnification this picture does not draw.
    void Draw(const TAttManager& manager, int magnification, const TFilterEntry& filter, TBitmap& picture);

  private:
    void Replicate(int magnification, TBitmap& picture);

    // The sprite with its crosses at its own size, and the resampler's lists;
    // kept between redraws.
    TBitmap FSprite;
    TResampler FResampler;
    // One magnified row, and the same row as a grid line.
    std::vector<std::uint8_t> FRow;
    std::vector<std::uint8_t> FGridRow;
};

// The sprite pixel under position (x, y) of the part picture at magnification:
// the position divided by the magnification, rounding down (also left of and
// above the picture, where a drag may go).
TAttPoint SpritePixelAt(int x, int y, int magnification);

// Whether a width x height sprite at magnification stays within the
// scaled-picture budget.
bool MagnificationFits(int width, int height, int magnification);
// The magnification steps (positive: larger) away from current in
// PartMagnifications, skipping those over the budget for a width x height sprite;
// current itself when there is none that far.
int SteppedMagnification(int current, int steps, int width, int height);
