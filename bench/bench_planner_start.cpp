// The planner's start: constructing the main window (design and catalogue)
// and its one-shot start-up step, which reads the settings, the image lists
// and the icons.
#include <benchmark/benchmark.h>

#include "plan/Globals.h"
#include "planner/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

namespace {

void StartApplication()
{
    static bool started = [] {
        InitializeForTests();  // offscreen unless QT_QPA_PLATFORM names another; boxes scripted
        const AnsiString exe = AnsiString(ORVALIS_BIN_DIR) + "/planner";
        SetCommandLine(std::vector<AnsiString>{exe});
        SetExeName(exe);
        return true;
    }();
    (void)started;
}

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
