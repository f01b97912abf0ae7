// Arbitrary bytes as the lines of a colony file, fed to the parser: it must
// either raise one of the class library's exceptions or return values that
// the plan can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "catalogue/Info.h"
#include "files/ColonyData.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

// Small grids, so that short inputs reach every part of the layout: two
// columns, two surface rows and one orbit row; planet type 9 has no orbit.
bool SetUpPlanets()
{
    for (int p = 0; p < kPlanetCount; ++p) {
        InfoPlanet& planet = info.planet[p];
        planet.columns = 2;
        planet.surfaceRows = 2;
        planet.orbitRows = p == 9 ? 0 : 1;
        planet.surface.assign(2, std::vector<int>(2, 1));
        planet.orbit.assign(2, std::vector<int>(planet.orbitRows, 0));
    }
    return true;
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

bool GridsHold(const std::vector<std::vector<ColonyField>>& grid, int columns, int rows)
{
    if (static_cast<int>(grid.size()) != columns) return false;
    for (const auto& column : grid) {
        if (static_cast<int>(column.size()) != rows) return false;
        for (const ColonyField& f : column) {
            if (!InRange(f.fieldType, 0, kFieldCount - 1)) return false;
            if (!InRange(f.building, -1, kBuildingCount - 1)) return false;
            if (f.active && f.building < 0) return false;
        }
    }
    return true;
}

bool TypesHold(const std::vector<std::vector<int>>& grid, int columns, int rows)
{
    if (static_cast<int>(grid.size()) != columns) return false;
    for (const auto& column : grid) {
        if (static_cast<int>(column.size()) != rows) return false;
        for (int type : column)
            if (!InRange(type, 0, kFieldCount - 1)) return false;
    }
    return true;
}

// What a parsed file promises to the plan.
bool Holds(const ColonyData& data)
{
    if (!InRange(data.planetType, 0, kPlanetCount - 1)) return false;
    const InfoPlanet& planet = info.planet[data.planetType];
    if (!GridsHold(data.surface, planet.columns, planet.surfaceRows)) return false;
    if (!GridsHold(data.orbit, planet.columns, planet.orbitRows)) return false;
    if (data.hasInitialFieldTypes && (!TypesHold(data.initialSurface, planet.columns, planet.surfaceRows) ||
                                      !TypesHold(data.initialOrbit, planet.columns, planet.orbitRows)))
        return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static const bool planets = SetUpPlanets();
    (void)planets;

    TStringList lines;
    lines.SetText(AnsiString(reinterpret_cast<const char*>(bytes), size));
    try {
        if (!Holds(ParseColony(lines))) std::abort();
    } catch (const Exception&) {
        // A bad file: the error the player is shown.
    }
    return 0;
}
