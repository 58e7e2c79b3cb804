// The window's redraw on the demo part set, offscreen: PlotWibbet at "600%" with
// Lanczos3 and at "100% (Full Size)", and one arrow-button move through the redraw
// timer. A redraw should fit in one frame (16 ms).
#include "editor/EditorForms.h"
#include "editor/unitEditWindow.h"
#include "platform/qt/Controls.h"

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
        auto* created = new TEditorForms;
        AttEditWindow->InitialLoad->SetEnabled(false);
        AttEditWindow->RedrawTimer->SetEnabled(false);
        AttEditWindow->AttFolder->setText(ATT_DEMO_SET_DIR "att/");
        AttEditWindow->S16Folder->setText(ATT_DEMO_SET_DIR "s16/");
        AttEditWindow->InitialLoadTimer(AttEditWindow->InitialLoad);
        return created;
    }();
    (void)forms;
    return *AttEditWindow;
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
void BM_ArrowMoveThroughRedrawTimer(benchmark::State& state)
{
    TAttEditWindow& w = LoadedWindow();
    SetView(w, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bool right = true;
    for (auto _ : state) {
        w.MovePoint(right ? w.RightButton : w.LeftButton);
        right = !right;
        for (int tick = 0; tick < 5; ++tick)
            w.RedrawTimerTimer(w.RedrawTimer);
    }
}
BENCHMARK(BM_ArrowMoveThroughRedrawTimer)
    ->ArgNames({"zoom", "filter"})
    ->Args({Zoom600, Lanczos3})
    ->Args({Zoom100, Box})
    ->Unit(benchmark::kMillisecond);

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
