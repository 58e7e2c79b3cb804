#include "art/ArtFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double Degree = std::numbers::pi / 180;

// How much a colour difference counts against a pixel landing on background (1).
constexpr float ColourWeight = 1.0f;
// Placements whose mismatch lies this close to the best are taken as equally good.
constexpr double EqualMismatch = 0.03;
// Turns further apart than this are different placements, not one placed better.
constexpr double OtherTurn = 20;
// The coarse search's step of turn, and how many pixels of each drawing it reads.
constexpr double CoarseStep = 5;
constexpr std::size_t CoarsePixels = 350;
constexpr std::size_t RefinePixels = 900;

// The drawn pixels a search reads: every one, or an even spread of about count.
std::vector<TSpriteArt::TPixel> Spread(const std::vector<TSpriteArt::TPixel>& all, std::size_t count)
{
    if (all.size() <= count)
        return all;
    std::vector<TSpriteArt::TPixel> some;
    const double step = double(all.size()) / double(count);
    for (double i = 0; i < double(all.size()); i += step)
        some.push_back(all[std::size_t(i)]);
    return some;
}

// A fit's free values, searched together.
struct TParams {
    double Turn = 0, Stretch = 1, Scale = 1, ShiftX = 0, ShiftY = 0;
};

class TSearch {
  public:
    TSearch(const TSpriteArt& from, const TSpriteArt& to, const TFitLimits& limits)
        : FFrom(from), FTo(to), FLimits(limits)
    {
    }

    TArtFit Fit(bool mirror, const TParams& p) const
    {
        TArtFit fit;
        fit.From = FFrom.Centre();
        fit.Mirror = mirror;
        fit.Axis = FFrom.Axis();
        if (mirror)
            fit.Axis.X = -fit.Axis.X;
        fit.Stretch = p.Stretch;
        fit.Scale = p.Scale;
        fit.Turn = p.Turn;
        fit.To = {FTo.Centre().X + p.ShiftX, FTo.Centre().Y + p.ShiftY};
        return fit;
    }

    // The mean mismatch of both drawings under the fit, over the pixels given.
    double Mismatch(const TArtFit& fit, const std::vector<TSpriteArt::TPixel>& fromPixels,
                    const std::vector<TSpriteArt::TPixel>& toPixels) const
    {
        double a, b, c, d;
        fit.Matrix(a, b, c, d);
        const double det = a * d - b * c;
        if (std::abs(det) < 1e-9)
            return 1;
        double sum = 0;
        for (const TSpriteArt::TPixel& p : fromPixels) {
            const double dx = p.X - fit.From.X, dy = p.Y - fit.From.Y;
            sum += PixelMismatch(p, FTo.Sample(fit.To.X + a * dx + b * dy, fit.To.Y + c * dx + d * dy));
        }
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        for (const TSpriteArt::TPixel& p : toPixels) {
            const double dx = p.X - fit.To.X, dy = p.Y - fit.To.Y;
            sum += PixelMismatch(p, FFrom.Sample(fit.From.X + ia * dx + ib * dy, fit.From.Y + ic * dx + id * dy));
        }
        return sum / double(fromPixels.size() + toPixels.size());
    }

    // The share of both drawings' pixels whose centre lands on a drawn pixel.
    double Confidence(const TArtFit& fit) const
    {
        double a, b, c, d;
        fit.Matrix(a, b, c, d);
        const double det = a * d - b * c;
        if (std::abs(det) < 1e-9)
            return 0;
        int hits = 0;
        for (const TSpriteArt::TPixel& p : FFrom.Pixels()) {
            const double dx = p.X - fit.From.X, dy = p.Y - fit.From.Y;
            hits +=
                FTo.Drawn(int(std::lround(fit.To.X + a * dx + b * dy)), int(std::lround(fit.To.Y + c * dx + d * dy)));
        }
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        for (const TSpriteArt::TPixel& p : FTo.Pixels()) {
            const double dx = p.X - fit.To.X, dy = p.Y - fit.To.Y;
            hits += FFrom.Drawn(int(std::lround(fit.From.X + ia * dx + ib * dy)),
                                int(std::lround(fit.From.Y + ic * dx + id * dy)));
        }
        return double(hits) / double(FFrom.DrawnCount() + FTo.DrawnCount());
    }

