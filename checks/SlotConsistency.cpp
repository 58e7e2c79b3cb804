#include "checks/SlotConsistency.h"

#include "partset/LimbLengths.h"

#include <algorithm>
#include <cmath>

namespace {

// A link further than this from where a cheap look at the drawings puts it
// sends its slot to the fits; closer, the fits would not find it elsewhere.
constexpr double ScreenTolerance = 1.0;

using TNeighbours = std::array<std::vector<int>, PoseSlotCount>;

const TNeighbours& Neighbours()
{
    static const TNeighbours neighbours = [] {
        TNeighbours table;
        for (int s = 0; s < PoseSlotCount; ++s)
            for (int n = 0; n < PoseSlotCount; ++n)
                if (n != s && SlotPath(s, n).size() == 2)
                    table[std::size_t(s)].push_back(n);
        return table;
    }();
    return neighbours;
}

bool Unset(const std::array<TAttPoint, 2>& links)
{
    return links[RootLink] == TAttPoint{} && links[NextLink] == TAttPoint{};
}

double Distance(TAttPoint a, TAttPoint b)
{
    return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y);
}
double Distance(TArtPoint a, TAttPoint b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// A slot's drawing seen from along its limb: its centre, its axis pointed from
// the root link toward the next link, and its spread along the axis. A limb
// turned, mirrored or foreshortened keeps its links at the same place in it.
struct TFrame {
    TArtPoint Centre, Axis;
    double Spread = 0;

    TFrame(const TSpriteArt& drawing, const std::array<TAttPoint, 2>& links)
        : Centre(drawing.Centre()), Axis(drawing.Axis()), Spread(std::max(drawing.SpreadAlong(), 1e-6))
    {
        const double along = (double(links[NextLink].X) - links[RootLink].X) * Axis.X +
                             (double(links[NextLink].Y) - links[RootLink].Y) * Axis.Y;
        if (along < 0)
            Axis = {-Axis.X, -Axis.Y};
    }
    // Along in spreads, across in pixels.
    TArtPoint Local(TAttPoint p) const
    {
        const double dx = p.X - Centre.X, dy = p.Y - Centre.Y;
        return {(dx * Axis.X + dy * Axis.Y) / Spread, dy * Axis.X - dx * Axis.Y};
    }
    TArtPoint Place(TArtPoint local, double across) const
    {
        const double along = local.X * Spread;
        return {Centre.X + along * Axis.X - across * Axis.Y, Centre.Y + along * Axis.Y + across * Axis.X};
    }
};

// Whether the links of slot from, placed by the frames into slot to, land
// within ScreenTolerance of slot to's own links (either mirror when the step
// may take either).
bool FramesAgree(const TPartArt& art, const TPartSlots& points, int from, int to)
{
    const TFrame a(art[std::size_t(from)], points[std::size_t(from)]);
    const TFrame b(art[std::size_t(to)], points[std::size_t(to)]);
    const TMirrorRule mirror = StepLimits(from, to).Mirror;
    for (const double sign : {1.0, -1.0}) {
        if ((sign > 0 && mirror == TMirrorRule::Always) || (sign < 0 && mirror == TMirrorRule::Never))
            continue;
        bool agree = true;
        for (int link : {RootLink, NextLink}) {
            const TArtPoint local = a.Local(points[std::size_t(from)][std::size_t(link)]);
            agree = agree && Distance(b.Place(local, sign * local.Y), points[std::size_t(to)][std::size_t(link)]) <=
                                 ScreenTolerance;
        }
        if (agree)
            return true;
    }
    return false;
}

// What one neighbour's fit says of a slot's two links.
struct TNeighbourView {
    int Slot = 0;
    std::array<TAttPoint, 2> Links;
    TDoubt Doubt = TDoubt::None;
};

} // namespace

bool ChecksAcrossSlots(int part)
{
    return LimbCounterpart(part).has_value();
}

