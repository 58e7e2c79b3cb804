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
    // False for slots 8 and 9 as well, so callers check IsSide before comparing facings.
    return slot >= 4 && slot < 8;
}

// Limbs are foreshortened by turning toward or away from the camera; the body and
// the head are drawn round and keep their proportions.
double MaxStretch(int part)
{
    // A limit of 1 pins the fit's stretch to exactly 1.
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
    // One point out for each point in, in the same order, so link numbers still hold.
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
    // Sprite sizes are not compared: the same drawing inside a larger sprite still counts as
    // moved. One differing colour or offset ends the match.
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
        // A slot the file has no sprite for keeps an empty drawing, which FitArt answers with
        // confidence 0.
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
    limits.DoubtLonger = !IsSide(from) || !IsSide(to);
    if (!IsSide(from) || !IsSide(to))
        limits.Mirror = TMirrorRule::Either;
    else if (FacesLeft(from) != FacesLeft(to))
        limits.Mirror = TMirrorRule::Always;
    return limits;
}

std::vector<int> SlotPath(int from, int to)
{
    // A breadth-first search, so the path has the fewest steps. Each entry holds the slot it was
    // reached from, -1 meaning not reached; the start points to itself.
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
    // Walks back from the goal, then reverses: 0 to 8 gives 0, 1, 2, 8. This needs SlotSteps to
    // connect all slots, because an unreached one would leave -1 to be used as an index.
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
        // Strictly less, so a tie goes to the lower slot: for slot 8 with 2 and 6 marked, 2 is
        // chosen.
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

std::string FitInEverySlot(double weakest)
{
    const int percent = ConfidencePercent(weakest);
    // Appended piece by piece: GCC 12's -Wrestrict misreads "literal" +
    // std::string once inlined.
    std::string text = "fit ";
    text += std::to_string(percent);
    text += percent == 100 ? " % in every slot" : " % or better in every slot";
    return text;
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

// Readings further apart than this at the joints (in shares of a drawing
// lying on its neighbour's) are told apart by them.
constexpr double JointMargin = 0.2;
constexpr double JointUnknown = 1e9;

// How a part meets its neighbours in the composed creature: the share of its
// drawing that lies on its parent's, its root on the parent's link, and the
// share of its child's drawing that lies on it, the child's root on its next
// link. A reading that meets them as the source slot does is the likelier.
class TJointReader {
  public:
    TJointReader(const TPartArt& art, const TPartJoints& joints, const TSlotPoints& points, int from)
        : FArt(art), FJoints(joints), FFrom(from)
    {
        if (points.size() == 2)
            FSource = Shares(Exact(points), from);
    }
    // How unlike the source slot's a reading meets the joints; JointUnknown
    // when nothing tells.
    double Unlike(const std::vector<TArtPoint>& points, int slot) const
    {
        if (points.size() != 2)
            return JointUnknown;
        const std::array<std::optional<double>, 2> here = Shares(points, slot);
        double unlike = 0;
        bool any = false;
        // Seen from the side and toward or away from the camera, a limb lies
        // on its parent differently (a tail seen from the front lies on the
        // body): there only the child tells.
        for (std::size_t i = IsSide(slot) == IsSide(FFrom) ? 0 : 1; i < 2; ++i)
            if (FSource[i] && here[i]) {
                unlike += std::abs(*FSource[i] - *here[i]);
                any = true;
            }
        return any ? unlike : JointUnknown;
    }

  private:
    static std::vector<TArtPoint> Exact(const TSlotPoints& points)
    {
        std::vector<TArtPoint> exact;
        for (const TAttPoint& p : points)
            exact.push_back({double(p.X), double(p.Y)});
        return exact;
    }
    // The share of drawing a's pixels that land on drawing b, a's point at
    // b's point.
    static double OnOther(const TSpriteArt& a, TArtPoint at, const TSpriteArt& b, TAttPoint to)
    {
        const std::int64_t dx = std::int64_t(to.X) - std::llround(at.X), dy = std::int64_t(to.Y) - std::llround(at.Y);
        if (std::abs(dx) > 1 << 20 || std::abs(dy) > 1 << 20 || a.DrawnCount() == 0)
            return 0;
        int on = 0;
        for (const TSpriteArt::TPixel& p : a.Pixels())
            on += b.Drawn(int(p.X + dx), int(p.Y + dy));
        return double(on) / a.DrawnCount();
    }
    std::array<std::optional<double>, 2> Shares(const std::vector<TArtPoint>& points, int slot) const
    {
        const TSpriteArt& own = FArt[std::size_t(slot)];
        const TJointArt& j = FJoints[std::size_t(slot)];
        std::array<std::optional<double>, 2> shares;
        if (j.Parent && j.Parent->DrawnCount() > 0 && own.DrawnCount() > 0)
            shares[0] = OnOther(own, points[RootLink], *j.Parent, j.ParentLink);
        if (j.Child && j.Child->DrawnCount() > 0 && own.DrawnCount() > 0)
            shares[1] =
                OnOther(*j.Child, {double(j.ChildRoot.X), double(j.ChildRoot.Y)}, own, Rounded(points[NextLink]));
        return shares;
    }

    const TPartArt& FArt;
    const TPartJoints& FJoints;
    int FFrom;
    std::array<std::optional<double>, 2> FSource;
};

// The reading of slot to from the points of slot from, given the way the limb
// lay in the slot before it in slot order. The readings the drawings allow are
// weighed: the best one within a quarter turn of the slot before is taken, and
// the slot is doubtful where another reading fits almost as well and places the
// points elsewhere, or where the drawings prefer a reading the pose order does not.
TReading ReadSlot(const TPartArt& art, int part, const TSlotPoints& points, int from, int to,
                  const std::vector<TArtPoint>& before, int beforeSlot, const TJointReader* joints,
                  TSlotSuggestion& suggestion, std::vector<TArtPoint>& ways)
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
    // The readings the drawings and the pose order leave beside the one taken:
    // they place the points elsewhere and fit almost as well, and are not
    // clearly beyond a quarter turn (or the drawing prefers them).
    auto rivals = [&](const TReading* taken) {
        std::vector<const TReading*> found;
        for (const TReading& r : readings) {
            if (&r == taken || Apart(r.Points, taken->Points) < OtherPlace)
                continue;
            const double gap = r.Fit.Mismatch - taken->Fit.Mismatch;
            const bool poseDecides = !allowed(r, -ClearTurn) && allowed(*taken, ClearTurn);
            if (gap < AlikeMismatch && !(poseDecides && gap > -AlikeMismatch))
                found.push_back(&r);
        }
        return found;
    };
    std::vector<const TReading*> others = rivals(chosen);
    // Where the neighbours' drawings at the joints tell the readings apart
    // clearly, they decide.
    if (!others.empty() && joints) {
        std::vector<const TReading*> all = others;
        all.push_back(chosen);
        std::vector<double> unlike;
        for (const TReading* r : all)
            unlike.push_back(joints->Unlike(r->Points, to));
        const auto best = std::size_t(std::min_element(unlike.begin(), unlike.end()) - unlike.begin());
        bool clear = unlike[best] < JointUnknown;
        for (std::size_t i = 0; i < all.size(); ++i)
            clear = clear && (i == best || unlike[i] > unlike[best] + JointMargin);
        if (clear) {
            chosen = all[best];
            others.clear();
        }
    }
    double confidence = chosen->Fit.Confidence;
    const std::optional<TArtPoint> chosenDirection = Direction(chosen->Points);
    // The ways the limb may lie here, for the slots after it: the reading
    // taken, and any other the slot could not rule out.
    ways.clear();
    if (chosenDirection)
        ways.push_back(*chosenDirection);
    for (const TReading* r : others) {
        const double gap = r->Fit.Mismatch - chosen->Fit.Mismatch;
        const std::optional<TArtPoint> d = Direction(r->Points);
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
std::array<std::optional<TSlotSuggestion>, PoseSlotCount> ReadSlots(const TPartArt& art, int part,
                                                                    const TSlotPoints& points, int from,
                                                                    const std::vector<int>& wanted,
                                                                    const TPartJoints* joints)
{
    std::optional<TJointReader> reader;
    if (joints)
        reader.emplace(art, *joints, points, from);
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
                                              reader ? &*reader : nullptr, suggestion, ways[std::size_t(slot)]);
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

namespace {

TSlotSuggestion SuggestSlotWith(const TPartArt& art, int part, const TSlotPoints& points, int from, int to,
                                const TPartJoints* joints)
{
    if (from == to)
        return TSlotSuggestion{to, from, points, 1.0};
    return *ReadSlots(art, part, points, from, {to}, joints)[std::size_t(to)];
}

TPartSuggestion SuggestOtherSlotsWith(const TPartArt& art, int part, const TSlotPoints& points, int from,
                                      const TPartJoints* joints)
{
    TPartSuggestion suggestion;
    suggestion.FromSlot = from;
    std::vector<int> others;
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        if (slot != from)
            others.push_back(slot);
    const auto read = ReadSlots(art, part, points, from, others, joints);
    for (int slot : others) {
        suggestion.Slots.push_back(*read[std::size_t(slot)]);
        if (suggestion.Slots.back().Doubtful())
            suggestion.Doubtful.push_back(slot);
    }
    return suggestion;
}

} // namespace

TSlotSuggestion SuggestSlot(const TPartArt& art, int part, const TSlotPoints& points, int from, int to)
{
    return SuggestSlotWith(art, part, points, from, to, nullptr);
}

TSlotSuggestion SuggestSlot(const TPartArt& art, int part, const TSlotPoints& points, int from, int to,
                            const TPartJoints& joints)
{
    return SuggestSlotWith(art, part, points, from, to, &joints);
}

TPartSuggestion SuggestOtherSlots(const TPartArt& art, int part, const TSlotPoints& points, int from)
{
    return SuggestOtherSlotsWith(art, part, points, from, nullptr);
}

TPartSuggestion SuggestOtherSlots(const TPartArt& art, int part, const TSlotPoints& points, int from,
                                  const TPartJoints& joints)
{
    return SuggestOtherSlotsWith(art, part, points, from, &joints);
}

std::array<int, 2> JointParts(int part)
{
    if (part == Body || part == Head)
        return {NoPart, NoPart};
    return {PartParent[std::size_t(part)], PartChild[std::size_t(part)]};
}

TPartJoints PartJoints(const std::array<const TPartArt*, PartCount>& art, const TBodyPoints& body,
                       const TPartPoints& parts, int part)
{
    TPartJoints joints;
    const auto [parent, child] = JointParts(part);
    if (parent == NoPart)
        return joints;
    const auto placed = [](const TSlotPoints& p) {
        return std::any_of(p.begin(), p.end(), [](const TAttPoint& q) { return q.X != 0 || q.Y != 0; });
    };
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        TJointArt& j = joints[std::size_t(slot)];
        // A part on the body sits on the body's link of its limb, any other on
        // its parent's next link.
        const TSlotPoints parentPoints = SlotPoints(body, parts, parent, slot);
        if (art[std::size_t(parent)] && placed(parentPoints)) {
            j.Parent = &(*art[std::size_t(parent)])[std::size_t(slot)];
            j.ParentLink =
                parentPoints[parent == Body ? std::size_t(LimbBodyLink[std::size_t(part)]) : std::size_t(NextLink)];
        }
        if (child != NoPart && art[std::size_t(child)]) {
            const TSlotPoints childPoints = SlotPoints(body, parts, child, slot);
            if (placed(childPoints)) {
                j.Child = &(*art[std::size_t(child)])[std::size_t(slot)];
                j.ChildRoot = childPoints[RootLink];
            }
        }
    }
    return joints;
}

TNeighbourJoints::TNeighbourJoints(const TAttManager& manager, int part)
{
    std::array<const TPartArt*, PartCount> art{};
    const std::array<int, 2> neighbours = JointParts(part);
    for (std::size_t i = 0; i < neighbours.size(); ++i) {
        const int p = neighbours[i];
        if (p == NoPart || !manager.SpriteFiles[std::size_t(p)])
            continue;
        FArt[i] = std::make_unique<const TPartArt>(PartArt(*manager.SpriteFiles[std::size_t(p)], p));
        art[std::size_t(p)] = FArt[i].get();
    }
    FJoints = PartJoints(art, manager.BodyPoints, manager.PartPoints, part);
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
        // Sprites that are PoseSlotCount apart share a slot, and so one set of points; they must
        // all have moved alike or there is no single answer.
        auto& slotMove = moves[std::size_t(index % PoseSlotCount)];
        if (slotMove && !(*slotMove == *move))
            return std::nullopt;
        slotMove = move;
    }
    std::array<TAttPoint, PoseSlotCount> result;
    bool any = false;
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        // Relies on SpriteCount being at least PoseSlotCount, so that each slot has received a
        // move.
        result[std::size_t(slot)] = *moves[std::size_t(slot)];
        any = any || result[std::size_t(slot)].X != 0 || result[std::size_t(slot)].Y != 0;
    }
    // No move at all also gives nullopt, so a result means at least one slot's points need
    // shifting.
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
