/*
 * Decides what the field popup menu offers by testing the selected field of actPlan against the
 * catalogue `info` and the counts of buildings and field types on the plan. BuildingOffered and
 * TerraformingOffered each run a chain of early-returning checks. OfferedBuildings and
 * OfferedTerraformings apply those checks to every number through Offered. RestoreOffered compares
 * the field with its entry in initialFields, and SwitchEntryOf picks the on/off entry from the
 * built and active flags. Nothing is cached, so every answer reflects the plan at the moment of
 * the call.
 */
#include "plan/FieldMenuRules.h"

#include <algorithm>
#include <initializer_list>

#include "catalogue/Info.h"
#include "plan/BuildingRoles.h"
#include "plan/CatalogueIndex.h"
#include "plan/Globals.h"

namespace {

// Planet types named by number only: the three kinds of planet on which the
// colony starts with base building 0 or 1 instead of base building 2.
bool StartsWithBaseBuilding0Or1(int planet) { return planet == 0 || planet == 5 || planet == 6; }
constexpr int kStandardPlanet = 0;  // the only planet type with building 54

// Terraformings with a rule of their own.
constexpr int kDysonSphereTerraforming = 0;    // needs the orbital tether
constexpr int kNotOnIceAsteroidTerraforming = 3;

// Field types of which a planet type allows only a limited number on its
// surface, with the terraforming that creates them.
struct SurfaceLimit {
    int terraforming;
    int fieldType;
    // Member pointer into InfoPlanet naming the planet's maximum, read in Full as Planet().*limit.
    int InfoPlanet::*limit;
};
const SurfaceLimit kSurfaceLimits[] = {
    {13, 10, &InfoPlanet::maxCraterFields},   // "Krater"
    {10, 14, &InfoPlanet::maxRiftFields},     // "Kernspalte"
    {16, 13, &InfoPlanet::maxVolcanoFields},  // "Vulkan"
};

const InfoPlanet& Planet() { return info.planet[actPlan.planetType]; }

// The limit is full once the plan holds as many fields of that type as the planet allows. For
// example, with maxCraterFields 2 and two crater fields already present, terraforming 13 is
// withheld.
bool Full(const SurfaceLimit& limit) { return actPlan.CountFieldTypes(limit.fieldType) >= Planet().*limit.limit; }

bool Flag(const std::vector<bool>& flags, int index)
{
    // Negative indices and indices past the end of a shorter flag vector count as not allowed,
    // instead of reading outside the vector.
    return index >= 0 && index < static_cast<int>(flags.size()) && flags[static_cast<size_t>(index)];
}

int Count(int building) { return actPlan.CountBuildings(building); }

bool OneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool NeedsWorkbeeStation(int building)
{
    return OneOf(building, {orbitalYieldBuilding, orbitalBuilding37, farmBoostBuilding, scienceBuilding39,
                            orbitalBuilding40, orbitalBuilding41, uniqueOrbitalBuilding42, uniqueOrbitalBuilding43,
                            orbitalBuilding44, orbitalBuilding45, uniqueOrbitalBuilding54});
}

bool Unique(int building)
{
    return OneOf(building, {farmBoostBuilding, uniqueOrbitalBuilding42, uniqueOrbitalBuilding43, baseBuilding2,
                            workbeeStationBuilding, reputationDrainBuilding, uniqueOrbitalBuilding54,
                            orbitalTetherBuilding});
}

// The building fits the planet type of the plan.
bool FitsPlanet(int building, int planet)
{
    switch (building) {
    case orbitalYieldBuilding:
        return !OneOf(planet, {largeAsteroidFieldPlanet, iceAsteroidPlanet, smallAsteroidFieldPlanet});
    case farmBoostBuilding:
        return planet != smallAsteroidFieldPlanet && planet != largeAsteroidFieldPlanet;
    case uniqueOrbitalBuilding54:
        return planet == kStandardPlanet;
    case baseBuilding2:
        // Base building 2 and the pair 0/1 split the planet types between them, so on each planet
        // only one kind of base can be offered.
        return !StartsWithBaseBuilding0Or1(planet);
    case baseBuilding0:
    case baseBuilding1:
        return StartsWithBaseBuilding0Or1(planet);
    default:
        return true;
    }
}

template <class Rule>
std::vector<int> Offered(int count, Rule offered)
{
    // Numbers are tried from 0 upward, which is what makes the returned lists ascending.
    std::vector<int> numbers;
    for (int n = 0; n < count; ++n)
        if (offered(n)) numbers.push_back(n);
    return numbers;
}

}  // namespace

