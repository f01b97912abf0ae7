/*
 * Staff room granted by the special buildings and whether a building lacks an on/off state, found
 * by comparing the number with the catalogue constants; any building not named gets 0 or false.
 */
#include "plan/BuildingRoles.h"

#include "plan/CatalogueIndex.h"

int ScienceShare(int building)
{
    if (building == scienceBuilding39 || building == scienceBuilding26) return 10;
    if (building == scienceBuilding25) return 5;
    return 0;
}

int HolodeckShare(int building)
{
    return building == holodeckBuilding4 || building == holodeckBuilding5 ? 4 : 0;
}

int EnvironmentalistShare(int building) { return building == environmentalistBuilding ? 10 : 0; }

bool WithoutOperation(int building)
{
    return building == environmentalistBuilding || building == passiveBuilding ||
           building == passiveBspBuilding50 || building == passiveBspBuilding51;
}