std::vector<TSlotDisagreement> SlotDisagreements(const TPartArt& art, int part, const TPartSlots& points)
{
    std::vector<TSlotDisagreement> found;
    auto usable = [&](int slot) {
        return art[std::size_t(slot)].DrawnCount() > 0 && !Unset(points[std::size_t(slot)]);
    };
    // Links at one place draw no limb whose turn a fit could follow: they tell
    // nothing of the slots around.
    auto vouches = [&](int slot) {
        return usable(slot) && !(points[std::size_t(slot)][RootLink] == points[std::size_t(slot)][NextLink]);
    };
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        if (!usable(slot))
            continue;
        std::vector<int> around;
        int framesDisagree = 0;
        for (int n : Neighbours()[std::size_t(slot)])
            if (vouches(n)) {
                around.push_back(n);
                framesDisagree += !FramesAgree(art, points, n, slot);
            }
        // The fits are worth their time only where the frames find a slot at
        // odds with most of its neighbours.
        if (framesDisagree < 2 || 2 * framesDisagree < int(around.size()))
            continue;

        const auto& own = points[std::size_t(slot)];
        std::vector<TNeighbourView> views;
        for (int n : around) {
            const auto& from = points[std::size_t(n)];
            const TSlotSuggestion s = SuggestSlot(art, part, TSlotPoints(from.begin(), from.end()), n, slot);
            TNeighbourView view{n, {s.Points[RootLink], s.Points[NextLink]}, s.Doubt};
            // A limb drawn alike at both ends may be read either way up; the
            // reading nearer the slot's own points is the one that tells.
            const std::array<TAttPoint, 2> exchanged{view.Links[NextLink], view.Links[RootLink]};
            if (Distance(exchanged[0], own[0]) + Distance(exchanged[1], own[1]) <
                Distance(view.Links[0], own[0]) + Distance(view.Links[1], own[1]))
                view.Links = exchanged;
            views.push_back(view);
        }
        for (int link : {RootLink, NextLink}) {
            const TAttPoint point = own[std::size_t(link)];
            std::vector<const TNeighbourView*> against, sound;
            int agree = 0;
            for (const TNeighbourView& v : views) {
                if (Distance(v.Links[std::size_t(link)], point) <= SlotTolerance) {
                    ++agree;
                    continue;
                }
                against.push_back(&v);
                // Both readings of the ends were weighed above, so a fit in
                // doubt only about its ends still tells.
                if (v.Doubt == TDoubt::None || v.Doubt == TDoubt::EndsEitherWay)
                    sound.push_back(&v);
            }
            if (int(against.size()) < 2 || int(against.size()) <= agree)
                continue;
            auto meanOf = [&](const std::vector<const TNeighbourView*>& views) {
                double x = 0, y = 0;
                for (const TNeighbourView* v : views) {
                    x += v->Links[std::size_t(link)].X;
                    y += v->Links[std::size_t(link)].Y;
                }
                return TArtPoint{x / double(views.size()), y / double(views.size())};
            };
            auto together = [&](const std::vector<const TNeighbourView*>& views) {
                const TArtPoint mean = meanOf(views);
                return std::all_of(views.begin(), views.end(), [&](const TNeighbourView* v) {
                    return Distance(mean, v->Links[std::size_t(link)]) <= SlotTolerance;
                });
            };
            // Sound fits outvoting the others, and agreeing among themselves,
            // make it a mistake; otherwise the drawings leave it open.
            const bool mistake = int(sound.size()) >= 2 && int(sound.size()) > agree && together(sound);
            const std::vector<const TNeighbourView*>& told = mistake ? sound : against;
            TSlotDisagreement d;
            d.Part = part;
            d.Slot = slot;
            d.Link = link;
            d.Point = point;
            const TArtPoint mean = meanOf(told);
            d.Predicted = {std::int32_t(std::lround(mean.X)), std::int32_t(std::lround(mean.Y))};
            for (const TNeighbourView* v : told) {
                d.Neighbours.push_back(v->Slot);
                d.Predictions.push_back(v->Links[std::size_t(link)]);
            }
            if (!mistake) {
                const auto doubtful = std::find_if(against.begin(), against.end(), [](const TNeighbourView* v) {
                    return v->Doubt != TDoubt::None && v->Doubt != TDoubt::EndsEitherWay;
                });
                // Sound fits that disagree among themselves: the drawings are
                // not one limb turned.
                d.Doubt = doubtful != against.end() ? (*doubtful)->Doubt : TDoubt::DrawingsDiffer;
                d.Together = together(against);
            }
            found.push_back(d);
        }
    }
    return found;
}

std::string Describe(const TSlotDisagreement& d)
{
    std::string slots;
    for (std::size_t i = 0; i < d.Neighbours.size(); ++i) {
        if (i > 0)
            slots += i + 1 == d.Neighbours.size() ? " and " : ", ";
        slots += std::to_string(d.Neighbours[i]);
    }
    auto pointText = [](TAttPoint p) {
        std::string text(1, '(');
        text += std::to_string(p.X) + ", " + std::to_string(p.Y) + ")";
        return text;
    };
    std::string where;
    if (d.Together)
        where = pointText(d.Predicted);
    else
        for (std::size_t i = 0; i < d.Predictions.size(); ++i)
            where += (i == 0 ? "" : i + 1 == d.Predictions.size() ? " and " : ", ") + pointText(d.Predictions[i]);
    std::string text = std::string(PartNames[std::size_t(d.Part)]) + " " + LinkName(d.Part, d.Link) + " " +
                       pointText(d.Point) + " in slot " + std::to_string(d.Slot) + "; slots " + slots + " put it at " +
                       where;
    if (d.Doubt != TDoubt::None)
        text += ", but the drawings leave it in doubt: " + std::string(DoubtReason(d.Doubt));
    return text;
}

void SlotsAtOdds(const TLoadedCombination& set, const TPartScope& scope, std::vector<TProblem>& problems)
{
    for (int part = 0; part < PartCount; ++part) {
        const TLoadedPart& loaded = set.Parts[std::size_t(part)];
        if (!ChecksAcrossSlots(part) || !scope[std::size_t(part)] || !loaded.HavePoints || !loaded.Art)
            continue;
        for (const TSlotDisagreement& d : SlotDisagreements(*loaded.Art, part, set.PartPoints[std::size_t(part)])) {
            const bool doubt = d.Doubt != TDoubt::None;
            problems.push_back({loaded.AttFile, d.Slot + 1, doubt ? TSeverity::Note : TSeverity::Warning,
                                doubt ? "slot-in-doubt" : "slot-disagrees", Describe(d), part, d.Slot});
        }
    }
}
