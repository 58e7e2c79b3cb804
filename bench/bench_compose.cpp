// Compose runs on every redraw of the editor: time it on a part set of real size.

#include "partset/unitAttFiles.h"

#include <benchmark/benchmark.h>

namespace {

// Sprites shaped like drawn parts: an opaque ellipse of shaded colours in a
// black (transparent) frame.
void FillPart(TS16File& file, int count, int w, int h)
{
    file.Clear();
    for (int i = 0; i < count; ++i) {
        auto sprite = std::make_unique<TS16Sprite>();
        sprite->SetWidth(static_cast<std::uint16_t>(w));
        sprite->SetHeight(static_cast<std::uint16_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1;
                const bool inside = dx * dx + dy * dy <= 1;
                const int r = (x * 31) / w, g = (y * 63) / h, b = (i * 7 + x + y) % 32;
                sprite->Pixels[static_cast<std::size_t>(y * w + x)] =
                    inside ? static_cast<std::uint16_t>((r << 11) | (g << 5) | b | 0x0821) : 0;
            }
        file.Sprites.push_back(std::move(sprite));
    }
}

// A creature of about 150 x 170 pixels: a 60 x 40 body, 40 x 60 head and limbs,
// joined where a drawn creature is joined, with small differences between slots.
void LoadPartSet(TAttManager& m)
{
    for (int part = 0; part < PartCount; ++part) {
        const bool body = part == Body;
        FillPart(*m.SpriteFiles[part], SpriteCount(part), body ? 60 : 40, body ? 40 : 60);
    }
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        const int d = slot % 4;
        m.BodyPoints[slot] = {{{52, 8 + d}, {18, 34}, {42, 34}, {14, 12}, {46, 12}, {2, 16 + d}}};
        for (int part = 0; part < PartCount; ++part)
            m.PartPoints[part][slot] = {{{20, 4 + d}, {20 - d, 56}}};
        m.PartPoints[Head][slot] = {{{20, 54}, {30, 30}}};
        m.PartPoints[TailRoot][slot] = {{{38, 30}, {2, 30 - d}}};
        m.PartPoints[TailTip][slot] = {{{38, 30}, {2, 30}}};
    }
}

void BM_Compose(benchmark::State& state)
{
    static const char* const poses[] = {"041000330022333", "141000330022333", "241000330022333", "341000330022333"};
    TAttManager m;
    LoadPartSet(m);
    m.PoseString = poses[state.range(0)];
    m.Emotion = 2;
    m.Awake = true;
    m.DisplayParts.fill(true);
    m.CurrentPart = LeftShin;
    m.Hilite = true;
    m.SpotLite = true;
    for (auto _ : state) {
        m.Compose();
        benchmark::DoNotOptimize(m.Composite->ScanLine(0));
    }
    state.counters["canvas_px"] = m.Composite->Width() * m.Composite->Height();
}
BENCHMARK(BM_Compose)->DenseRange(0, 3)->ArgName("facing")->Unit(benchmark::kMicrosecond);

} // namespace
