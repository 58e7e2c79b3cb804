// Playing a sequence: one frame of the demo set's ready walk composed and
// zoomed to "600%" with Lanczos3, alone and with the onion skins of the frames
// before and after drawn under it. At 30 frames per second a frame has 33 ms;
// the window's own drawing of the picture is in bench_editor's BM_PlayFrame.
#include "partset/PoseSequence.h"
#include "view/Animation.h"
#include "view/CreaturePicture.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Zoom600 = 600;
constexpr int Lanczos3 = 5;

struct TPlayer {
    TPlayer()
    {
        Manager.AttFolder = ATT_DEMO_SET_DIR "att/";
        Manager.S16Folder = ATT_DEMO_SET_DIR "s16/";
        Manager.SpeciesSex = 4;
        Manager.LifeStage = 3;
        Manager.Variant = 'j';
        Manager.LoadAttachments();
        Manager.LoadSprites();
        Manager.DisplayParts.fill(true);
        Manager.Awake = true;
        Manager.Emotion = 0;
        Walk = TPoseSequence::Load(ATT_DEMO_SET_DIR "sequences/walk-right.poses");
    }

    // Frame index composed and zoomed into frame, as the window shows it.
    void Draw(std::size_t index, TAnimationFrame& frame)
    {
        Manager.PoseString = Walk.Frames[index % Walk.Frames.size()].Text();
        Manager.Compose();
        Creature.Draw(*Manager.Composite, Zoom600, FilterTable[Lanczos3], frame.Picture);
        frame.Anchor = CreatureAnchor(Manager, Zoom600);
    }

    TAttManager Manager;
    TPoseSequence Walk;
    TCreaturePicture Creature;
};

void BM_PlayFrame600Lanczos3(benchmark::State& state)
{
    TPlayer player;
    TAnimationFrame frame;
    std::size_t index = 0;
    for (auto _ : state)
        player.Draw(index++, frame);
    state.counters["width"] = frame.Picture.Width();
    state.counters["height"] = frame.Picture.Height();
}
BENCHMARK(BM_PlayFrame600Lanczos3)->Unit(benchmark::kMillisecond);

// The frame and its skins: a player keeps the frames it has drawn, so each
// step draws one new frame (the next one's skin) and lays the three together.
void BM_PlayFrameWithOnionSkins(benchmark::State& state)
{
    TPlayer player;
    const std::size_t count = player.Walk.Frames.size();
    std::vector<TAnimationFrame> frames(count);
    for (std::size_t i = 0; i < count; ++i)
        player.Draw(i, frames[i]);
    TBitmap picture;
    std::size_t index = 0;
    for (auto _ : state) {
        ++index;
        player.Draw(index + 1, frames[(index + 1) % count]);
        DrawOnionSkins(frames[index % count], &frames[(index + count - 1) % count], &frames[(index + 1) % count],
                       picture);
    }
    state.counters["width"] = picture.Width();
    state.counters["height"] = picture.Height();
}
BENCHMARK(BM_PlayFrameWithOnionSkins)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
