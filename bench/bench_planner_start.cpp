// The planner's start: constructing the main window (design and catalogue)
// and its one-shot start-up step, which reads the settings, the image lists
// and the icons.
#include <benchmark/benchmark.h>

#include "BenchPlanner.h"
#include "plan/Globals.h"
#include "planner/TfrmMain.h"

namespace {

// new TfrmMain: every control, the menu, the five catalogue routines.
void BM_ConstructMainWindow(benchmark::State& state)
{
    StartApplication();
    for (auto _ : state) {
        frmMain = new TfrmMain(nullptr);
        benchmark::DoNotOptimize(frmMain);
        state.PauseTiming();
        delete frmMain;
        frmMain = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConstructMainWindow)->Unit(benchmark::kMillisecond);

// The constructor plus the start-up step (no command-line argument).
void BM_ConstructAndStartUp(benchmark::State& state)
{
    StartApplication();
    for (auto _ : state) {
        frmMain = new TfrmMain(nullptr);
        frmMain->tmStartupTimer(frmMain->tmStartup);
        benchmark::DoNotOptimize(frmMain);
        state.PauseTiming();
        delete frmMain;
        frmMain = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConstructAndStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
