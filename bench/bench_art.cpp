// The suggestion of points must follow a key press: one slot's fit at the
// largest demo sprite, a whole part's nine slots and a whole set, and the
// window's S and F keys as the edit session works them out.
#include "art/Suggest.h"
#include "editing/Suggestions.h"
#include "tools/DemoCreature.h"
#include "view/SlotSheet.h"

#include <benchmark/benchmark.h>

namespace {

// The largest life stage of the demo (species 0, male, stage 6, variant 'a').
const TDemoPartSet& Set()
{
    static const TDemoPartSet set = DrawDemoPartSet(0, 6, 'a');
    return set;
}

TPartArt ArtOf(int part)
{
    TPartArt art;
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        art[std::size_t(slot)] = TSpriteArt(Set().Sprites[std::size_t(part)][std::size_t(ArtSpriteIndex(part, slot))]);
    return art;
}

// The part whose drawing has the most pixels.
int LargestPart()
{
    int largest = 0, pixels = 0;
    for (int part = 0; part < PartCount; ++part) {
        const int n = TSpriteArt(Set().Sprites[std::size_t(part)][std::size_t(ArtSpriteIndex(part, 0))]).DrawnCount();
        if (n > pixels) {
            largest = part;
            pixels = n;
        }
    }
    return largest;
}

TSlotPoints PointsOf(int part, int slot)
{
    return SlotPoints(Set().BodyPoints, Set().PartPoints, part, slot);
}

// From slot 0 to a neighbour (one fit) and to slot 7 (the longest way through
// slot order: four rough fits step by step, then the fit itself).
void BM_SuggestOneSlot(benchmark::State& state)
{
    const int part = LargestPart(), to = int(state.range(0));
    const TPartArt art = ArtOf(part);
    for (auto _ : state)
        benchmark::DoNotOptimize(SuggestSlot(art, part, PointsOf(part, 0), 0, to));
    const TSpriteArt& sprite = art[0];
    state.SetLabel(std::string(PartNames[std::size_t(part)]) + ", " + std::to_string(sprite.Width()) + " x " +
                   std::to_string(sprite.Height()) + ", " + std::to_string(sprite.DrawnCount()) + " drawn pixels");
}
BENCHMARK(BM_SuggestOneSlot)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_SuggestWholePart(benchmark::State& state)
{
    const int part = LargestPart();
    for (auto _ : state) {
        const TPartArt art = ArtOf(part);
        benchmark::DoNotOptimize(SuggestOtherSlots(art, part, PointsOf(part, 0), 0));
    }
    state.SetLabel(PartNames[std::size_t(part)]);
}
BENCHMARK(BM_SuggestWholePart)->Unit(benchmark::kMillisecond);

void BM_SuggestWholeSet(benchmark::State& state)
{
    for (auto _ : state)
        for (int part = 0; part < PartCount; ++part) {
            const TPartArt art = ArtOf(part);
            benchmark::DoNotOptimize(SuggestOtherSlots(art, part, PointsOf(part, 0), 0));
        }
}
BENCHMARK(BM_SuggestWholeSet)->Unit(benchmark::kMillisecond);

// The set's sprites and points in a manager, as a load leaves them.
void LoadSet(TAttManager& manager)
{
    for (int p = 0; p < PartCount; ++p)
        for (const TS16Sprite& sprite : Set().Sprites[std::size_t(p)])
            manager.SpriteFiles[std::size_t(p)]->Sprites.push_back(std::make_unique<TS16Sprite>(sprite));
    manager.BodyPoints = Set().BodyPoints;
    manager.PartPoints = Set().PartPoints;
}

// The slot sheet's words on points off their drawings: ten slots of a part, as
// the window works them out at each draw of the sheet (a played frame
// included), with the body (six joints) and a thigh under edit.
void BM_SheetArtWarnings(benchmark::State& state)
{
    const int part = int(state.range(0));
    TAttManager manager;
    LoadSet(manager);
    for (auto _ : state)
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            benchmark::DoNotOptimize(SheetArtWarning(manager, part, slot));
    state.SetLabel(PartNames[std::size_t(part)]);
}
BENCHMARK(BM_SheetArtWarnings)->Arg(Body)->Arg(LeftThigh)->Unit(benchmark::kMillisecond);

// The same words as the window keeps them between draws where no point
// changed: a played frame, a redraw for another zoom.
void BM_SheetArtWarningsKept(benchmark::State& state)
{
    TAttManager manager;
    LoadSet(manager);
    TSheetArtWarnings kept;
    for (auto _ : state)
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            benchmark::DoNotOptimize(kept.Of(manager, Body, slot));
}
BENCHMARK(BM_SheetArtWarningsKept)->Unit(benchmark::kMicrosecond);

// The window's keys on a thigh, whose joints read the two drawings beside it
// (the body's, the largest, and the shin's): S suggests slot 1 or 7 from slot
// 0, the nearest placed; F plans the fill of every other slot from slot 0.
void EditThigh(TEditSession& session, int slot)
{
    LoadSet(session.Manager);
    session.History.Reset(session.Manager.BodyPoints, session.Manager.PartPoints);
    session.Manager.PartPoints[LeftThigh][0][RootLink].X += 1;
    session.Manager.CurrentPart = LeftThigh;
    session.Manager.PartPose[LeftThigh] = std::uint8_t(slot);
}

void BM_SuggestKey(benchmark::State& state)
{
    TEditSession session;
    EditThigh(session, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SuggestCurrentSlot(session));
}
BENCHMARK(BM_SuggestKey)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_FillKey(benchmark::State& state)
{
    TEditSession session;
    EditThigh(session, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanFill(session));
}
BENCHMARK(BM_FillKey)->Unit(benchmark::kMillisecond);

} // namespace
