#include "art/Suggest.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <queue>

namespace {

// Neighbours in slot order: the four poses of each facing in turn, the same pose
// of the two facings, and the straight poses with the views toward and away
// from the camera.
constexpr std::array<std::array<int, 2>, 14> SlotSteps{
    {{0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {6, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {2, 8}, {6, 8}, {2, 9}, {6, 9}}};

bool IsSide(int slot)
{
    return slot < 8;
}
bool FacesLeft(int slot)
{
    return slot >= 4 && slot < 8;
}

// Limbs are foreshortened by turning toward or away from the camera; the body and
// the head are drawn round and keep their proportions.
double MaxStretch(int part)
{
    return part == Body || part == Head ? 1 : 2;
}

TAttPoint Rounded(TArtPoint p)
{
    return {std::int32_t(std::lround(p.X)), std::int32_t(std::lround(p.Y))};
}

TSlotPoints CarryPoints(const TArtFit& fit, const TSlotPoints& points)
{
    TSlotPoints carried;
    for (const TAttPoint& p : points)
        carried.push_back(Rounded(fit.Carry({double(p.X), double(p.Y)})));
    return carried;
}

// The same drawing at another place: the drawn pixels in row order keep their
// order under a move, so the first pixel of each tells the move.
std::optional<TAttPoint> ArtMoved(const TSpriteArt& before, const TSpriteArt& after)
{
    const auto& a = before.Pixels();
    const auto& b = after.Pixels();
    if (a.empty() || a.size() != b.size())
        return std::nullopt;
    const TAttPoint move{b[0].X - a[0].X, b[0].Y - a[0].Y};
    for (std::size_t i = 0; i < a.size(); ++i)
        if (b[i].X - a[i].X != move.X || b[i].Y - a[i].Y != move.Y || a[i].R != b[i].R || a[i].G != b[i].G ||
            a[i].B != b[i].B)
            return std::nullopt;
    return move;
}

} // namespace

int ArtSpriteIndex(int part, int slot)
{
    return part == Head ? HeadSpriteIndex(slot, true, 0) : slot;
}

TPartArt PartArt(const TS16File& file, int part)
{
    TPartArt art;
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        const int index = ArtSpriteIndex(part, slot);
        if (index < file.Count())
            art[std::size_t(slot)] = TSpriteArt(file.GetSprite(index));
    }
    return art;
}

TSlotPoints SlotPoints(const TBodyPoints& body, const TPartPoints& parts, int part, int slot)
{
    if (part == Body)
        return TSlotPoints(body[std::size_t(slot)].begin(), body[std::size_t(slot)].end());
    const auto& row = parts[std::size_t(part)][std::size_t(slot)];
    return TSlotPoints(row.begin(), row.end());
}

TSlotPoints SlotPoints(const TAttManager& manager, int part, int slot)
{
    return SlotPoints(manager.BodyPoints, manager.PartPoints, part, slot);
}

TFitLimits StepLimits(int from, int to)
{
    TFitLimits limits;
    if (!IsSide(from) || !IsSide(to))
        limits.Mirror = TMirrorRule::Either;
    else if (FacesLeft(from) != FacesLeft(to))
        limits.Mirror = TMirrorRule::Always;
    return limits;
}

std::vector<int> SlotPath(int from, int to)
{
    std::array<int, PoseSlotCount> came;
    came.fill(-1);
    came[std::size_t(from)] = from;
    std::queue<int> open;
    open.push(from);
    while (!open.empty() && came[std::size_t(to)] < 0) {
        const int at = open.front();
        open.pop();
        for (const auto& [a, b] : SlotSteps)
            for (const auto& [here, there] : {std::pair{a, b}, std::pair{b, a}})
                if (here == at && came[std::size_t(there)] < 0) {
                    came[std::size_t(there)] = at;
                    open.push(there);
                }
    }
    std::vector<int> path{to};
    while (path.back() != from)
        path.push_back(came[std::size_t(path.back())]);
    std::reverse(path.begin(), path.end());
    return path;
}

std::optional<int> NearestSlot(int slot, const std::array<bool, PoseSlotCount>& marked)
{
    std::optional<int> nearest;
    std::size_t distance = 0;
    for (int s = 0; s < PoseSlotCount; ++s) {
        if (s == slot || !marked[std::size_t(s)])
            continue;
        const std::size_t d = SlotPath(s, slot).size();
        if (!nearest || d < distance) {
            nearest = s;
            distance = d;
        }
    }
    return nearest;
}

int ConfidencePercent(double confidence)
{
    return int(std::floor(std::clamp(confidence, 0.0, 1.0) * 100 + 1e-9));
}

const char* DoubtReason(TDoubt doubt)
{
    switch (doubt) {
    case TDoubt::None: return "";
    case TDoubt::WeakFit: return "the drawings fit less well";
    case TDoubt::EndsEitherWay: return "its ends could be either way";
    case TDoubt::DrawingsDiffer: return "the drawings differ";
    case TDoubt::SourceOffArt: return "the points it comes from are off their drawing";
    case TDoubt::SourceUnset: return "the slot it comes from has no points";
    }
    return "";
}

TSlotSuggestion SuggestSlot(const TPartArt& art, int part, const TSlotPoints& points, int from, int to)
{
    TSlotSuggestion suggestion{to, from, points, 1.0};
    if (from == to)
        return suggestion;
    const std::vector<int> path = SlotPath(from, to);
    TFitLimits limits = StepLimits(from, to);
    limits.MaxStretch = MaxStretch(part);
    if (path.size() > 2) {
        // The turn step by step, each bounded by its neighbours, bounds the
        // direct fit: a drawing that looks the same turned half round would
        // otherwise be carried the wrong way up.
        double a = 1, b = 0, c = 0, d = 1;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            TFitLimits step = StepLimits(path[i], path[i + 1]);
            step.Rough = true;
            step.MaxStretch = MaxStretch(part);
            const TArtFit fit = FitArt(art[std::size_t(path[i])], art[std::size_t(path[i + 1])], step);
            const double r = fit.Turn * std::numbers::pi / 180, m = fit.Mirror ? -1 : 1;
            // This step's turn after its mirror, then what came before.
            const double sa = std::cos(r) * m, sb = -std::sin(r), sc = std::sin(r) * m, sd = std::cos(r);
            const double na = sa * a + sb * c, nb = sa * b + sb * d, nc = sc * a + sd * c, nd = sc * b + sd * d;
            a = na, b = nb, c = nc, d = nd;
        }
        const bool mirror = a * d - b * c < 0;
        // Without its mirror (negating the first column) the rest is a turn.
        limits.Mirror = mirror ? TMirrorRule::Always : TMirrorRule::Never;
        limits.Turn = std::atan2(mirror ? -c : c, mirror ? -a : a) * 180 / std::numbers::pi;
        limits.TurnRange = 45;
    }
    const TArtFit fit = FitArt(art[std::size_t(from)], art[std::size_t(to)], limits);
    suggestion.Points = CarryPoints(fit, points);
    suggestion.Confidence = fit.Confidence;
    if (fit.Confidence < LowConfidence)
        suggestion.Doubt = TDoubt::WeakFit;
    if (part == Body && IsSide(from) && IsSide(to) && FacesLeft(from) != FacesLeft(to)) {
        std::swap(suggestion.Points[LeftLegLink], suggestion.Points[RightLegLink]);
        std::swap(suggestion.Points[LeftArmLink], suggestion.Points[RightArmLink]);
    }
    return suggestion;
}

