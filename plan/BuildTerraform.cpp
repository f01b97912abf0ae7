// Building on the selected field (also over a building, which it replaces)
// and terraforming an empty selected field. The popup menu offers only what
// the rules allow; these operations check none of them.
#include "catalogue/Info.h"
#include "plan/BuildingRoles.h"
#include "plan/CheckedCostView.h"
#include "plan/Globals.h"
#include "plan/Markers.h"
#include "plan/Selection.h"
#include "planner/Graphic.h"

void Selection::Build(int n)
{
    Ressources& r = actPlan.ressources;
    Field& field = GetField();
    const int old = field.building;
    const bool replaced = old >= 0 && old < kBuildingCount;
    unsavedChanges = true;

    // The replaced building leaves its area, its staff shares and its costs.
    if (replaced) {
        if (field.active) {
            MarkArea(false, old, column, row);
            r.maxScientists -= ScienceShare(old);
            r.maxHolodeckOperators -= HolodeckShare(old);
        }
        r.maxEnvironmentalists -= EnvironmentalistShare(old);
        r.RemoveBuildingCosts();
    }

    const AnsiString& name = info.building[n].name;
    if (replaced)
        graphic.SetStatus(0, info.building[old].name + Ansi(" in ") + name + Ansi(" umgebaut"));
    else
        graphic.SetStatus(0, name + Ansi(" gebaut"));

    r.maxScientists += ScienceShare(n);
    r.maxEnvironmentalists += EnvironmentalistShare(n);
    r.maxHolodeckOperators += HolodeckShare(n);
    MarkArea(true, n, column, row);

    field.building = n;
    field.built = true;
    field.active = !WithoutOperation(n);
    r.AddBuildingCosts();

    r.UpdatePeople();
    graphic.DrawBuilding(column, row, n, onSurface);
    actPlan.ShowProduction();
    ShowCheckedCostView();
}

void Selection::Terraform(int t)
{
    Field& field = GetField();
    const InfoTerraforming& terraforming = info.terraforming[t];
    unsavedChanges = true;

    graphic.SetStatus(1, info.field[field.fieldType].name + Ansi(" in ") + info.field[terraforming.result].name +
                             Ansi(" terraformiert"));
    // The initial type stays: restoring brings it back.
    field.fieldType = terraforming.result;
    actPlan.ressources.AddTerraformingCosts(terraforming.cost);

    graphic.DrawField(column, row, terraforming.result, onSurface);
    // A field type enters neither people nor production.
    ShowCheckedCostView();
}
