// The cost totals of building and terraforming, kept in step with the
// fields: each field remembers the terraforming costs spent on it since its
// last restore, and the totals are the sums over the fields.
#include "catalogue/Info.h"
#include "plan/Globals.h"
#include "plan/Ressources.h"

namespace {

// Totals wrap around at the ends of the 32-bit range instead of
// overflowing, so that taking out what was put in always restores them.
int Plus(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
int Minus(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }

CostCell& SelectedCostCell(Ressources& r)
{
    const Selection& s = actPlan.selection;
    CostCells& grid = s.onSurface ? r.surfaceTerraformingCosts : r.orbitTerraformingCosts;
    return grid[s.column][s.row];
}

const RessourceValues& SelectedBuildingCost()
{
    return info.building[actPlan.selection.GetField().building].cost;
}

}  // namespace

void Ressources::AddTerraformingCosts(const RessourceValues& cost)
{
    CostCell& cell = SelectedCostCell(*this);
    for (int k = 0; k < kRessourceCount; ++k) {
        cell[k] = Plus(cell[k], cost[k]);
        terraformingCosts[k] = Plus(terraformingCosts[k], cost[k]);
    }
}

void Ressources::RemoveTerraformingCosts()
{
    CostCell& cell = SelectedCostCell(*this);
    for (int k = 0; k < kRessourceCount; ++k) {
        terraformingCosts[k] = Minus(terraformingCosts[k], cell[k]);
        cell[k] = 0;
    }
}

void Ressources::AddBuildingCosts()
{
    const RessourceValues& cost = SelectedBuildingCost();
    for (int k = 0; k < kRessourceCount; ++k) buildingCosts[k] = Plus(buildingCosts[k], cost[k]);
}

void Ressources::RemoveBuildingCosts()
{
    const RessourceValues& cost = SelectedBuildingCost();
    for (int k = 0; k < kRessourceCount; ++k) buildingCosts[k] = Minus(buildingCosts[k], cost[k]);
}
