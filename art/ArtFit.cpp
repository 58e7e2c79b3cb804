#include "art/ArtFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double Degree = std::numbers::pi / 180;

// The search: every few degrees of turn, both mirrors where either may be, and
// stretches along the limb from foreshortened to drawn longer.
constexpr double CoarseStep = 6;
constexpr std::array<double, 8> CoarseStretches{0.6, 0.7, 0.8, 0.9, 1.0, 1.11, 1.25, 1.45};
// How many points of each drawing the search reads: outline and inside.
constexpr std::size_t CoarseOutline = 70, CoarseInside = 30;
constexpr std::size_t FineOutline = 400, FineInside = 160;
// How many of the best places of the search are refined, and how far apart in
// turn two of them must be to count as two.
constexpr std::size_t Starts = 6;
constexpr double OtherStart = 15;
// The offset of the outline in or out a redraw may have, pixels, and what an
// offset costs (so that a copy is read as a copy).
constexpr double MaxOffset = 2.5;
constexpr double OffsetCost = 0.05;
// How much a colour difference inside counts (1 is a point landing on
// background), in pixels of outline.
constexpr double ColourWeight = 1.0;
// What a stretch beyond LongerStretch costs the confidence, in pixels of
// mismatch per unit of its log.
constexpr double LongerStretch = 1.1, StretchDoubt = 1.0;
// Readings whose turn and stretch are this close are one reading.
constexpr double SameTurn = 4, SameStretch = 0.05;
// Of placements within this mismatch of the best, the turn nearest the one
// expected wins.
constexpr double EqualMismatch = 0.05;
// An inside point lies this deep in its drawing: its colours are the drawing's
// own, not its edge's.
constexpr float InsideDepth = 1.5f;

template <class T> std::vector<T> Spread(const std::vector<T>& all, std::size_t count)
{
    if (all.size() <= count)
        return all;
    std::vector<T> some;
    some.reserve(count + 1);
    const double step = double(all.size()) / double(count);
    for (double i = 0; i < double(all.size()); i += step)
        some.push_back(all[std::size_t(i)]);
    return some;
}

// The points of a drawing a comparison reads.
struct TPoints {
    std::vector<TArtPoint> Outline;
    std::vector<TSpriteArt::TPixel> Inside;
};

TPoints PointsOf(const TSpriteArt& art, std::size_t outline, std::size_t inside)
{
    art.PrepareOutlineDistance();
    std::vector<TSpriteArt::TPixel> deep;
    for (const TSpriteArt::TPixel& p : art.Pixels())
        if (art.OutlineDistance(p.X, p.Y) <= -InsideDepth)
            deep.push_back(p);
    return {Spread(art.Outline(), outline), Spread(deep, inside)};
}

// A fit's free values, searched together.
struct TParams {
    bool Mirror = false;
    double Turn = 0, Stretch = 1, Scale = 1, ShiftX = 0, ShiftY = 0;
};

struct TScore {
    double Mismatch = TArtFit::OutlineMiss;
    double Offset = 0;
};

class TSearch {
  public:
    TSearch(const TSpriteArt& from, const TSpriteArt& to, const TFitLimits& limits)
        : FFrom(from), FTo(to), FLimits(limits)
    {
        FFrom.PrepareOutlineDistance();
        FTo.PrepareOutlineDistance();
    }

    const TFitLimits& Limits() const { return FLimits; }

    TArtFit Fit(const TParams& p) const
    {
        TArtFit fit;
        fit.From = FFrom.Centre();
        fit.Mirror = p.Mirror;
        fit.Axis = FFrom.Axis();
        if (p.Mirror)
            fit.Axis.X = -fit.Axis.X;
        fit.Stretch = p.Stretch;
        fit.Scale = p.Scale;
        fit.Turn = p.Turn;
        fit.To = {FTo.Centre().X + p.ShiftX, FTo.Centre().Y + p.ShiftY};
        return fit;
    }

