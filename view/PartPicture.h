#pragma once

#include "partset/SpritePixel.h"
#include "partset/unitAttFiles.h"
#include "platform/TBitmap.h"
#include "resample/resample.h"

#include <array>
#include <cstdint>
#include <optional>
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

// From this magnification up, the body's crosses carry their initials.
inline constexpr int InitialsMagnification = 8;
// The body's points' initials, in table order (head, left leg, right leg, left
// arm, right arm, tail).
inline constexpr std::array<const char*, BodyPointCount> BodyPointInitials{"H", "LL", "RL", "LA", "RA", "T"};
inline constexpr std::uint32_t RingColour = 0xFFFFFF;
inline constexpr std::uint32_t KeysMarkColour = 0x00FF00;

// The points the part picture marks, in sprite pixels: the one the next double
// click places (a white ring) and, where it is another, the one the arrow keys
// move (a green square).
struct TPartMarks {
    std::optional<TAttPoint> Place;
    std::optional<TAttPoint> Keys;
    // Points suggested from the drawings, not yet taken: drawn hollow, in the
    // colours of the crosses they would become.
    std::vector<TCross> Suggested;
};

// The hollow marks of suggested points of part, in its crosses' colours (for
// the body in table order, for any other part root link then next link).
std::vector<TCross> SuggestedCrosses(int part, const std::vector<TAttPoint>& points);

// The part under edit alone, as the attachment page shows it: the sprite Compose
// last used for it, every pixel opaque, with its crosses, magnified.
class TPartPicture {
  public:
    // picture becomes the part picture at magnification: at FilteredMagnification
    // resampled with filter, at the other PartMagnifications by pixel replication
    // (filter unused) with the crosses as blocks and, from GridMagnification up,
    // the grid. A size over the scaled-picture budget raises Exception before
    // picture changes; so does a magnification this picture does not draw.
    // At every magnification the marks are drawn around their crosses, and the
    // suggested points as hollow crosses over the picture. From
    // InitialsMagnification the body's crosses get their initials.
    // On a screen of ratio device pixels to a logical one, each sprite pixel
    // takes PartPixels(magnification, ratio) picture pixels, the initials grow
    // with it, and the grid and marks are drawn at those pixels.
    void Draw(const TAttManager& manager, int magnification, const TFilterEntry& filter, TBitmap& picture,
              const TPartMarks& marks = {}, double ratio = 1);

  private:
    void Replicate(int pixels, bool grid, TBitmap& picture);
    static void DrawRing(TBitmap& picture, TAttPoint at, int magnification);
    static void DrawSquare(TBitmap& picture, TAttPoint at, int magnification);
    static void DrawHollowCross(TBitmap& picture, const TCross& cross, int magnification);
    static void DrawInitials(const TAttManager& manager, TBitmap& picture, int pixels, int textScale);

    // The sprite with its crosses at its own size, and the resampler's lists;
    // kept between redraws.
    TBitmap FSprite;
    TResampler FResampler;
    // One magnified row, and the same row as a grid line.
    std::vector<std::uint8_t> FRow;
    std::vector<std::uint8_t> FGridRow;
};

// The picture pixels a sprite pixel takes at magnification on a screen of
// ratio device pixels to a logical one: the magnification in device pixels,
// rounded, one at least.
int PartPixels(int magnification, double ratio = 1);

// Whether a width x height sprite at magnification stays within the
// scaled-picture budget; the functions below count in device pixels by ratio.
bool MagnificationFits(int width, int height, int magnification, double ratio = 1);
// The magnification steps (positive: larger) away from current in
// PartMagnifications, skipping those over the budget for a width x height sprite;
// current itself when there is none that far.
int SteppedMagnification(int current, int steps, int width, int height, double ratio = 1);
// The largest magnification of PartMagnifications up to current that keeps a
// width x height sprite within the budget (FilteredMagnification at least):
// what a part keeps when the part under edit changes to a larger sprite.
int FittingMagnification(int current, int width, int height, double ratio = 1);
// The largest magnification of PartMagnifications at which a width x height
// sprite fits a box of boxWidth x boxHeight logical pixels and the budget;
// FilteredMagnification when none does.
int LargestMagnificationIn(int boxWidth, int boxHeight, int width, int height, double ratio = 1);
