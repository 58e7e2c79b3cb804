#pragma once

#include "sprites/unitS16Handler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

inline constexpr double Pi = 3.14159265358979323846;

struct TVec {
    double X = 0;
    double Y = 0;
};
// Inline: the renderer measures every shape at every pixel through these.
inline TVec operator+(TVec a, TVec b)
{
    return {a.X + b.X, a.Y + b.Y};
}
inline TVec operator-(TVec a, TVec b)
{
    return {a.X - b.X, a.Y - b.Y};
}
inline TVec operator*(TVec a, double k)
{
    return {a.X * k, a.Y * k};
}
inline double Dot(TVec a, TVec b)
{
    return a.X * b.X + a.Y * b.Y;
}
inline double Length(TVec a)
{
    return std::sqrt(Dot(a, a));
}
// Degrees with Y downward: a positive angle turns the forward direction (+X) down.
inline TVec Rotate(TVec v, double degrees)
{
    const double r = degrees * Pi / 180, c = std::cos(r), s = std::sin(r);
    return {v.X * c - v.Y * s, v.X * s + v.Y * c};
}
inline TVec Direction(double degrees)
{
    return Rotate({1, 0}, degrees);
}

struct TRgb {
    double R = 0;
    double G = 0;
    double B = 0;
};
inline TRgb Shade(TRgb c, double k)
{
    return {c.R * k, c.G * k, c.B * k};
}

// A filled shape in a part's pixel space: a capsule (a segment with a radius) or
// a rotated ellipse.
struct TShape {
    bool IsEllipse = false;
    TVec A, B;
    double R = 0;
    double Rx = 0, Ry = 0, Angle = 0;

    // Signed distance from the edge, negative inside (exact for capsules, a close
    // estimate for ellipses).
    double Distance(TVec p) const;
    // The distance at which the shading is full: about the shape's half thickness.
    double Depth() const { return IsEllipse ? std::min(Rx, Ry) : R; }
    void Bounds(double& x0, double& y0, double& x1, double& y1) const;
};

inline TShape Capsule(TVec a, TVec b, double r)
{
    return {false, a, b, r, 0, 0, 0};
}
inline TShape Disc(TVec c, double r)
{
    return {false, c, c, r, 0, 0, 0};
}
inline TShape Ellipse(TVec c, double rx, double ry, double angle = 0)
{
    return {true, c, c, 0, rx, ry, angle};
}

struct TPaint {
    TShape Shape;
    TRgb Colour;
    double Grow = 0;     // paint this far beyond the edge (outlines)
    bool Shaded = false; // darken toward the edge, so the part looks round
};

// Collects the paints of one sprite. Shapes are given in design units, facing
// right, around the part's root; Map turns them into pixel space by scale,
// rotation about the root and, for the facing-left slots, a mirror.
class TDrawing {
  public:
    TDrawing(double scale, double rotation, bool mirror) : FScale(scale), FRotation(rotation), FMirror(mirror) {}

    double Scale() const { return FScale; }
    TVec Map(TVec design) const
    {
        TVec p = Rotate(design * FScale, FRotation);
        if (FMirror)
            p.X = -p.X;
        return p;
    }
    TShape MapShape(const TShape& s) const;

    // One silhouette: the outlines of all shapes first, so that the fills join
    // where the shapes overlap and only the outer edge stays dark.
    void Outlined(const std::vector<std::pair<TShape, TRgb>>& shapes);
    void Fill(const TShape& shape, TRgb colour, bool shaded = false);
    // A fill with a thin outline of its own (eyes, open mouths).
    void Framed(const TShape& shape, TRgb colour);
    // A line through the points, at least one pixel and a half wide.
    void Stroke(const std::vector<TVec>& points, double width, TRgb colour);

    // Renders the paints into a sprite whose pixel (RootX, RootY) holds the root.
    TS16Sprite Render(int& rootX, int& rootY) const;

  private:
    double OutlineWidth() const;
    static std::uint16_t ToPixel(TRgb c);

    double FScale;
    double FRotation;
    bool FMirror;
    std::vector<TPaint> FPaints;
};
