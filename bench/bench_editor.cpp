// The window's redraw on the demo part set, offscreen: PlotWibbet at "600%" with
// Lanczos3 and at "100% (Full Size)", and one arrow-button move through the redraw
// timer; the maximised workbench's redraw and drag step; with the slot sheet
// shown, a slot choice, a point move and one frame of the ready walk played. A
// redraw should fit in one frame (16 ms).
#include "editor/EditorForms.h"
#include "editor/ProblemsPanel.h"
#include "editor/unitEditWindow.h"
#include "partset/PoseSequence.h"
#include "qtplatform/Controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <benchmark/benchmark.h>

namespace {

constexpr int Zoom100 = 1, Zoom600 = 5;
constexpr int Box = 0, Lanczos3 = 5;

// The window with the demo set's default combination loaded, as after the first tick.
TAttEditWindow& LoadedWindow()
{
    static TEditorForms* forms = [] {
        TDialogResponder responder;
        responder.Message = [](const TMessageRequest& request) -> TModalResult {
            throw Exception("Unexpected message: " + request.Text);
        };
        SetDialogResponder(responder);
        // Kept for the whole run, like the editor's own windows.
        auto* created = new TEditorForms;
        TAttEditWindow& w = created->Main();
        w.InitialLoad->SetEnabled(false);
        w.RedrawTimer->SetEnabled(false);
        w.AttFolder->setText(ATT_DEMO_SET_DIR "att/");
        w.S16Folder->setText(ATT_DEMO_SET_DIR "s16/");
        w.InitialLoadTimer(w.InitialLoad);
        return created;
    }();
    return forms->Main();
}

void SetView(TAttEditWindow& w, int zoom, int method)
{
    w.Zoom->SetItemIndex(zoom);
    w.ResizeMethod->SetItemIndex(method);
}

void BM_PlotWibbet(benchmark::State& state)
{
    TAttEditWindow& w = LoadedWindow();
    SetView(w, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        w.PlotWibbet(&w);
    state.counters["width"] = w.PoseThumb->Picture().Width();
    state.counters["height"] = w.PoseThumb->Picture().Height();
}
BENCHMARK(BM_PlotWibbet)
    ->ArgNames({"zoom", "filter"})
    ->Args({Zoom600, Lanczos3})
    ->Args({Zoom100, Box})
    ->Args({Zoom100, Lanczos3})
    ->Unit(benchmark::kMillisecond);

// A click on an arrow button, then the five ticks of the 10 ms timer, the last of
// which redraws. Left and right alternate so the creature stays as it is.
void MoveThroughRedrawTimer(TAttEditWindow& w, bool& right)
{
    w.MovePoint(right ? w.RightButton : w.LeftButton);
    right = !right;
    for (int tick = 0; tick < 5; ++tick)
        w.RedrawTimerTimer(w.RedrawTimer);
}

void BM_ArrowMoveThroughRedrawTimer(benchmark::State& state)
{
    TAttEditWindow& w = LoadedWindow();
    SetView(w, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bool right = true;
    for (auto _ : state)
        MoveThroughRedrawTimer(w, right);
}
BENCHMARK(BM_ArrowMoveThroughRedrawTimer)
    ->ArgNames({"zoom", "filter"})
    ->Args({Zoom600, Lanczos3})
    ->Args({Zoom100, Box})
    ->Unit(benchmark::kMillisecond);

// With the Problems list shown: an arrow move of the body's head link, then the
// list's own look after the redraw (the body and the parts hung on it checked
// again, the list filled); and the whole move through the redraw timer with it.
void BM_ProblemsListFollowsAnArrowMove(benchmark::State& state)
{
    TAttEditWindow& w = LoadedWindow();
    SetView(w, Zoom100, Box);
    w.Problems->show();
    bool right = true;
    for (auto _ : state) {
        w.MovePoint(right ? w.RightButton : w.LeftButton);
        right = !right;
        w.Problems->Follow();
    }
    state.counters["parts"] = w.Problems->PartsChecked();
    w.Problems->hide();
}
BENCHMARK(BM_ProblemsListFollowsAnArrowMove)->Unit(benchmark::kMillisecond);

void BM_ArrowMoveWithProblemsShown(benchmark::State& state)
{
    TAttEditWindow& w = LoadedWindow();
    SetView(w, Zoom100, Box);
    w.Problems->show();
    bool right = true;
    for (auto _ : state)
        MoveThroughRedrawTimer(w, right);
    state.counters["parts"] = w.Problems->PartsChecked();
    w.Problems->hide();
}
BENCHMARK(BM_ArrowMoveWithProblemsShown)->Unit(benchmark::kMillisecond);

// The workbench at its largest: a 1920 x 1080 window, the creature at "600%"
// with Lanczos3 and the part under edit at 16 times its size. Memory: every
// picture stays within the scaled-picture budget.
TAttEditWindow& Workbench()
{
    TAttEditWindow& w = LoadedWindow();
    w.resize(1920, 1080);
    SetView(w, Zoom600, Lanczos3);
    while (w.PartMagnification < 16)
        w.StepPartMagnification(1, 0, 0);
    return w;
}

void CountPictures(benchmark::State& state, const TAttEditWindow& w)
{
    const double budget = static_cast<double>(MaxScaledPixels) * 3;
    state.counters["creature_of_budget"] =
        w.PoseThumb->Picture().Height() * double(w.PoseThumb->Picture().Stride()) / budget;
    state.counters["part_of_budget"] =
        w.PartImage->Picture().Height() * double(w.PartImage->Picture().Stride()) / budget;
}

void BM_WorkbenchRedraw(benchmark::State& state)
{
    TAttEditWindow& w = Workbench();
    for (auto _ : state)
        w.PlotWibbet(&w);
    CountPictures(state, w);
}
BENCHMARK(BM_WorkbenchRedraw)->Unit(benchmark::kMillisecond);

// One step of a drag: the mouse moves to the next sprite pixel and the deferred
// redraw draws both pictures.
void BM_WorkbenchDragStep(benchmark::State& state)
{
    TAttEditWindow& w = Workbench();
    const TAttManager& m = *w.AttManager;
    const TAttPoint root = m.PartPoints[m.CurrentPart][m.PartPose[m.CurrentPart]][RootLink];
    const int mag = w.PartMagnification;
    w.PartImageMouseDown(&w, Qt::LeftButton, {}, root.X * mag, root.Y * mag);
    int step = 0;
    for (auto _ : state) {
        ++step;
        w.PartImageMouseMove(&w, Qt::LeftButton, (root.X + step % 2 + 1) * mag, root.Y * mag);
        for (int tick = 0; tick < 5; ++tick)
            w.RedrawTimerTimer(w.RedrawTimer);
    }
    w.PartImageMouseUp(&w, Qt::LeftButton, 0, 0);
    CountPictures(state, w);
}
BENCHMARK(BM_WorkbenchDragStep)->Unit(benchmark::kMillisecond);

// The slot workbench in the same window, the slot sheet on show beside the
// part: choosing the next slot of the part under edit (pose, creature, part
// picture and sheet drawn again; no cell composes), and one arrow-button move
// through the redraw timer (the moved slot's cell composes again).
TAttEditWindow& SheetWorkbench()
{
    TAttEditWindow& w = Workbench();
    // Shown, so that the layout for 1920 x 1080 takes place (a hidden window's
    // resize waits for its show) and the sheet gets its box.
    w.show();
    QApplication::processEvents();
    if (!w.SheetShown())
        w.ToggleSheet();
    w.PlotWibbet(&w);
    return w;
}

void CountSheet(benchmark::State& state, const TAttEditWindow& w)
{
    state.counters["sheet_width"] = w.SheetImage->Picture().Width();
    state.counters["sheet_height"] = w.SheetImage->Picture().Height();
    state.counters["sheet_percent"] = w.SheetPercent;
    state.counters["cells_composed"] = w.SheetCellsComposed;
}

void BM_SheetSlotChoice(benchmark::State& state)
{
    TAttEditWindow& w = SheetWorkbench();
    int slot = w.Session->CurrentSlot();
    for (auto _ : state) {
        slot = (slot + 1) % PoseSlotCount;
        w.ChooseSlot(slot);
    }
    CountSheet(state, w);
}
BENCHMARK(BM_SheetSlotChoice)->Unit(benchmark::kMillisecond);

void BM_SheetPointMove(benchmark::State& state)
{
    TAttEditWindow& w = SheetWorkbench();
    w.ActsOn->SetItemIndex(2); // the next link of the part under edit
    bool right = true;
    for (auto _ : state)
        MoveThroughRedrawTimer(w, right);
    CountSheet(state, w);
}
BENCHMARK(BM_SheetPointMove)->Unit(benchmark::kMillisecond);

// One frame of the demo set's ready walk played in that window, the sheet shown:
// the pose lists take the frame's digits as a player sets them and PlotWibbet
// composes, zooms and draws every picture once.
void BM_PlayFrame(benchmark::State& state)
{
    TAttEditWindow& w = SheetWorkbench();
    const TPoseSequence walk = TPoseSequence::Load(ATT_DEMO_SET_DIR "sequences/walk-right.poses");
    w.Direction->SetItemIndex(walk.Frames[0].Facing());
    std::size_t frame = 0;
    for (auto _ : state) {
        const TPose& pose = walk.Frames[frame++ % walk.Frames.size()];
        for (int part = 0; part < PartCount; ++part)
            w.PoseLists[static_cast<std::size_t>(part)]->SetItemIndex(pose.Digit(part) - '0');
        w.PlotWibbet(&w);
    }
    CountSheet(state, w);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond);

// The same frame with onion skins on, shown as the motion panel shows it: two
// more poses composed, zoomed and laid under it (the part's slots around its
// own here, as many pictures as a sequence's frames around the one shown).
void BM_PlayFrameWithOnionSkins(benchmark::State& state)
{
    TAttEditWindow& w = SheetWorkbench();
    const TPoseSequence walk = TPoseSequence::Load(ATT_DEMO_SET_DIR "sequences/walk-right.poses");
    if (!w.OnionSkins)
        w.ToggleOnionSkins();
    std::size_t frame = 0;
    for (auto _ : state)
        w.ShowPose(walk.Frames[frame++ % walk.Frames.size()]);
    w.ToggleOnionSkins();
    CountSheet(state, w);
}
BENCHMARK(BM_PlayFrameWithOnionSkins)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