TPartSuggestion SuggestOtherSlots(const TPartArt& art, int part, const TSlotPoints& points, int from)
{
    TPartSuggestion suggestion;
    suggestion.FromSlot = from;
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        if (slot == from)
            continue;
        suggestion.Slots.push_back(SuggestSlot(art, part, points, from, slot));
        if (suggestion.Slots.back().Doubtful())
            suggestion.Doubtful.push_back(slot);
    }
    return suggestion;
}

TSlotSuggestion CarryToSprite(const TSpriteArt& before, const TSpriteArt& after, int part, const TSlotPoints& points,
                              int slot)
{
    TSlotSuggestion suggestion{slot, slot, points, 1.0};
    if (const std::optional<TAttPoint> move = ArtMoved(before, after)) {
        for (TAttPoint& p : suggestion.Points)
            p = {p.X + move->X, p.Y + move->Y};
        return suggestion;
    }
    TFitLimits limits;
    limits.TurnRange = 30;
    limits.Resize = true;
    limits.MaxStretch = std::min(1.5, MaxStretch(part));
    const TArtFit fit = FitArt(before, after, limits);
    suggestion.Points = CarryPoints(fit, points);
    suggestion.Confidence = fit.Confidence;
    if (fit.Confidence < LowConfidence)
        suggestion.Doubt = TDoubt::WeakFit;
    return suggestion;
}

