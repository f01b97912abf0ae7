#pragma once
// The one plan being edited, members in their design order.
#include "plan/Fields.h"
#include "plan/PlanGraphic.h"
#include "plan/Ressources.h"
#include "plan/Selection.h"

class ActPlan {
public:
    PlanGraphic pictures;      // the field pictures (owned by the main window)
    Fields fields;             // current state of every field
    Fields initialFields;      // "Anfangszustand": only fieldType is used
    Selection selection;       // the field the popup menu acts on
    Ressources ressources;     // people and cost bookkeeping
    int attractivenessBase = 0;
    float reputationGrowth = 0.0f;
    int planetType = 0;        // 0..9; -1 from the main window's constructor until the first plan

    // Sizes and clears the plan for `planetType`, resets the
    // status bar and the population-limit controls, sets the catalogue
    // index constants.
    void Init();
    // Fields (surface and orbit) holding `building`, in
    // operation or not.
    int CountBuildings(int building);
    // SURFACE fields whose current fieldType equals `fieldType`.
    int CountFieldTypes(int fieldType);

    // Production per tick into grdTick (plan/Production.cpp).
    void ShowProduction();
    // The three cost views; only the total view writes lblBSP (plan/CostViews.cpp).
    void ShowTotalCosts();
    void ShowBuildingCosts();
    void ShowTerraformingCosts();
    // Area markers: add (true) or remove one marker area
    // centred on the SURFACE field column, row.
    void MarkRadius2(bool add, int column, int row);
    void MarkRadius1(bool add, int column, int row);
};
