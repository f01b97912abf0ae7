// The field display: a new plan of the largest sample planet (every field
// drawn from the image lists), one field redraw (empty and built), and the
// process's resident memory over many redraws, which must stay flat since
// replaced pictures are released at once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "BenchPlanner.h"
#include "catalogue/Info.h"
#include "plan/Globals.h"
#include "planner/Graphic.h"
#include "planner/TfrmMain.h"

namespace {

// One main window for all benchmarks, with its image lists and icons.
void StartWindow()
{
    static bool started = [] {
        StartMainWindow();
        frmMain->tmStartup->SetEnabled(false);
        graphic.LoadImageLists();
        graphic.LoadIcons();
        return true;
    }();
    (void)started;
}

// A surface field of the plan and a building allowed on its type.
struct BuiltField {
    int column = -1, row = -1, building = -1;
};
BuiltField FindBuildableField()
{
    for (int c = 0; c < static_cast<int>(actPlan.fields.surface.size()); ++c)
        for (int r = 0; r < static_cast<int>(actPlan.fields.surface[c].size()); ++r) {
            const int b = AllowedBuilding(actPlan.fields.surface[c][r].fieldType);
            if (b >= 0) return {c, r, b};
        }
    return {};
}

// The whole new plan: release of the old pictures, set-up, layout, every
// field drawn, the first evaluation.
void BM_NewPlanLargestPlanet(benchmark::State& state)
{
    StartWindow();
    const int planet = LargestPlanet();
    for (auto _ : state) {
        graphic.NewPlan(planet);
        benchmark::DoNotOptimize(actPlan.pictures.surface.data());
    }
    const InfoPlanet& p = info.planet[planet];
    state.counters["fields"] = p.columns * (p.surfaceRows + p.orbitRows);
    QApplication::processEvents();
}
BENCHMARK(BM_NewPlanLargestPlanet)->Unit(benchmark::kMillisecond);

// One redraw of an empty field: two pictures from the image lists.
void BM_DrawField(benchmark::State& state)
{
    StartWindow();
    graphic.NewPlan(LargestPlanet());
    const int type = actPlan.fields.surface[3][2].fieldType;
    for (auto _ : state) graphic.DrawField(3, 2, type, true);
    QApplication::processEvents();
}
BENCHMARK(BM_DrawField)->Unit(benchmark::kMicrosecond);

// One redraw of a built field: its GIF read from disk, then two pictures.
void BM_DrawBuilding(benchmark::State& state)
{
    StartWindow();
    graphic.NewPlan(LargestPlanet());
    const BuiltField f = FindBuildableField();
    Field& field = actPlan.fields.surface[f.column][f.row];
    field.building = f.building;
    field.built = true;
    field.active = true;
    for (auto _ : state) graphic.DrawBuilding(f.column, f.row, f.building, true);
    QApplication::processEvents();
}
BENCHMARK(BM_DrawBuilding)->Unit(benchmark::kMicrosecond);

// Resident memory over 10,000 redraws (5,000 empty, 5,000 built, on the
// surface and in the orbit). Goal: growth under 1 MB.
void BM_MemoryOverTenThousandRedraws(benchmark::State& state)
{
    StartWindow();
    graphic.NewPlan(LargestPlanet());
    const BuiltField f = FindBuildableField();
    Field& field = actPlan.fields.surface[f.column][f.row];
    const int emptyType = actPlan.fields.surface[0][0].fieldType;
    const int orbitType = actPlan.fields.orbit.empty() || actPlan.fields.orbit[0].empty()
                              ? -1
                              : actPlan.fields.orbit[0][0].fieldType;
    const auto redraw = [&](int i) {
        if (i % 2 == 0) {
            graphic.DrawField(0, 0, emptyType, true);
            if (orbitType >= 0) graphic.DrawField(0, 0, orbitType, false);
        } else {
            field.building = f.building;
            field.built = true;
            field.active = (i % 4) == 1;
            graphic.DrawBuilding(f.column, f.row, f.building, true);
        }
        if (i % 100 == 0) QApplication::processEvents();
    };
    // Warm-up: caches, allocator pools and the first pictures settle.
    for (int i = 0; i < 1000; ++i) redraw(i);
    QApplication::processEvents();

    long growth = 0;
    const int components = static_cast<int>(frmMain->Components().size());
    for (auto _ : state) {
        const long before = ResidentBytes();
        for (int i = 0; i < 10000; ++i) redraw(i);
        QApplication::processEvents();
        growth = ResidentBytes() - before;
    }
    state.counters["rss_growth_kB"] = static_cast<double>(growth) / 1024.0;
    state.counters["components_added"] = static_cast<double>(frmMain->Components().size()) - components;
    if (growth >= 1024L * 1024L) state.SkipWithError("resident memory grew by 1 MB or more over 10,000 redraws");
}
BENCHMARK(BM_MemoryOverTenThousandRedraws)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
