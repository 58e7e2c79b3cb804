#pragma once

#include "sprites/unitS16Handler.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// A position in a sprite with fractions of a pixel: pixel (x, y) is centred on
// (x, y). X to the right, Y downward.
struct TArtPoint {
    double X = 0;
    double Y = 0;
};

// A sprite's drawing as the fit reads it: which pixels are drawn (black is the
// transparent colour of part sprites), their colours, where the drawing's mass
// lies and the direction in which it is longest.
class TSpriteArt {
  public:
    TSpriteArt() = default;
    explicit TSpriteArt(const TS16Sprite& sprite);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Drawn(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < FWidth && y < FHeight && FDrawn[std::size_t(y) * FWidth + x] != 0;
    }
    // How much of a place is drawn (0..1) and the colour channels multiplied by
    // that.
    struct TSample {
        float R, G, B, A;
    };
    // The drawn pixels in row order, their colours as 0..1 channels, and the
    // drawing softened around them as Sample reads it.
    struct TPixel {
        std::int32_t X, Y;
        float R, G, B;
        TSample Soft;
    };
    const std::vector<TPixel>& Pixels() const { return FPixels; }
    int DrawnCount() const { return int(FPixels.size()); }

    // The mean of the drawn pixels' positions.
    TArtPoint Centre() const { return FCentre; }
    // The unit direction along which the drawn pixels spread most, and the spread
    // (standard deviation, pixels) along it and across it.
    TArtPoint Axis() const { return FAxis; }
    double SpreadAlong() const { return FSpreadAlong; }
    double SpreadAcross() const { return FSpreadAcross; }

    // The drawing at a position between pixel centres, bilinear over the four
    // pixels around it. Outside the sprite nothing is drawn. The drawing is
    // softened by a pixel first, so that a drawing turned by any angle and read
    // between pixels compares as well as one turned by a quarter, whose pixels
    // land on pixels.
    TSample Sample(double x, double y) const
    {
        const double gx = x + Pad, gy = y + Pad;
        const int x0 = int(std::floor(gx)), y0 = int(std::floor(gy));
        if (x0 < 0 || y0 < 0 || x0 + 1 >= FGridWidth || y0 + 1 >= FGridHeight)
            return {0, 0, 0, 0};
        const float fx = float(gx - x0), fy = float(gy - y0);
        const TSample* a = &FGrid[std::size_t(y0) * FGridWidth + x0];
        const TSample* b = a + FGridWidth;
        const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
        return {w00 * a[0].R + w10 * a[1].R + w01 * b[0].R + w11 * b[1].R,
                w00 * a[0].G + w10 * a[1].G + w01 * b[0].G + w11 * b[1].G,
                w00 * a[0].B + w10 * a[1].B + w01 * b[0].B + w11 * b[1].B,
                w00 * a[0].A + w10 * a[1].A + w01 * b[0].A + w11 * b[1].A};
    }

    // How far a pixel centre lies from the nearest drawn pixel's centre (0 on a
    // drawn pixel); a drawing without pixels is infinitely far.
    double DistanceToDrawing(double x, double y) const;

    // The drawing's outline: the midpoints of the edges between a drawn pixel
    // and one that is not, in row order.
    const std::vector<TArtPoint>& Outline() const { return FOutline; }
    // The signed distance from a position to the outline, pixels: negative
    // inside the drawing, positive outside, bilinear between pixel centres and
    // never more than OutlineReach. Computed once, so that comparing two
    // drawings costs a look-up per outline point; a redraw whose outline lies a
    // pixel in or out reads as a uniform offset, not as a different shape.
    // PrepareOutlineDistance computes it the first time a fit needs it (from any
    // thread, once for every copy of the drawing), so that a check reading only
    // drawn pixels never pays for it; OutlineDistance reads it after that.
    static constexpr float OutlineReach = 6;
    void PrepareOutlineDistance() const;
    float OutlineDistance(double x, double y) const
    {
        const TOutlineField& field = *FField;
        const double gx = x + DistancePad, gy = y + DistancePad;
        const int x0 = int(std::floor(gx)), y0 = int(std::floor(gy));
        if (x0 < 0 || y0 < 0 || x0 + 1 >= field.Width || y0 + 1 >= field.Height)
            return OutlineReach;
        const float fx = float(gx - x0), fy = float(gy - y0);
        const float* a = &field.Distance[std::size_t(y0) * field.Width + x0];
        const float* b = a + field.Width;
        return (1 - fy) * ((1 - fx) * a[0] + fx * a[1]) + fy * ((1 - fx) * b[0] + fx * b[1]);
    }

  private:
    // Samples a pixel beyond the edge see background, so the grid has a border.
    static constexpr int Pad = 2;
    // The distance grid reaches this far beyond the sprite.
    static constexpr int DistancePad = 6;
    void MakeOutline();

    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint8_t> FDrawn;
    std::vector<TPixel> FPixels;
    int FGridWidth = 0;
    int FGridHeight = 0;
    std::vector<TSample> FGrid;
    std::vector<TArtPoint> FOutline;
    struct TOutlineField {
        std::once_flag Made;
        int Width = 0;
        int Height = 0;
        std::vector<float> Distance;
    };
    std::shared_ptr<TOutlineField> FField = std::make_shared<TOutlineField>();
    TArtPoint FCentre;
    TArtPoint FAxis{1, 0};
    double FSpreadAlong = 0;
    double FSpreadAcross = 0;
};
