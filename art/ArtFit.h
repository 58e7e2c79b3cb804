#pragma once

#include "art/SpriteArt.h"

// The placement that carries one drawing onto another: from the first drawing's
// centre, a mirror left to right, a stretch along the first drawing's axis (a
// limb turned toward or away from the camera), a change of size, a turn, and
// then to a point of the second drawing.
struct TArtFit {
    TArtPoint From;
    bool Mirror = false;
    // The first drawing's axis, mirrored already when Mirror is set.
    TArtPoint Axis{1, 0};
    double Stretch = 1;
    double Scale = 1;
    // Degrees, Y downward: a positive turn carries +X toward +Y.
    double Turn = 0;
    TArtPoint To;
    // The share of both drawings that lands on the other's drawn pixels, 0..1.
    double Confidence = 0;
    // What the fit minimised: the colour mismatch of both drawings, mean per
    // pixel, 1 for a pixel landing on background.
    double Mismatch = 1;

    TArtPoint Carry(TArtPoint p) const;
    // The linear part as a matrix, row by row.
    void Matrix(double& a, double& b, double& c, double& d) const;
};

// Whether the fit may mirror: never between two drawings of one facing, always
// between the facings, either way toward or away from the camera.
enum class TMirrorRule { Never, Always, Either };

// What is known before the fit: how far the drawing may turn, whether it may
// mirror, and whether its size may change (another sprite of another life stage).
struct TFitLimits {
    double Turn = 0;       // the turn expected, degrees
    double TurnRange = 90; // how far from it the turn may be
    TMirrorRule Mirror = TMirrorRule::Never;
    bool Resize = false;
    double MaxStretch = 2; // the stretch lies between 1 / MaxStretch and MaxStretch
    // A rough fit is enough (it only tells which way a drawing turned).
    bool Rough = false;
};

// The best placement of from onto to within limits. Of two placements that fit
// equally well (a drawing that looks the same turned half round) the one whose
// turn is nearer the turn expected wins. A drawing without pixels fits nothing:
// the fit carries points unchanged with confidence 0.
TArtFit FitArt(const TSpriteArt& from, const TSpriteArt& to, const TFitLimits& limits);

// The smallest angle between two turns, degrees 0..180.
double TurnDistance(double a, double b);