    // Each drawing's outline read in the other's distance to its outline, with
    // the one offset in or out that suits both best; and the colours inside.
    TScore Score(const TParams& params, const TPoints& from, const TPoints& to) const
    {
        const TArtFit fit = Fit(params);
        double a, b, c, d;
        fit.Matrix(a, b, c, d);
        const double det = a * d - b * c;
        if (std::abs(det) < 1e-9)
            return {};
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        FResiduals.clear();
        // The second outline lies outside the first by the offset: the first's
        // outline lands inside the second's by it, the second's outside the
        // first's.
        for (const TArtPoint& p : from.Outline) {
            const double dx = p.X - fit.From.X, dy = p.Y - fit.From.Y;
            FResiduals.push_back(-FTo.OutlineDistance(fit.To.X + a * dx + b * dy, fit.To.Y + c * dx + d * dy));
        }
        for (const TArtPoint& p : to.Outline) {
            const double dx = p.X - fit.To.X, dy = p.Y - fit.To.Y;
            FResiduals.push_back(FFrom.OutlineDistance(fit.From.X + ia * dx + ib * dy, fit.From.Y + ic * dx + id * dy));
        }
        // The offset that suits most of both outlines: the median of the
        // residuals, which a part drawn elsewhere does not pull.
        FSorted = FResiduals;
        const auto middle = FSorted.begin() + std::ptrdiff_t(FSorted.size() / 2);
        std::nth_element(FSorted.begin(), middle, FSorted.end());
        // Another life stage's drawing is the same drawing larger: its size,
        // not an offset of its outline, makes up the difference.
        const double offset = FLimits.Resize ? 0.0 : std::clamp(double(*middle), -MaxOffset, MaxOffset);
        double outline = 0;
        for (float r : FResiduals)
            outline += std::min(std::abs(r - offset), TArtFit::OutlineMiss);
        outline /= double(FResiduals.size());

        // Colours where both drawings are well inside: the outline already
        // tells the shapes apart.
        double colour = 0;
        int inside = 0;
        for (const TSpriteArt::TPixel& p : from.Inside) {
            const double dx = p.X - fit.From.X, dy = p.Y - fit.From.Y;
            const double x = fit.To.X + a * dx + b * dy, y = fit.To.Y + c * dx + d * dy;
            if (FTo.OutlineDistance(x, y) <= -InsideDepth) {
                colour += ColourMiss(p, FTo.Sample(x, y));
                ++inside;
            }
        }
        for (const TSpriteArt::TPixel& p : to.Inside) {
            const double dx = p.X - fit.To.X, dy = p.Y - fit.To.Y;
            const double x = fit.From.X + ia * dx + ib * dy, y = fit.From.Y + ic * dx + id * dy;
            if (FFrom.OutlineDistance(x, y) <= -InsideDepth) {
                colour += ColourMiss(p, FFrom.Sample(x, y));
                ++inside;
            }
        }
        if (inside)
            colour /= inside;
        return {outline + ColourWeight * colour + OffsetCost * std::abs(offset), offset};
    }

    // Improves p by a compass search: each value a step up and down, the steps
    // halved when none helps.
    TParams Refine(TParams p, const TPoints& from, const TPoints& to, double firstStep, double lastStep) const
    {
        double best = Score(p, from, to).Mismatch;
        const double turnLow = FLimits.Turn - FLimits.TurnRange, turnHigh = FLimits.Turn + FLimits.TurnRange;
        const double stretchLow = 1 / FLimits.MaxStretch, stretchHigh = FLimits.MaxStretch;
        for (double step = firstStep; step >= lastStep; step /= 2) {
            for (int round = 0; round < 12; ++round) {
                bool better = false;
                for (int value = 0; value < 5; ++value) {
                    if ((value == 1 && stretchLow == stretchHigh) || (value == 2 && !FLimits.Resize))
                        continue;
                    for (double sign : {1.0, -1.0}) {
                        TParams q = p;
                        switch (value) {
                        case 0: q.Turn = std::clamp(q.Turn + sign * step * 3, turnLow, turnHigh); break;
                        case 1:
                            q.Stretch = std::clamp(q.Stretch * (1 + sign * step * 0.04), stretchLow, stretchHigh);
                            break;
                        case 2: q.Scale = std::clamp(q.Scale * (1 + sign * step * 0.04), 0.2, 5.0); break;
                        case 3: q.ShiftX += sign * step; break;
                        case 4: q.ShiftY += sign * step; break;
                        }
                        const double m = Score(q, from, to).Mismatch;
                        if (m < best) {
                            best = m;
                            p = q;
                            better = true;
                        }
                    }
                }
                if (!better)
                    break;
            }
        }
        return p;
    }

