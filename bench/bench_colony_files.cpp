// Opening the colony file of the largest sample planet with every field
// built and running: the parse of the lines alone, and the whole LoadColony
// (reading the file, the new plan, drawing every built field, markers and
// the evaluation); and writing it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchPlanner.h"
#include "files/ColonyData.h"
#include "files/ColonyFile.h"
#include "plan/Globals.h"
#include "planner/Graphic.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

// A fresh temporary folder, removed with its files when the program ends.
struct BenchFolder {
    BenchFolder()
    {
        path = (std::filesystem::temp_directory_path() / "orvalis-bench-XXXXXX").string();
        if (!mkdtemp(path.data())) std::abort();
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// The main window with the sample catalogue, built once and never shown,
// and the colony file of the fully built largest planet; both stay until
// the program ends.
const FilePath& PlanFile()
{
    static const BenchFolder folder;
    static const FilePath file = [] {
        StartMainWindow();
        // The field types stay those the new plan took from the planet.
        graphic.NewPlan(LargestPlanet());
        BuildEveryField(actPlan.fields.surface);
        BuildEveryField(actPlan.fields.orbit);
        const FilePath name = FilePath::FromOsBytes(folder.path) + "/plan.tsrs";
        SaveColony(name);
        return name;
    }();
    return file;
}

void BM_ParseColony(benchmark::State& state)
{
    TStringList lines;
    lines.LoadFromFile(PlanFile());
    for (auto _ : state) {
        const ColonyData data = ParseColony(lines);
        benchmark::DoNotOptimize(data.surface.data());
    }
    state.counters["lines"] = lines.Count();
}
BENCHMARK(BM_ParseColony);

void BM_LoadColony(benchmark::State& state)
{
    const FilePath& file = PlanFile();
    for (auto _ : state) {
        LoadColony(file);
        benchmark::DoNotOptimize(actPlan.reputationGrowth);
    }
    state.counters["buildings"] = BuiltFields();
}
BENCHMARK(BM_LoadColony);

void BM_SaveColony(benchmark::State& state)
{
    const FilePath file = PlanFile();
    LoadColony(file);
    const FilePath copy = ExtractFilePath(file) + "copy.tsrs";
    for (auto _ : state) SaveColony(copy);
}
BENCHMARK(BM_SaveColony);

}  // namespace
