// Opening the colony file of the largest sample planet with every field
// built and running: the parse of the lines alone, and the whole LoadColony
// (reading the file, the new plan, drawing every built field, markers and
// the evaluation); and writing it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/Info.h"
#include "files/ColonyData.h"
#include "files/ColonyFile.h"
#include "plan/Globals.h"
#include "planner/Graphic.h"
#include "planner/TfrmMain.h"
#include "platform/Classes.h"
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

// The first building that the field type allows (it has a picture there),
// -1 when none.
int AllowedBuilding(int fieldType)
{
    const InfoField& field = info.field[fieldType];
    for (int b = 0; b < kBuildingCount && b < static_cast<int>(field.canBuild.size()); ++b)
        if (field.canBuild[b]) return b;
    return -1;
}

void Fill(FieldCells& fields)
{
    for (auto& column : fields)
        for (Field& f : column) {
            f.building = AllowedBuilding(f.fieldType);
            f.built = f.building >= 0;
            f.active = f.built;
        }
}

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
const AnsiString& PlanFile()
{
    static const BenchFolder folder;
    static const AnsiString file = [] {
        InitializeForTests();
        const AnsiString exe = AnsiString(ORVALIS_BIN_DIR) + "/planner";
        SetCommandLine(std::vector<AnsiString>{exe});
        SetExeName(exe);
        frmMain = new TfrmMain(nullptr);
        graphic.NewPlan(LargestPlanet());
        Fill(actPlan.fields.surface);
        Fill(actPlan.fields.orbit);
        const AnsiString name = FromOsPath(folder.path) + "/plan.tsrs";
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
    const AnsiString& file = PlanFile();
    for (auto _ : state) {
        LoadColony(file);
        benchmark::DoNotOptimize(actPlan.reputationGrowth);
    }
    int built = 0;
    for (const FieldCells* grid : {&actPlan.fields.surface, &actPlan.fields.orbit})
        for (const auto& column : *grid)
            for (const Field& f : column) built += f.built ? 1 : 0;
    state.counters["buildings"] = built;
}
BENCHMARK(BM_LoadColony);

void BM_SaveColony(benchmark::State& state)
{
    const AnsiString file = PlanFile();
    LoadColony(file);
    const AnsiString copy = ExtractFilePath(file) + "copy.tsrs";
    for (auto _ : state) SaveColony(copy);
}
BENCHMARK(BM_SaveColony);

}  // namespace
