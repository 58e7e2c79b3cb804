#include "view/PartPicture.h"

#include "platform/Exception.h"
#include "view/CreaturePicture.h"

#include <string>

namespace {

constexpr std::uint32_t BodyCrossColour = 0xFFFF00; // cyan
constexpr std::uint32_t RootCrossColour = 0xFF00FF; // magenta
constexpr std::uint32_t NextCrossColour = 0x00FFFF; // yellow

// The body's points in the order their crosses are drawn.
constexpr TBodyLink BodyCrossOrder[BodyPointCount] = {HeadLink,    TailLink,     LeftLegLink,
                                                      LeftArmLink, RightLegLink, RightArmLink};

const TS16Sprite& CurrentSprite(const TAttManager& m)
{
    const std::size_t part = m.CurrentPart;
    return m.SpriteFiles[part]->GetSprite(m.SpriteIndex[part]);
}

// The sprite copied into a 16-bit picture, black pixels too: nothing is
// transparent here.
void CopySprite(const TS16Sprite& sprite, TBitmap& bitmap)
{
    bitmap.SetPixelFormat(TPixelFormat::pf16bit);
    bitmap.SetSize(sprite.Width, sprite.Height);
    for (int y = 0; y < sprite.Height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < sprite.Width; ++x) {
            const std::uint16_t pixel = sprite.Is555 ? ColourTo565(static_cast<std::uint32_t>(sprite.GetPixel(x, y)))
                                                     : sprite.Pixels[static_cast<std::size_t>(y) * sprite.Width + x];
            row[2 * x] = static_cast<std::uint8_t>(pixel);
            row[2 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
        }
    }
}

} // namespace

std::vector<TCross> PartCrosses(const TAttManager& m)
{
    const std::size_t part = m.CurrentPart;
    const std::size_t slot = m.PartPose[part];
    std::vector<TCross> crosses;
    if (part == Body) {
        for (const TBodyLink link : BodyCrossOrder)
            crosses.push_back({m.BodyPoints[slot][link], BodyCrossColour});
    } else {
        crosses.push_back({m.PartPoints[part][slot][RootLink], RootCrossColour});
        crosses.push_back({m.PartPoints[part][slot][NextLink], NextCrossColour});
    }
    return crosses;
}

void TPartPicture::Draw(const TAttManager& manager, int magnification, const TFilterEntry& filter, TBitmap& picture)
{
    if (magnification != FilteredMagnification)
        throw Exception("The part picture is not drawn at " + std::to_string(magnification) + " times its size");
    const TS16Sprite& sprite = CurrentSprite(manager);
    const int width = magnification * sprite.Width, height = magnification * sprite.Height;
    CheckScaledSize(sprite.Width, sprite.Height, width, height);
    CopySprite(sprite, FSprite);
    for (const TCross& cross : PartCrosses(manager))
        DrawPointCross(FSprite, cross.At.X, cross.At.Y, cross.Colour);
    SizeForResampler(picture, width, height);
    FResampler.Resample(FSprite, picture, filter.Kernel, filter.Support);
}

TAttPoint SpritePixelAt(int x, int y, int magnification)
{
    return {x / magnification, y / magnification};
}
