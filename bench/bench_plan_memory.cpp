// Resident memory over 2,000 openings of the largest sample plan (every
// field built and running) in the shown main window on a real X display.
// Each opening replaces every field picture of the window, so anything a
// destroyed picture leaves behind (an entry of Qt's accessibility cache,
// say) adds up here. Goal: growth under 1 MB.
//
// It runs as the program does, on Qt's xcb platform, and skips itself on
// any other. Without a desktop session, under Xvfb:
//
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/bench_plan_memory
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>

#include "BenchPlanner.h"
#include "files/ColonyFile.h"
#include "plan/Globals.h"
#include "planner/Graphic.h"

namespace {

// What the event loop does between two commands of the player: window
// system events, and the deletions that were left for it (the menu bar's
// old actions, for one). processEvents alone does not run those outside
// of a running loop.
void ReturnToEventLoop()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

constexpr int kOpenings = 2000;
constexpr int kWarmUp = 100;

void BM_MemoryOverTwoThousandOpenings(benchmark::State& state)
{
    StartApplication();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs Qt's xcb platform on an X display (see the comment at the top)");
        for (auto _ : state) {
        }
        return;
    }
    const FilePath& file = LargestPlanFile();
    frmMain->tmStartup->SetEnabled(false);
    graphic.LoadImageLists();
    graphic.LoadIcons();
    // Shown as in the program: the pictures are real X child windows.
    frmMain->Show();

    const auto open = [&] {
        LoadColony(file);
        ReturnToEventLoop();
    };
    // Warm-up: caches, allocator pools and the first pictures settle.
    for (int i = 0; i < kWarmUp; ++i) open();

    long growth = 0;
    const auto components = static_cast<double>(frmMain->Components().size());
    for (auto _ : state) {
        const long before = ResidentBytes();
        for (int i = 0; i < kOpenings; ++i) open();
        growth = ResidentBytes() - before;
    }
    state.counters["rss_growth_kB"] = static_cast<double>(growth) / 1024.0;
    state.counters["components_added"] = static_cast<double>(frmMain->Components().size()) - components;
    state.counters["buildings"] = BuiltFields();
    if (growth >= 1024L * 1024L) {
        // An error hides the counters, so the message carries the figure.
        static char message[128];
        std::snprintf(message, sizeof message, "resident memory grew by %ld kB (1 MB or more) over %d openings",
                      growth / 1024, kOpenings);
        state.SkipWithError(message);
    }
}
BENCHMARK(BM_MemoryOverTwoThousandOpenings)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
