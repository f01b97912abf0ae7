#pragma once
// The plan's people and cost bookkeeping, members in the
// design order. Cost vectors are empty until ActPlan::Init gives them
// their 16 elements (one per resource 0..15).
#include <vector>

#include "catalogue/Info.h"  // RessourceValues

using CostCell = std::vector<int>;                         // 16 elements after Init
using CostCells = std::vector<std::vector<CostCell>>;      // [column][row]

class Ressources {
public:
    int housing = 0;               // "verfügb. Wohnraum"
    int populationLimit = 0;       // from Edit1
    bool limitOn = false;          // CheckBox1
    int population = 0;            // computed by UpdatePeople
    int workers = 0;               // computed by UpdatePeople
    int environmentalists = 0;     // hired "Umweltschützer"
    int holodeckOperators = 0;     // hired "Holodeck-Betreiber"
    int soldiers = 0;              // hired "Soldaten"
    int scientists = 0;            // hired "Wissenschaftler"
    int maxScientists = 0;
    int maxEnvironmentalists = 0;
    int maxHolodeckOperators = 0;
    CostCell terraformingCosts;          // totals per resource
    CostCell buildingCosts;              // totals per resource
    CostCells surfaceTerraformingCosts;  // per surface field, since its last restore
    CostCells orbitTerraformingCosts;    // per orbit field

    // People and staff (plan/People.cpp).
    void UpdatePeople();
    void LimitStaff();

    // Cost bookkeeping of building and terraforming. All act on actPlan and its selection.
    // Adds the 16 costs of a terraforming (its InfoTerraforming::cost) to
    // the selected field's cost cell and to terraformingCosts.
    void AddTerraformingCosts(const RessourceValues& cost);
    // Takes the selected field's cost cell out of terraformingCosts and
    // zeroes the cell (restore).
    void RemoveTerraformingCosts();
    // Adds / subtracts the cost of the building on the selected field to /
    // from buildingCosts; the selected field must hold a building.
    void AddBuildingCosts();
    void RemoveBuildingCosts();
};
