// A new plan: Graphic::NewPlan (the window laid out for the planet type,
// every field filled and drawn, the first evaluation) and the ten planet-type
// handlers under "Neu".
#include "catalogue/Info.h"
#include "plan/CatalogueIndex.h"
#include "plan/Globals.h"
#include "planner/FieldPictures.h"
#include "planner/Graphic.h"
#include "planner/PlanetLayout.h"
#include "planner/TfrmMain.h"

namespace {

// Step 6. The window laid out for the planet's size (760 x 756 outside is
// 752 x 705 inside).
void LayOut(TfrmMain* f, const InfoPlanet& planet)
{
    const int O = planet.orbitRows;

    SizeFieldBoxes(f->grpPlanet, f->grpOrbit, planet, 38);

    const int tickTop = f->grpPlanet->Height() + 16 + (O != 0 ? f->grpOrbit->Height() : 0);
    f->grpTick->SetTop(tickTop);
    f->grpGesRess->SetTop(tickTop);
    f->grpPersons->SetTop(tickTop);
    f->grpInfo->SetTop(tickTop + 252);

    SetOuterSize(f, f->grpPersons->Left() + f->grpPersons->Width() + 16, tickTop + f->grpTick->Height() + 76);
    // The 19-pixel status bar lies inside the client area, along its new
    // bottom edge (the platform's bar follows a shown window by itself; a
    // window not shown yet gets no resize events, so place it here).
    f->barStatus->SetBounds(0, f->ClientHeight() - f->barStatus->Height(), f->ClientWidth(), f->barStatus->Height());

    f->grpOrbit->SetVisible(O != 0);
}

// Step 8 for one column of one side: every field empty with the planet's field type,
// drawn, the type also its initial type.
void FillColumn(FieldCells& fields, FieldCells& initialFields, const FieldGrid& types, int column, int rows,
                bool onSurface)
{
    for (int y = 0; y < rows; ++y) {
        const int t = types[column][y];
        Field& field = fields[column][y];
        field.active = false;
        field.built = false;
        field.building = -1;
        graphic.DrawField(column, y, t, onSurface);
        field.fieldType = t;
        initialFields[column][y].fieldType = t;
    }
}

}  // namespace

void Graphic::NewPlan(int planetType)
{
    TfrmMain* f = frmMain;

    // 1., 2.
    planExists = true;
    f->grpTick->SetEnabled(true);
    f->grpGesRess->SetEnabled(true);
    f->grpPersons->SetEnabled(true);
    f->Speichern1->SetEnabled(true);

    // 3. The pictures of the previous plan are released at once, so none can
    // be shown again and nothing is kept for the rest of the run. Before the
    // first plan there are no field pictures of this window; references that
    // a grid may still hold then belong to no living window (only in tests,
    // which make many windows) and are just dropped.
    if (actPlan.planetType != -1) {
        ReleasePlanPictures(actPlan.pictures);
    } else {
        actPlan.pictures.surface.clear();
        actPlan.pictures.orbit.clear();
    }

    // 4., 5.
    actPlan.planetType = planetType;
    actPlan.Init();

    // 6.
    const InfoPlanet& planet = info.planet[planetType];
    LayOut(f, planet);

    // 7. The planet-dependent yields, read by the evaluation.
    info.building[orbitalYieldBuilding].production[0] = planet.orbitalYield;
    info.building[desertYieldBuilding].production[0] = planet.desertYield;
    info.building[mountainYieldBuilding].production[3] = planet.mountainYield;
    info.building[conditionalYieldBuilding].production[12] = planet.conditionalYield;

    // 8. Column by column: the surface rows, then the orbit rows.
    for (int x = 0; x < planet.columns; ++x) {
        FillColumn(actPlan.fields.surface, actPlan.initialFields.surface, planet.surface, x, planet.surfaceRows,
                   true);
        FillColumn(actPlan.fields.orbit, actPlan.initialFields.orbit, planet.orbit, x, planet.orbitRows, false);
    }

    // 9.
    unsavedChanges = false;

    // 10. The first evaluation.
    actPlan.ressources.UpdatePeople();
    actPlan.ShowProduction();
    actPlan.ShowTotalCosts();

    // 11. "Gesamt" (its click handler shows the totals just written).
    f->rbtAll->SetChecked(true);
}

// ---- The ten planet types under "Neu" ----

void TfrmMain::Standardplanet1Click(TObject*)
{
    if (graphic.ConfirmDiscard()) graphic.NewPlan(0);
}

void TfrmMain::Wstenplanet1Click(TObject*)
{
    if (graphic.ConfirmDiscard()) graphic.NewPlan(1);
}

void TfrmMain::Felsplanet1Click(TObject*)
{
    if (graphic.ConfirmDiscard()) graphic.NewPlan(2);
}

void TfrmMain::Lavaplanet1Click(TObject*)
{
    if (graphic.ConfirmDiscard()) graphic.NewPlan(3);
}

void TfrmMain::Eisplanet1Click(TObject*)
{
    if (graphic.ConfirmDiscard()) graphic.NewPlan(4);
}

void TfrmMain::GemigterPlanet1Click(TObject*)
{
    if (graphic.ConfirmDiscard()) graphic.NewPlan(5);
}

void TfrmMain::Wasserplanet1Click(TObject*)
{
    if (graphic.ConfirmDiscard()) graphic.NewPlan(6);
}

void TfrmMain::kleinesAsteroidenfeld1Click(TObject*)
{
    if (graphic.ConfirmDiscard()) graphic.NewPlan(7);
}

void TfrmMain::Eisasteroid1Click(TObject*)
{
    if (graphic.ConfirmDiscard()) graphic.NewPlan(8);
}

void TfrmMain::GroesAsteroidenfeld1Click(TObject*)
{
    if (graphic.ConfirmDiscard()) graphic.NewPlan(9);
}
