// Opening the colony file of the largest sample planet with every field
// built and running: the parse of the lines alone, and the whole LoadColony
// (reading the file, the new plan, drawing every built field, markers and
// the evaluation); and writing it.
#include <benchmark/benchmark.h>

#include "BenchPlanner.h"
#include "files/ColonyData.h"
#include "files/ColonyFile.h"
#include "plan/Globals.h"
#include "planner/Graphic.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

void BM_ParseColony(benchmark::State& state)
{
    TStringList lines;
    lines.LoadFromFile(LargestPlanFile());
    for (auto _ : state) {
        const ColonyData data = ParseColony(lines);
        benchmark::DoNotOptimize(data.surface.data());
    }
    state.counters["lines"] = lines.Count();
}
BENCHMARK(BM_ParseColony);

void BM_LoadColony(benchmark::State& state)
{
    const FilePath& file = LargestPlanFile();
    for (auto _ : state) {
        LoadColony(file);
        benchmark::DoNotOptimize(actPlan.reputationGrowth);
    }
    state.counters["buildings"] = BuiltFields();
}
BENCHMARK(BM_LoadColony);

void BM_SaveColony(benchmark::State& state)
{
    const FilePath file = LargestPlanFile();
    LoadColony(file);
    const FilePath copy = ExtractFilePath(file) + "copy.tsrs";
    for (auto _ : state) SaveColony(copy);
}
BENCHMARK(BM_SaveColony);

}  // namespace
