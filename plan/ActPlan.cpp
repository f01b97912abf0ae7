// ActPlan::Init and the two counting operations.
#include "plan/ActPlan.h"

#include "catalogue/Info.h"
#include "plan/FieldWalk.h"
#include "planner/TfrmMain.h"

namespace {

// Step 4 of ActPlan::Init for one side of one column: `rows` entries in the
// column of the side's picture, field and initial-field grids and of its
// cost grid; entries that are added are empty, existing ones keep their
// contents apart from the marker counters and the cost cell.
void InitColumn(PictureCells::value_type& pictures, FieldCells::value_type& fields,
                FieldCells::value_type& initialFields, CostCells::value_type& costs, int rows)
{
    pictures.resize(rows);       // a cell without pictures: {nullptr, nullptr}
    fields.resize(rows);         // a Field with every member 0
    initialFields.resize(rows);
    costs.resize(rows);          // a cost cell without elements
    for (int r = 0; r < rows; ++r) {
        costs[r].resize(kRessourceCount);
        fields[r].radius1Markers = 0;
        fields[r].radius2Markers = 0;
        for (int& cost : costs[r]) cost = 0;
        // The picture cell always holds its two slots (frame, content).
    }
}

}  // namespace

void ActPlan::Init()
{
    const InfoPlanet& planet = info.planet[planetType];
    const int C = planet.columns;
    const int R = planet.surfaceRows;
    const int O = planet.orbitRows;

    // 1. Status bar (set directly, not through Graphic::SetStatus).
    frmMain->barStatus->SetPanelText(0, "Fertig");
    frmMain->barStatus->SetPanelText(1, "");
    frmMain->barStatus->SetPanelText(2, "");

    // 2. Population limit. Unchecking a checked box runs CheckBox1Click,
    // setting a different text runs Edit1Change.
    frmMain->CheckBox1->SetChecked(false);
    ressources.limitOn = false;
    ressources.populationLimit = 0;
    frmMain->Edit1->SetText("0");

    // 3. Outer dimension: C columns.
    pictures.surface.resize(C);
    pictures.orbit.resize(C);
    fields.surface.resize(C);
    fields.orbit.resize(C);
    initialFields.surface.resize(C);
    initialFields.orbit.resize(C);
    ressources.surfaceTerraformingCosts.resize(C);
    ressources.orbitTerraformingCosts.resize(C);

    // 4. Column by column, first the surface, then the orbit.
    for (int c = 0; c < C; ++c) {
        InitColumn(pictures.surface[c], fields.surface[c], initialFields.surface[c],
                   ressources.surfaceTerraformingCosts[c], R);
        InitColumn(pictures.orbit[c], fields.orbit[c], initialFields.orbit[c],
                   ressources.orbitTerraformingCosts[c], O);
    }

    // 5. Cost totals.
    ressources.buildingCosts.resize(kRessourceCount);
    ressources.terraformingCosts.resize(kRessourceCount);
    for (int k = 0; k < kRessourceCount; ++k) {
        ressources.buildingCosts[k] = 0;
        ressources.terraformingCosts[k] = 0;
    }

    // 6. Figures and staff; `population` keeps its value (the evaluation
    // at the end of the new plan recomputes it).
    ressources.housing = 0;
    ressources.workers = 0;
    ressources.environmentalists = 0;
    ressources.holodeckOperators = 0;
    ressources.soldiers = 0;
    ressources.scientists = 0;
    ressources.maxScientists = 0;
    ressources.maxEnvironmentalists = 0;
    ressources.maxHolodeckOperators = 0;
    attractivenessBase = 0;
    reputationGrowth = 0.0f;

    // 7. The catalogue index constants are compile-time constants
    // (plan/CatalogueIndex.h); there is nothing to set.
}

int ActPlan::CountBuildings(int building)
{
    int count = 0;
    ForEachField(fields, [&](const Field& field, int, int, bool) {
        if (field.building == building) ++count;
    });
    return count;
}

int ActPlan::CountFieldTypes(int fieldType)
{
    int count = 0;
    for (const auto& column : fields.surface)
        for (const Field& field : column)
            if (field.fieldType == fieldType) ++count;
    return count;
}
