// One full evaluation of the largest sample planet with every field built
// and running: people, production and the total cost view with BSP.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <vector>

#include "catalogue/Info.h"
#include "plan/Globals.h"
#include "planner/TfrmMain.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

namespace {

// The planet type with the most fields.
int LargestPlanet()
{
    int best = 0, bestFields = -1;
    for (int p = 0; p < kPlanetCount; ++p) {
        const InfoPlanet& planet = info.planet[p];
        const int fields = planet.columns * (planet.surfaceRows + planet.orbitRows);
        if (fields > bestFields) {
            best = p;
            bestFields = fields;
        }
    }
    return best;
}

// The first building that the field type allows, -1 when none.
int AllowedBuilding(int fieldType)
{
    const InfoField& field = info.field[fieldType];
    for (int b = 0; b < kBuildingCount && b < static_cast<int>(field.canBuild.size()); ++b)
        if (field.canBuild[b]) return b;
    return -1;
}

void Fill(FieldCells& fields, const FieldGrid& types)
{
    for (size_t c = 0; c < fields.size(); ++c)
        for (size_t r = 0; r < fields[c].size(); ++r) {
            Field& f = fields[c][r];
            f.fieldType = types[c][r];
            f.building = AllowedBuilding(f.fieldType);
            f.built = f.building >= 0;
            f.active = f.built;
        }
}

void FullyBuiltPlan()
{
    actPlan.planetType = LargestPlanet();
    actPlan.Init();
    const InfoPlanet& planet = info.planet[actPlan.planetType];
    Fill(actPlan.fields.surface, planet.surface);
    Fill(actPlan.fields.orbit, planet.orbit);
    actPlan.ressources.scientists = 5;
    actPlan.ressources.soldiers = 3;
}

// The main window with the sample catalogue, built once and never shown;
// it stays until the program ends.
void StartApplication()
{
    static bool started = [] {
        InitializeForTests();
        const AnsiString exe = AnsiString(ORVALIS_BIN_DIR) + "/planner";
        SetCommandLine(std::vector<AnsiString>{exe});
        SetExeName(exe);
        frmMain = new TfrmMain(nullptr);
        return true;
    }();
    (void)started;
}

void BM_FullEvaluation(benchmark::State& state)
{
    StartApplication();
    FullyBuiltPlan();
    for (auto _ : state) {
        actPlan.ressources.UpdatePeople();
        actPlan.ShowProduction();
        actPlan.ShowTotalCosts();
        benchmark::DoNotOptimize(actPlan.reputationGrowth);
    }
    int built = 0;
    for (const FieldCells* grid : {&actPlan.fields.surface, &actPlan.fields.orbit})
        for (const auto& column : *grid)
            for (const Field& f : column) built += f.built ? 1 : 0;
    state.counters["buildings"] = built;
}
BENCHMARK(BM_FullEvaluation);

}  // namespace