    // Improves p by a compass search: each value a step up and down, the steps
    // halved when none helps.
    TParams Refine(bool mirror, TParams p, const std::vector<TSpriteArt::TPixel>& fromPixels,
                   const std::vector<TSpriteArt::TPixel>& toPixels, double firstStep, double lastStep) const
    {
        double best = Mismatch(Fit(mirror, p), fromPixels, toPixels);
        const double turnLow = FLimits.Turn - FLimits.TurnRange, turnHigh = FLimits.Turn + FLimits.TurnRange;
        const double stretchLow = 1 / FLimits.MaxStretch, stretchHigh = FLimits.MaxStretch;
        for (double step = firstStep; step >= lastStep; step /= 2) {
            for (int round = 0; round < 12; ++round) {
                bool better = false;
                for (int value = 0; value < 5; ++value) {
                    if (value == 2 && !FLimits.Resize)
                        continue;
                    for (double sign : {1.0, -1.0}) {
                        TParams q = p;
                        switch (value) {
                        case 0: q.Turn = std::clamp(q.Turn + sign * step * 4, turnLow, turnHigh); break;
                        case 1:
                            q.Stretch = std::clamp(q.Stretch * (1 + sign * step * 0.05), stretchLow, stretchHigh);
                            break;
                        case 2: q.Scale = std::clamp(q.Scale * (1 + sign * step * 0.05), 0.2, 5.0); break;
                        case 3: q.ShiftX += sign * step; break;
                        case 4: q.ShiftY += sign * step; break;
                        }
                        const double m = Mismatch(Fit(mirror, q), fromPixels, toPixels);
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
    static double PixelMismatch(const TSpriteArt::TPixel& p, const TSpriteArt::TSample& s)
    {
        const TSpriteArt::TSample& q = p.Soft;
        const float colour = std::abs(q.R - s.R) + std::abs(q.G - s.G) + std::abs(q.B - s.B);
        return std::abs(q.A - s.A) + ColourWeight * colour / 3;
    }

    const TSpriteArt& FFrom;
    const TSpriteArt& FTo;
    const TFitLimits& FLimits;
};

struct TCandidate {
    bool Mirror = false;
    TParams Params;
    double Mismatch = 1;
};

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

TArtFit FitArt(const TSpriteArt& from, const TSpriteArt& to, const TFitLimits& limits)
{
    TSearch search(from, to, limits);
    if (from.DrawnCount() == 0 || to.DrawnCount() == 0) {
        TArtFit none;
        none.From = none.To = from.Centre();
        return none;
    }
    const std::vector<TSpriteArt::TPixel> fromCoarse = Spread(from.Pixels(), CoarsePixels);
    const std::vector<TSpriteArt::TPixel> toCoarse = Spread(to.Pixels(), CoarsePixels);

    // The first guess of size and stretch: another life stage's drawing differs
    // in area, a foreshortened limb in its spread along the axis.
    TParams start;
    if (limits.Resize)
        start.Scale = std::sqrt(double(to.DrawnCount()) / from.DrawnCount());
    if (from.SpreadAlong() > 0)
        start.Stretch =
            std::clamp(to.SpreadAlong() / (from.SpreadAlong() * start.Scale), 1 / limits.MaxStretch, limits.MaxStretch);

    // Every turn in the range, a few degrees apart, with the centres together.
    std::vector<bool> mirrors;
    if (limits.Mirror != TMirrorRule::Always)
        mirrors.push_back(false);
    if (limits.Mirror != TMirrorRule::Never)
        mirrors.push_back(true);
    std::vector<TCandidate> candidates;
    const int steps = std::max(1, int(std::ceil(limits.TurnRange / CoarseStep)));
    for (bool mirror : mirrors) {
        std::vector<TCandidate> row;
        for (int i = -steps; i <= steps; ++i) {
            TParams p = start;
            p.Turn = limits.Turn + std::clamp(i * CoarseStep, -limits.TurnRange, limits.TurnRange);
            row.push_back({mirror, p, search.Mismatch(search.Fit(mirror, p), fromCoarse, toCoarse)});
        }
        // The turns better than both neighbours are worth refining.
        for (std::size_t i = 0; i < row.size(); ++i) {
            const bool left = i == 0 || row[i].Mismatch <= row[i - 1].Mismatch;
            const bool right = i + 1 == row.size() || row[i].Mismatch < row[i + 1].Mismatch;
            if (left && right)
                candidates.push_back(row[i]);
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const TCandidate& a, const TCandidate& b) { return a.Mismatch < b.Mismatch; });
    if (candidates.size() > 4)
        candidates.resize(4);

    const std::vector<TSpriteArt::TPixel> fromFine = Spread(from.Pixels(), RefinePixels);
    const std::vector<TSpriteArt::TPixel> toFine = Spread(to.Pixels(), RefinePixels);
    for (TCandidate& c : candidates) {
        c.Params = search.Refine(c.Mirror, c.Params, fromCoarse, toCoarse, 1.0, limits.Rough ? 1.0 : 0.25);
        c.Mismatch = search.Mismatch(search.Fit(c.Mirror, c.Params), fromFine, toFine);
    }
    // Of placements that fit about equally well but differ (another mirror, or
    // a turn far from the best's), the turn nearest the one expected wins;
    // within one placement the better fit does.
    TCandidate* best = &*std::min_element(candidates.begin(), candidates.end(),
                                          [](const auto& a, const auto& b) { return a.Mismatch < b.Mismatch; });
    TCandidate* chosen = best;
    for (TCandidate& c : candidates) {
        const bool other = c.Mirror != best->Mirror || TurnDistance(c.Params.Turn, best->Params.Turn) > OtherTurn;
        if (other && c.Mismatch <= best->Mismatch + EqualMismatch &&
            TurnDistance(c.Params.Turn, limits.Turn) < TurnDistance(chosen->Params.Turn, limits.Turn))
            chosen = &c;
    }
    // Only the placement chosen is worth the last fractions of a pixel.
    if (!limits.Rough) {
        chosen->Params = search.Refine(chosen->Mirror, chosen->Params, fromFine, toFine, 0.125, 0.01);
        chosen->Mismatch = search.Mismatch(search.Fit(chosen->Mirror, chosen->Params), fromFine, toFine);
    }
    TArtFit fit = search.Fit(chosen->Mirror, chosen->Params);
    fit.Mismatch = chosen->Mismatch;
    fit.Confidence = search.Confidence(fit);
    return fit;
}