std::optional<TAttPoint> DrawingMoved(const TS16Sprite& before, const TS16Sprite& after)
{
    return ArtMoved(TSpriteArt(before), TSpriteArt(after));
}

std::optional<std::array<TAttPoint, PoseSlotCount>> PartDrawingsMoved(const TS16File& before, const TS16File& after,
                                                                      int part)
{
    const int count = SpriteCount(part);
    if (before.Count() < count || after.Count() < count)
        return std::nullopt;
    std::array<std::optional<TAttPoint>, PoseSlotCount> moves;
    for (int index = 0; index < count; ++index) {
        const std::optional<TAttPoint> move = DrawingMoved(before.GetSprite(index), after.GetSprite(index));
        if (!move)
            return std::nullopt;
        auto& slotMove = moves[std::size_t(index % PoseSlotCount)];
        if (slotMove && !(*slotMove == *move))
            return std::nullopt;
        slotMove = move;
    }
    std::array<TAttPoint, PoseSlotCount> result;
    bool any = false;
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        result[std::size_t(slot)] = *moves[std::size_t(slot)];
        any = any || result[std::size_t(slot)].X != 0 || result[std::size_t(slot)].Y != 0;
    }
    if (!any)
        return std::nullopt;
    return result;
}

TPartSlotPoints PartSlotPoints(const TBodyPoints& body, const TPartPoints& parts, int part)
{
    TPartSlotPoints points;
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        points[std::size_t(slot)] = SlotPoints(body, parts, part, slot);
    return points;
}

void PutPartSlotPoints(TBodyPoints& body, TPartPoints& parts, int part, const TPartSlotPoints& points)
{
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        const TSlotPoints& given = points[std::size_t(slot)];
        if (part == Body)
            std::copy_n(given.begin(), std::min(given.size(), std::size_t(BodyPointCount)),
                        body[std::size_t(slot)].begin());
        else
            std::copy_n(given.begin(), std::min(given.size(), std::size_t(2)),
                        parts[std::size_t(part)][std::size_t(slot)].begin());
    }
}

std::optional<TCarriedPoints> CarryPartPoints(const TPartSlotPoints& points, const TS16File& before,
                                              const TS16File& after, int part)
{
    TCarriedPoints carried;
    bool differs = false;
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        const int index = ArtSpriteIndex(part, slot);
        if (index >= before.Count() || index >= after.Count())
            return std::nullopt;
        const TSlotPoints& given = points[std::size_t(slot)];
        const TSlotSuggestion s =
            CarryToSprite(TSpriteArt(before.GetSprite(index)), TSpriteArt(after.GetSprite(index)), part, given, slot);
        differs = differs || s.Points != given;
        if (s.Confidence < carried.WeakestConfidence) {
            carried.WeakestConfidence = s.Confidence;
            carried.WeakestSlot = slot;
        }
        carried.Points[std::size_t(slot)] = s.Points;
    }
    if (!differs)
        return std::nullopt;
    return carried;
}
