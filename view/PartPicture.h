#pragma once

#include "partset/unitAttFiles.h"
#include "platform/TBitmap.h"
#include "resample/resample.h"

#include <cstdint>
#include <vector>

// The magnification of the part picture that the resizing method draws: twice
// the sprite's width and height.
inline constexpr int FilteredMagnification = 2;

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
    // picture becomes the part picture at magnification, with filter. A size over
    // the scaled-picture budget raises Exception before picture changes; so does
    // a magnification this picture does not draw.
    void Draw(const TAttManager& manager, int magnification, const TFilterEntry& filter, TBitmap& picture);

private:
    // The sprite with its crosses at its own size, and the resampler's lists;
    // kept between redraws.
    TBitmap FSprite;
    TResampler FResampler;
};

// The sprite pixel under position (x, y) of the part picture at magnification.
TAttPoint SpritePixelAt(int x, int y, int magnification);