  private:
    static double ColourMiss(const TSpriteArt::TPixel& p, const TSpriteArt::TSample& s)
    {
        if (s.A < 0.25f)
            return 1;
        const TSpriteArt::TSample& q = p.Soft;
        const float colour =
            std::abs(q.R / q.A - s.R / s.A) + std::abs(q.G / q.A - s.G / s.A) + std::abs(q.B / q.A - s.B / s.A);
        return std::min(1.0f, colour / 3);
    }

    const TSpriteArt& FFrom;
    const TSpriteArt& FTo;
    const TFitLimits& FLimits;
    mutable std::vector<float> FResiduals, FSorted;
};

struct TCandidate {
    TParams Params;
    double Mismatch = TArtFit::OutlineMiss;
};

bool SameReading(const TParams& a, const TParams& b, double turns)
{
    return a.Mirror == b.Mirror && TurnDistance(a.Turn, b.Turn) < turns;
}

TArtFit Finished(const TSearch& search, const TParams& p, const TPoints& from, const TPoints& to)
{
    TArtFit fit = search.Fit(p);
    const TScore score = search.Score(p, from, to);
    fit.Mismatch = score.Mismatch;
    fit.Offset = score.Offset;
    // A drawing much longer than the one it is carried from shows what that
    // one did not (a limb seen end on, drawn anew from the side): the points
    // carried into the part it adds are a guess.
    const double longer = search.Limits().DoubtLonger ? std::max(0.0, std::log(p.Stretch / LongerStretch)) : 0.0;
    fit.Confidence = FitConfidence(score.Mismatch + StretchDoubt * longer);
    return fit;
}

} // namespace

void TArtFit::Matrix(double& a, double& b, double& c, double& d) const
{
    // Mirror, then stretch along the axis, then scale and turn.
    const double m = Mirror ? -1 : 1;
    const double k = Stretch - 1;
    // The stretch: I + k u u^T; after the mirror a point's X is negated.
    const double s00 = (1 + k * Axis.X * Axis.X) * m, s01 = k * Axis.X * Axis.Y;
    const double s10 = k * Axis.Y * Axis.X * m, s11 = 1 + k * Axis.Y * Axis.Y;
    const double cs = std::cos(Turn * Degree) * Scale, sn = std::sin(Turn * Degree) * Scale;
    a = cs * s00 - sn * s10;
    b = cs * s01 - sn * s11;
    c = sn * s00 + cs * s10;
    d = sn * s01 + cs * s11;
}

TArtPoint TArtFit::Carry(TArtPoint p) const
{
    double a, b, c, d;
    Matrix(a, b, c, d);
    const double dx = p.X - From.X, dy = p.Y - From.Y;
    return {To.X + a * dx + b * dy, To.Y + c * dx + d * dy};
}

double TurnDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

double FitConfidence(double mismatch)
{
    return std::clamp(1 - 1.5 * (mismatch - GoodMismatch), 0.0, 1.0);
}

