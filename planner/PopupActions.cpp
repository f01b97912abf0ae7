// The choice of an entry of the field popup menu: demolishing, switching a
// building off or on and restoring the field's initial type are carried out
// here; building and terraforming go to the selection. Each action keeps the
// staff maxima and the marker areas in step with the building's state: the
// share of a science or holodeck building and a marker area exist exactly
// while the building runs, the environmentalists' share while it stands.
#include "catalogue/Info.h"
#include "plan/BuildingRoles.h"
#include "plan/CheckedCostView.h"
#include "plan/FieldMenuRules.h"
#include "plan/Globals.h"
#include "plan/Markers.h"
#include "planner/Graphic.h"
#include "planner/TfrmMain.h"

namespace {

void Reevaluate()
{
    actPlan.ressources.UpdatePeople();
    actPlan.ShowProduction();
    ShowCheckedCostView();
}

void Demolish()
{
    Selection& s = actPlan.selection;
    Ressources& r = actPlan.ressources;
    Field& field = s.GetField();
    const int building = field.building;
    unsavedChanges = true;
    graphic.SetStatus(0, info.building[building].name + Ansi(" abgerissen"));
    if (field.active) {
        MarkArea(false, building, s.column, s.row);
        r.maxScientists -= ScienceShare(building);
        r.maxHolodeckOperators -= HolodeckShare(building);
    }
    field.active = false;
    r.maxEnvironmentalists -= EnvironmentalistShare(building);
    // The costs are those of the building on the field: taken out before it goes.
    r.RemoveBuildingCosts();
    // The field keeps its type and the terraforming costs spent on it.
    field.built = false;
    field.building = -1;
    graphic.DrawField(s.column, s.row, field.fieldType, s.onSurface);
    Reevaluate();
}

void SwitchOff()
{
    Selection& s = actPlan.selection;
    Ressources& r = actPlan.ressources;
    const int building = s.GetField().building;
    unsavedChanges = true;
    graphic.SetStatus(0, info.building[building].name + Ansi(" offline genommen"));
    r.maxScientists -= ScienceShare(building);
    MarkArea(false, building, s.column, s.row);
    if (r.scientists > r.maxScientists) r.scientists = r.maxScientists;
    // The holodeck operators stay; the evaluation cuts them down.
    r.maxHolodeckOperators -= HolodeckShare(building);
}

void SwitchOn()
{
    Selection& s = actPlan.selection;
    Ressources& r = actPlan.ressources;
    const int building = s.GetField().building;
    unsavedChanges = true;
    graphic.SetStatus(0, info.building[building].name + Ansi(" online genommen"));
    r.maxScientists += ScienceShare(building);
    r.maxHolodeckOperators += HolodeckShare(building);
    MarkArea(true, building, s.column, s.row);
}

void Switch()
{
    Selection& s = actPlan.selection;
    if (s.IsActive())
        SwitchOff();
    else
        SwitchOn();
    s.SetActive(!s.IsActive());
    graphic.DrawBuilding(s.column, s.row, s.GetField().building, s.onSurface);
    Reevaluate();
}

void Restore()
{
    Selection& s = actPlan.selection;
    unsavedChanges = true;
    Field& field = s.GetField();
    field.fieldType = InitialFieldType();
    actPlan.ressources.RemoveTerraformingCosts();
    graphic.DrawField(s.column, s.row, field.fieldType, s.onSurface);
    actPlan.ressources.LimitStaff();
    actPlan.ShowProduction();
    ShowCheckedCostView();
}

}  // namespace

void TfrmMain::PopupClick(TObject* Sender)
{
    const auto* entry = dynamic_cast<const TComponent*>(Sender);
    if (!entry) return;
    const int tag = entry->Tag;
    // The menu makes no other Tags, and offers demolishing and switching on
    // built fields only; anything else is ignored rather than read as a
    // building or terraforming that does not exist.
    const bool built = actPlan.selection.IsBuilt();
    if (tag == 0 && built)
        Demolish();
    else if (tag == 1 && built)
        Switch();
    else if (tag == 3)
        Restore();
    else if (tag >= 100 && tag < 100 + kBuildingCount)
        actPlan.selection.Build(tag - 100);
    else if (tag >= 200 && tag < 200 + kTerraformingCount)
        actPlan.selection.Terraform(tag - 200);
}
