// One full evaluation of the largest sample planet with every field built
// and running: people, production and the total cost view with BSP.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "BenchPlanner.h"
#include "catalogue/Info.h"
#include "plan/Globals.h"

namespace {

// The field types of the planet's grid, field by field.
void SetFieldTypes(FieldCells& fields, const FieldGrid& types)
{
    for (size_t c = 0; c < fields.size(); ++c)
        for (size_t r = 0; r < fields[c].size(); ++r) fields[c][r].fieldType = types[c][r];
}

// The largest planet with the field types of its grid, every field built
// and running, and some staff.
void FullyBuiltPlan()
{
    actPlan.planetType = LargestPlanet();
    actPlan.Init();
    const InfoPlanet& planet = info.planet[actPlan.planetType];
    SetFieldTypes(actPlan.fields.surface, planet.surface);
    SetFieldTypes(actPlan.fields.orbit, planet.orbit);
    BuildEveryField(actPlan.fields.surface);
    BuildEveryField(actPlan.fields.orbit);
    actPlan.ressources.scientists = 5;
    actPlan.ressources.soldiers = 3;
}

void BM_FullEvaluation(benchmark::State& state)
{
    StartMainWindow();
    FullyBuiltPlan();
    for (auto _ : state) {
        actPlan.ressources.UpdatePeople();
        actPlan.ShowProduction();
        actPlan.ShowTotalCosts();
        benchmark::DoNotOptimize(actPlan.reputationGrowth);
    }
    state.counters["buildings"] = BuiltFields();
}
BENCHMARK(BM_FullEvaluation);

}  // namespace
