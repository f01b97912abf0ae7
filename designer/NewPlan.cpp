// A new layout: Graphic::NewPlan (the window sized for the planet type,
// every field set to the type's default and drawn) and the ten planet-type
// handlers under "Neu".
#include "catalogue/Info.h"
#include "designer/Globals.h"
#include "designer/Graphic.h"
#include "designer/TfrmMain.h"
#include "plan/CatalogueIndex.h"
#include "planner/FieldPictures.h"
#include "planner/PlanetLayout.h"

namespace {

// The boxes follow the planet's size; the window's outer size follows the
// two boxes alone.
void LayOut(TfrmMain* f, const InfoPlanet& planet, int planetType)
{
    // The designer's orbit box is 6 pixels shorter than the planner's.
    SizeFieldBoxes(f->grpPlanet, f->grpOrbit, planet, 32);

    // The large asteroid field shows its surface alone, whatever orbit rows
    // the catalogue gives it; any other type counts the orbit box, shown or
    // not.
    const int outerHeight = planetType == largeAsteroidFieldPlanet
                                ? f->grpPlanet->Height() + 66
                                : f->grpPlanet->Height() + f->grpOrbit->Height() + 62;
    SetOuterSize(f, f->grpPlanet->Width() + 20, outerHeight);

    f->grpOrbit->SetVisible(planet.orbitRows != 0);
}

// One column of one side: every field takes the planet's default type as
// its current and its initial type, and is drawn with it.
void FillColumn(FieldCells& fields, FieldCells& initialFields, const FieldGrid& types, int column, int rows,
                bool onSurface)
{
    for (int y = 0; y < rows; ++y) {
        const int t = types[column][y];
        graphic.DrawField(column, y, t, onSurface);
        fields[column][y].fieldType = t;
        initialFields[column][y].fieldType = t;
    }
}

}  // namespace

void Graphic::NewPlan(int planetType)
{
    TfrmMain* f = frmMain;

    // The pictures of the previous layout go at once, so none can be shown
    // again. Before the first layout there are no field pictures of this
    // window; references that a grid may still hold then belong to no living
    // window (only in tests, which make many windows) and are just dropped.
    if (actPlan.planetType != -1) {
        ReleasePlanPictures(actPlan.pictures);
    } else {
        actPlan.pictures.surface.clear();
        actPlan.pictures.orbit.clear();
    }

    actPlan.planetType = planetType;
    actPlan.Init();

    const InfoPlanet& planet = info.planet[planetType];
    LayOut(f, planet, planetType);

    // Column by column: the surface rows, then the orbit rows.
    for (int x = 0; x < planet.columns; ++x) {
        FillColumn(actPlan.fields.surface, actPlan.initialFields.surface, planet.surface, x, planet.surfaceRows,
                   true);
        FillColumn(actPlan.fields.orbit, actPlan.initialFields.orbit, planet.orbit, x, planet.orbitRows, false);
    }

    unsavedChanges = false;
    f->Speichern1->SetEnabled(true);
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
