// Arbitrary bytes as one of the three catalogue files, read by its reader
// from the program's folder: a scratch folder that holds the input under the
// file's name and stands in as the folder of the program file. The reader
// either raises one of the class library's exceptions or leaves a catalogue
// that the plan can use. FUZZ_CATALOGUE_FILE picks the file (0 planets,
// 1 buildings, 2 resources); each is a target of its own.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Info.h"
#include "platform/SysUtils.h"

#ifndef FUZZ_CATALOGUE_FILE
#error "FUZZ_CATALOGUE_FILE must pick the catalogue file"
#endif

namespace {

// Runs `read` on a catalogue as constructed; true when it did not raise.
template <class Read>
bool ReadsFromScratch(Read read)
{
    info = Info{};
    try {
        read();
        return true;
    } catch (const Exception&) {
        // A bad file: the error that ends the start-up with its message.
        return false;
    }
}

// Every planet type as the plan takes it: sizes that are not negative,
// grids of exactly those sizes, field types of the table.
void CheckPlanets()
{
    for (const InfoPlanet& p : info.planet) {
        Expect(p.columns >= 0 && p.surfaceRows >= 0 && p.orbitRows >= 0, "negative size stored");
        Expect(static_cast<int>(p.surface.size()) == p.columns, "surface grid width");
        Expect(static_cast<int>(p.orbit.size()) == p.columns, "orbit grid width");
        for (const auto* grid : {&p.surface, &p.orbit})
            for (const auto& column : *grid) {
                const int rows = grid == &p.surface ? p.surfaceRows : p.orbitRows;
                Expect(static_cast<int>(column.size()) == rows, "grid height");
                for (int type : column) Expect(type >= 0 && type < kFieldCount, "field type out of range");
            }
    }
}

bool SameLayouts(const Info& a, const Info& b)
{
    for (int t = 0; t < kPlanetCount; ++t) {
        const InfoPlanet& p = a.planet[t];
        const InfoPlanet& q = b.planet[t];
        if (p.name != q.name || p.image != q.image || p.columns != q.columns || p.surfaceRows != q.surfaceRows ||
            p.orbitRows != q.orbitRows || p.surface != q.surface || p.orbit != q.orbit)
            return false;
    }
    return true;
}

// The planner reads every line of a block, the designer passes over the
// ten planet values: a file the planner takes, the designer takes too, with
// the same names, sizes and grids.
void FuzzPlanets()
{
    const bool planner = ReadsFromScratch([] { LoadPlanets(PlanetValues::Read); });
    if (planner) CheckPlanets();
    const Info read = info;
    const bool designer = ReadsFromScratch([] { LoadPlanets(PlanetValues::Skip); });
    if (designer) CheckPlanets();
    if (planner) {
        Expect(designer, "the designer rejects a planet file the planner takes");
        Expect(SameLayouts(read, info), "the designer reads other layouts than the planner");
    }
}

// The built-in BSP values, whatever the file holds.
void FuzzBuildings()
{
    if (!ReadsFromScratch(LoadBuildings)) return;
    for (int b = 0; b < kBuildingCount; ++b) {
        const int bsp = info.building[b].bsp;
        const bool builtIn = b == 0 || b == 1 || b == 2 || b == 45 || b == 50 || b == 51;
        Expect(builtIn ? bsp > 0 : bsp == 0, "BSP value not the built-in one");
    }
}

void FuzzRessources() { ReadsFromScratch(LoadRessources); }

struct CatalogueFile {
    const char* name;
    void (*fuzz)();
};
constexpr CatalogueFile kFiles[] = {
    {"planets.tsr", FuzzPlanets},
    {"buildings.tsr", FuzzBuildings},
    {"ressources.tsr", FuzzRessources},
};
constexpr const CatalogueFile& kFile = kFiles[FUZZ_CATALOGUE_FILE];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    SetExeName(ScratchFolder().File("planner"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    WriteInput(kFile.name, bytes, size);
    kFile.fuzz();
    return 0;
}
