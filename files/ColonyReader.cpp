// The colony file reader: the whole file is parsed and checked first, then
// applied onto a new plan of its planet type.
#include "ColonyFile.h"

#include "ColonyData.h"
#include "catalogue/Info.h"
#include "plan/BuildingRoles.h"
#include "plan/FieldWalk.h"
#include "plan/Globals.h"
#include "plan/Markers.h"
#include "planner/Graphic.h"
#include "planner/TfrmMain.h"
#include "platform/Classes.h"

namespace {

// One field record onto the new plan, where the new plan showed the
// planet type's default: a field of another type is redrawn empty, a built
// field with its building.
void ApplyField(const ColonyField& record, Field& field, CostCell& costs, int defaultType, int column, int row,
                bool onSurface)
{
    field.fieldType = record.fieldType;
    if (record.fieldType != defaultType) graphic.DrawField(column, row, record.fieldType, onSurface);
    field.active = record.active;
    field.building = record.building;
    costs.assign(record.terraformingCosts.begin(), record.terraformingCosts.end());
    field.built = record.building >= 0;
    if (field.built) graphic.DrawBuilding(column, row, record.building, onSurface);
}

// Column by column, the surface fields of a column before its orbit fields,
// in the order of the file.
void ApplyFields(const ColonyData& data)
{
    const InfoPlanet& planet = info.planet[data.planetType];
    Fields& fields = actPlan.fields;
    Ressources& r = actPlan.ressources;
    ForEachField(data, [&](const ColonyField& record, int x, int y, bool onSurface) {
        Field& field = (onSurface ? fields.surface : fields.orbit)[x][y];
        CostCell& costs = (onSurface ? r.surfaceTerraformingCosts : r.orbitTerraformingCosts)[x][y];
        const int initialType = (onSurface ? planet.surface : planet.orbit)[x][y];
        ApplyField(record, field, costs, initialType, x, y, onSurface);
    });
}

void ApplyInitialFieldTypes(const std::vector<std::vector<int>>& types, FieldCells& fields)
{
    for (size_t x = 0; x < types.size(); ++x)
        for (size_t y = 0; y < types[x].size(); ++y) fields[x][y].fieldType = types[x][y];
}

void SetReputation(const AnsiString& text, int value)
{
    frmMain->lblAns->SetCaption(text);
    internalReputation = value;
}

// The file stores neither staff maxima nor markers: both follow from the
// buildings, counted as the on/off action counts them (a switched-off
// building adds no scientists, holodeck operators or marker area; the
// environmentalists' building counts while it stands).
void RebuildMaximaAndMarkers()
{
    Ressources& r = actPlan.ressources;
    const auto visit = [&](const Field& field, int x, int y, bool onSurface) {
        r.maxEnvironmentalists += EnvironmentalistShare(field.building);
        if (!field.active) return;
        r.maxScientists += ScienceShare(field.building);
        r.maxHolodeckOperators += HolodeckShare(field.building);
        if (onSurface) MarkArea(true, field.building, x, y);
    };
    ForEachField(actPlan.fields, visit);
}

}  // namespace

void LoadColony(const FilePath& fileName)
{
    TStringList lines;
    lines.LoadFromFile(fileName);
    // Everything is read and checked before the current plan is given up,
    // so a bad file never leaves a half-read plan behind.
    const ColonyData data = ParseColony(lines);

    graphic.NewPlan(data.planetType);
    if (data.hasReputation) SetReputation(data.reputationText, data.reputation);

    Ressources& r = actPlan.ressources;
    r.terraformingCosts.assign(data.terraformingCosts.begin(), data.terraformingCosts.end());
    r.buildingCosts.assign(data.buildingCosts.begin(), data.buildingCosts.end());

    ApplyFields(data);

    r.housing = data.housing;
    r.workers = data.workers;
    r.environmentalists = data.environmentalists;
    r.holodeckOperators = data.holodeckOperators;
    r.scientists = data.scientists;
    r.soldiers = data.soldiers;

    if (data.hasLimit) {
        r.limitOn = data.limitOn;
        r.populationLimit = data.populationLimit;
        // The new plan left the box unticked, so filling the edit (whose
        // change handler unticks the box) leaves the limit as loaded; the
        // tick comes last and without the box's click handler.
        frmMain->Edit1->SetText(data.populationLimitText);
        frmMain->CheckBox1->SetCheckedSilently(data.limitOn);
    }
    if (data.hasSecondReputation) SetReputation(data.secondReputationText, data.secondReputation);
    if (data.hasInitialFieldTypes) {
        ApplyInitialFieldTypes(data.initialSurface, actPlan.initialFields.surface);
        ApplyInitialFieldTypes(data.initialOrbit, actPlan.initialFields.orbit);
    }

    RebuildMaximaAndMarkers();

    r.UpdatePeople();
    actPlan.ShowProduction();
    actPlan.ShowTotalCosts();
}
