#pragma once

#include "art/SpriteArt.h"

#include <vector>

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
    // How well the drawings fit, 0..1, from Mismatch: 1 for a copy (or a copy
    // redrawn a pixel in or out), falling as the outlines part.
    double Confidence = 0;
    // What the fit minimised, pixels: how far each drawing's outline lands from
    // the other's, mean, after an offset of the outline in or out, plus how far
    // the colours inside differ.
    double Mismatch = OutlineMiss;
    // The offset taken: how far the second drawing's outline lies outside the
    // first's (negative inside), pixels.
    double Offset = 0;
    // A point landing this far or further from the other outline counts this much.
    static constexpr double OutlineMiss = 3;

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
    // A drawing much longer than the one it is carried from is a guess: toward
    // or away from the camera a limb's end may be drawn anew, not turned.
    bool DoubtLonger = false;
};

// A mismatch this small is a copy: the rounding of a turned drawing's pixels.
inline constexpr double GoodMismatch = 0.3;
// The confidence of a fit whose mismatch is the one given: 1 up to
// GoodMismatch, falling to 0 a pixel beyond it.
double FitConfidence(double mismatch);

// The best placement of from onto to within limits. Of two placements that fit
// equally well (a drawing that looks the same turned half round) the one whose
// turn is nearer the turn expected wins. A drawing without pixels fits nothing:
// the fit carries points unchanged with confidence 0.
TArtFit FitArt(const TSpriteArt& from, const TSpriteArt& to, const TFitLimits& limits);

// The readings of from onto to within limits: every placement that fits better
// than the placements around it (another mirror, another turn, the ends the
// other way), each refined to the last fraction of a pixel, best first. A
// caller that knows more than the drawings (which way the slot before turned)
// chooses between them. Nothing when either drawing has no pixels.
std::vector<TArtFit> FitArtReadings(const TSpriteArt& from, const TSpriteArt& to, const TFitLimits& limits);

// The smallest angle between two turns, degrees 0..180.
double TurnDistance(double a, double b);