int InitialFieldType()
{
    const Selection& s = actPlan.selection;
    const FieldCells& grid = s.onSurface ? actPlan.initialFields.surface : actPlan.initialFields.orbit;
    return grid[s.column][s.row].fieldType;
}

bool BuildingOffered(int n)
{
    const Field& field = actPlan.selection.GetField();
    // The field type's canBuild flag comes first; the tests after it depend only on plan-wide
    // counts and the planet type.
    if (!Flag(info.field[field.fieldType].canBuild, n)) return false;

    const bool baseBuilding = OneOf(n, {baseBuilding0, baseBuilding1, baseBuilding2});
    // Until one of the three base buildings stands, only base buildings pass, so the colony has to
    // be founded before anything else.
    if (!baseBuilding && Count(baseBuilding2) == 0 && Count(baseBuilding0) == 0 && Count(baseBuilding1) == 0)
        return false;
    if (NeedsWorkbeeStation(n) && Count(workbeeStationBuilding) == 0) return false;
    // The comparison is >=, so a planet whose maxBuilding47 is 0 never offers building 47;
    // building 49 below follows the same rule.
    if (n == limitedBuilding47 && Count(limitedBuilding47) >= Planet().maxBuilding47) return false;
    if (n == limitedBuilding49 && Count(limitedBuilding49) >= Planet().maxBuilding49) return false;
    if (!FitsPlanet(n, actPlan.planetType)) return false;
    if (n == conditionalYieldBuilding && Planet().conditionalYield <= 0) return false;
    // A unique building drops out of the menu as soon as CountBuildings reports one copy.
    if (Unique(n) && Count(n) > 0) return false;
    // One of the pair 0 and 1 founds the colony; then neither is offered.
    if ((n == baseBuilding0 || n == baseBuilding1) && (Count(baseBuilding0) > 0 || Count(baseBuilding1) > 0))
        return false;
    return true;
}

bool TerraformingOffered(int t)
{
    const Field& field = actPlan.selection.GetField();
    // Only unbuilt fields can be terraformed, and only with terraformings their field type allows.
    if (field.built || !Flag(info.field[field.fieldType].canTerraform, t)) return false;
    for (const SurfaceLimit& limit : kSurfaceLimits)
        if (t == limit.terraforming && Full(limit)) return false;
    if (t == kDysonSphereTerraforming && Count(orbitalTetherBuilding) == 0) return false;
    if (t == kNotOnIceAsteroidTerraforming && actPlan.planetType == iceAsteroidPlanet) return false;
    return true;
}

bool RestoreOffered()
{
    const Field& field = actPlan.selection.GetField();
    const int initial = InitialFieldType();
    // There is nothing to restore on a built field or on one that already has its initial type.
    if (field.built || initial == field.fieldType) return false;
    // The planet's limits hold for the surface only.
    if (actPlan.selection.onSurface)
        for (const SurfaceLimit& limit : kSurfaceLimits)
            if (initial == limit.fieldType && Full(limit)) return false;
    return true;
}

SwitchEntry SwitchEntryOf()
{
    const Field& field = actPlan.selection.GetField();
    // Unbuilt fields and buildings that never run get no entry; any other building offers the
    // opposite of its current state.
    if (!field.built || WithoutOperation(field.building)) return SwitchEntry::none;
    return field.active ? SwitchEntry::switchOff : SwitchEntry::switchOn;
}

std::vector<int> OfferedBuildings() { return Offered(kBuildingCount, BuildingOffered); }

std::vector<int> OfferedTerraformings() { return Offered(kTerraformingCount, TerraformingOffered); }