std::vector<TArtFit> FitArtReadings(const TSpriteArt& from, const TSpriteArt& to, const TFitLimits& limits)
{
    if (from.DrawnCount() == 0 || to.DrawnCount() == 0)
        return {};
    TSearch search(from, to, limits);
    const TPoints fromCoarse = PointsOf(from, CoarseOutline, CoarseInside);
    const TPoints toCoarse = PointsOf(to, CoarseOutline, CoarseInside);

    // Another life stage's drawing differs in area.
    double scale = 1;
    if (limits.Resize)
        scale = std::sqrt(double(to.DrawnCount()) / from.DrawnCount());
    std::vector<bool> mirrors;
    if (limits.Mirror != TMirrorRule::Always)
        mirrors.push_back(false);
    if (limits.Mirror != TMirrorRule::Never)
        mirrors.push_back(true);
    std::vector<double> stretches;
    for (double s : CoarseStretches)
        if (s >= 1 / limits.MaxStretch - 1e-9 && s <= limits.MaxStretch + 1e-9)
            stretches.push_back(s);

    std::vector<TCandidate> coarse;
    const int steps = std::max(1, int(std::ceil(limits.TurnRange / CoarseStep)));
    for (bool mirror : mirrors)
        for (int i = -steps; i <= steps; ++i)
            for (double stretch : stretches) {
                TParams p;
                p.Mirror = mirror;
                p.Turn = limits.Turn + std::clamp(i * CoarseStep, -limits.TurnRange, limits.TurnRange);
                p.Stretch = stretch;
                p.Scale = scale;
                coarse.push_back({p, search.Score(p, fromCoarse, toCoarse).Mismatch});
            }
    std::sort(coarse.begin(), coarse.end(),
              [](const TCandidate& a, const TCandidate& b) { return a.Mismatch < b.Mismatch; });
    std::vector<TCandidate> starts;
    for (const TCandidate& c : coarse) {
        if (starts.size() == (limits.Rough ? 2 : Starts))
            break;
        if (std::none_of(starts.begin(), starts.end(),
                         [&](const TCandidate& s) { return SameReading(s.Params, c.Params, OtherStart); }))
            starts.push_back(c);
    }

    const TPoints fromFine = PointsOf(from, FineOutline, FineInside);
    const TPoints toFine = PointsOf(to, FineOutline, FineInside);
    std::vector<TCandidate> refined;
    for (const TCandidate& s : starts) {
        TParams p = search.Refine(s.Params, fromCoarse, toCoarse, 1.0, 0.25);
        if (!limits.Rough)
            p = search.Refine(p, fromFine, toFine, 0.25, 0.02);
        const TCandidate c{p, search.Score(p, fromFine, toFine).Mismatch};
        auto same = std::find_if(refined.begin(), refined.end(), [&](const TCandidate& r) {
            return SameReading(r.Params, c.Params, SameTurn) &&
                   std::abs(r.Params.Stretch - c.Params.Stretch) < SameStretch;
        });
        if (same == refined.end())
            refined.push_back(c);
        else if (c.Mismatch < same->Mismatch)
            *same = c;
    }
    std::sort(refined.begin(), refined.end(),
              [](const TCandidate& a, const TCandidate& b) { return a.Mismatch < b.Mismatch; });
    std::vector<TArtFit> readings;
    for (const TCandidate& c : refined)
        readings.push_back(Finished(search, c.Params, fromFine, toFine));
    return readings;
}

TArtFit FitArt(const TSpriteArt& from, const TSpriteArt& to, const TFitLimits& limits)
{
    const std::vector<TArtFit> readings = FitArtReadings(from, to, limits);
    if (readings.empty()) {
        TArtFit none;
        none.From = none.To = from.Centre();
        return none;
    }
    // Of placements that fit about equally well, the turn nearest the one
    // expected wins.
    const TArtFit* chosen = &readings.front();
    for (const TArtFit& r : readings)
        if (r.Mismatch <= readings.front().Mismatch + EqualMismatch &&
            TurnDistance(r.Turn, limits.Turn) < TurnDistance(chosen->Turn, limits.Turn))
            chosen = &r;
    return *chosen;
}
