#include "art/Suggest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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
    auto round = [](double v) {
        return std::int32_t(std::clamp(std::round(v), double(std::numeric_limits<std::int32_t>::min()),
                                       double(std::numeric_limits<std::int32_t>::max())));
    };
    return {round(p.X), round(p.Y)};
}

// A point moved, saturated at the ends of the range a file can hold: the sum of
// two coordinates read from files may not fit in 32 bits.
std::int32_t Saturated(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}
TAttPoint Moved(TAttPoint p, TAttPoint move)
{
    return {Saturated(std::int64_t(p.X) + move.X), Saturated(std::int64_t(p.Y) + move.Y)};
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

namespace {

// How the drawings read one slot: the fit taken and the points it carries,
// unrounded.
struct TReading {
    TArtFit Fit;
    std::vector<TArtPoint> Points;
};

std::vector<TArtPoint> Carried(const TArtFit& fit, const TSlotPoints& points)
{
    std::vector<TArtPoint> carried;
    for (const TAttPoint& p : points)
        carried.push_back(fit.Carry({double(p.X), double(p.Y)}));
    return carried;
}

// The way a part's points lie: root to next link, for the body its head link to
// its tail link. Nothing when they coincide.
std::optional<TArtPoint> Direction(const std::vector<TArtPoint>& points)
{
    if (points.size() < 2)
        return std::nullopt;
    const TArtPoint& a = points.front();
    const TArtPoint& b = points.back();
    const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
    if (length < 1)
        return std::nullopt;
    return TArtPoint{dx / length, dy / length};
}

double Dot(TArtPoint a, TArtPoint b)
{
    return a.X * b.X + a.Y * b.Y;
}

// How far apart two readings put the points: the largest distance of one point.
double Apart(const std::vector<TArtPoint>& a, const std::vector<TArtPoint>& b)
{
    double apart = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        apart = std::max(apart, std::hypot(a[i].X - b[i].X, a[i].Y - b[i].Y));
    return apart;
}

// Two readings this far apart place the points differently.
constexpr double OtherPlace = 1.5;
// Readings whose mismatch differ by less than this fit almost alike.
constexpr double AlikeMismatch = 0.12;
// The pose order tells a reading from its ends exchanged only while the turn
// it allows lies this far (cosine) inside a quarter turn.
constexpr double ClearTurn = 0.26; // about 75 degrees
// Source points further than this from their drawing are not where the drawing is.
constexpr double SourceOffDistance = 3;

// Whether a reading turns the limb less than a quarter turn from the slot
// before: in the slot before's own terms, mirrored where the facing changes;
// toward or away from the camera either way, since the view may show it from
// either side.
bool WithinQuarterTurn(TArtPoint direction, TArtPoint before, int beforeSlot, int slot, double margin = 0)
{
    const TArtPoint mirrored{-before.X, before.Y};
    if (!IsSide(beforeSlot) || !IsSide(slot))
        return std::max(Dot(direction, before), Dot(direction, mirrored)) > margin;
    return Dot(direction, FacesLeft(beforeSlot) != FacesLeft(slot) ? mirrored : before) > margin;
}

// The reading of slot to from the points of slot from, given the way the limb
// lay in the slot before it in slot order. The readings the drawings allow are
// weighed: the best one within a quarter turn of the slot before is taken, and
// the slot is doubtful where another reading fits almost as well and places the
// points elsewhere, or where the drawings prefer a reading the pose order does not.
TReading ReadSlot(const TPartArt& art, int part, const TSlotPoints& points, int from, int to,
                  const std::vector<TArtPoint>& before, int beforeSlot, TSlotSuggestion& suggestion,
                  std::vector<TArtPoint>& ways)
{
    TFitLimits limits = StepLimits(from, to);
    limits.TurnRange = 180;
    limits.MaxStretch = MaxStretch(part);
    const std::vector<TArtFit> fits = FitArtReadings(art[std::size_t(from)], art[std::size_t(to)], limits);
    if (fits.empty()) {
        suggestion.Confidence = 0;
        suggestion.Doubt = TDoubt::WeakFit;
        return {TArtFit{}, Carried(TArtFit{}, points)};
    }
    std::vector<TReading> readings;
    for (const TArtFit& fit : fits)
        readings.push_back({fit, Carried(fit, points)});
    auto allowed = [&](const TReading& r, double margin) {
        const std::optional<TArtPoint> d = Direction(r.Points);
        return before.empty() || !d || std::any_of(before.begin(), before.end(), [&](TArtPoint b) {
                   return WithinQuarterTurn(*d, b, beforeSlot, to, margin);
               });
    };
    const TReading* chosen = nullptr;
    for (const TReading& r : readings)
        if (!chosen && allowed(r, 0))
            chosen = &r;
    TDoubt doubt = TDoubt::None;
    if (!chosen) {
        chosen = &readings.front();
        doubt = TDoubt::DrawingsDiffer;
    }
    double confidence = chosen->Fit.Confidence;
    const std::optional<TArtPoint> chosenDirection = Direction(chosen->Points);
    // The ways the limb may lie here, for the slots after it: the reading
    // taken, and any other the slot could not rule out.
    ways.clear();
    if (chosenDirection)
        ways.push_back(*chosenDirection);
    for (const TReading& r : readings) {
        if (&r == chosen || Apart(r.Points, chosen->Points) < OtherPlace)
            continue;
        const double gap = r.Fit.Mismatch - chosen->Fit.Mismatch;
        // Told apart by the pose order only when the other reading lies clearly
        // beyond a quarter turn; by the drawing only when it fits clearly worse.
        const bool poseDecides = !allowed(r, -ClearTurn) && allowed(*chosen, ClearTurn);
        if (gap >= AlikeMismatch || (poseDecides && gap > -AlikeMismatch))
            continue;
        const std::optional<TArtPoint> d = Direction(r.Points);
        const bool exchanged = d && chosenDirection && Dot(*d, *chosenDirection) < 0;
        if (doubt == TDoubt::None)
            doubt = exchanged ? TDoubt::EndsEitherWay : TDoubt::DrawingsDiffer;
        if (d)
            ways.push_back(*d);
        // The nearer the other reading's fit, the less the drawing tells.
        confidence = std::min(confidence, LowConfidence * (0.6 + 0.3 * std::max(0.0, gap) / AlikeMismatch));
    }
    if (doubt == TDoubt::None && confidence < LowConfidence)
        doubt = TDoubt::WeakFit;
    if (doubt != TDoubt::None)
        confidence = std::min(confidence, std::nextafter(LowConfidence, 0.0));
    suggestion.Confidence = confidence;
    suggestion.Doubt = doubt;
    return *chosen;
}

// What is wrong with the points carried from, if anything.
TDoubt SourceDoubt(const TSpriteArt& art, const TSlotPoints& points)
{
    if (std::all_of(points.begin(), points.end(), [](const TAttPoint& p) { return p.X == 0 && p.Y == 0; }))
        return TDoubt::SourceUnset;
    if (art.DrawnCount() > 0)
        for (const TAttPoint& p : points)
            if (art.DistanceToDrawing(p.X, p.Y) > SourceOffDistance)
                return TDoubt::SourceOffArt;
    return TDoubt::None;
}

void MarkSource(TSlotSuggestion& suggestion, TDoubt source)
{
    if (source == TDoubt::None)
        return;
    suggestion.Doubt = source;
    suggestion.Confidence = 0;
}

void SwapBodySides(int part, int from, int to, TSlotPoints& points)
{
    if (part == Body && IsSide(from) && IsSide(to) && FacesLeft(from) != FacesLeft(to)) {
        std::swap(points[LeftLegLink], points[RightLegLink]);
        std::swap(points[LeftArmLink], points[RightArmLink]);
    }
}

// Every slot on the way from slot from to the slots wanted, each read within a
// quarter turn of the one before it in slot order.
std::array<std::optional<TSlotSuggestion>, PoseSlotCount>
ReadSlots(const TPartArt& art, int part, const TSlotPoints& points, int from, const std::vector<int>& wanted)
{
    std::array<std::optional<TSlotSuggestion>, PoseSlotCount> read;
    // The ways each slot read may lie: one where the reading is sure.
    std::array<std::vector<TArtPoint>, PoseSlotCount> ways;
    std::vector<TArtPoint> source;
    for (const TAttPoint& p : points)
        source.push_back({double(p.X), double(p.Y)});
    if (const std::optional<TArtPoint> d = Direction(source))
        ways[std::size_t(from)].push_back(*d);
    const TDoubt sourceDoubt = SourceDoubt(art[std::size_t(from)], points);
    std::array<bool, PoseSlotCount> done{};
    done[std::size_t(from)] = true;
    for (int to : wanted) {
        const std::vector<int> path = SlotPath(from, to);
        for (std::size_t i = 1; i < path.size(); ++i) {
            const int slot = path[i], beforeSlot = path[i - 1];
            if (done[std::size_t(slot)])
                continue;
            done[std::size_t(slot)] = true;
            TSlotSuggestion suggestion{slot, from, points, 1.0};
            const TReading reading = ReadSlot(art, part, points, from, slot, ways[std::size_t(beforeSlot)], beforeSlot,
                                              suggestion, ways[std::size_t(slot)]);
            suggestion.Points.clear();
            for (const TArtPoint& p : reading.Points)
                suggestion.Points.push_back(Rounded(p));
            SwapBodySides(part, from, slot, suggestion.Points);
            MarkSource(suggestion, sourceDoubt);
            read[std::size_t(slot)] = suggestion;
        }
    }
    return read;
}

} // namespace

TSlotSuggestion SuggestSlot(const TPartArt& art, int part, const TSlotPoints& points, int from, int to)
{
    if (from == to)
        return TSlotSuggestion{to, from, points, 1.0};
    return *ReadSlots(art, part, points, from, {to})[std::size_t(to)];
}

TPartSuggestion SuggestOtherSlots(const TPartArt& art, int part, const TSlotPoints& points, int from)
{
    TPartSuggestion suggestion;
    suggestion.FromSlot = from;
    std::vector<int> others;
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        if (slot != from)
            others.push_back(slot);
    const auto read = ReadSlots(art, part, points, from, others);
    for (int slot : others) {
        suggestion.Slots.push_back(*read[std::size_t(slot)]);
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
            p = Moved(p, *move);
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
    MarkSource(suggestion, SourceDoubt(before, points));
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
