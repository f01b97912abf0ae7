// The routines the designer shares with the planner: the discard question
// and the filling of the image lists.
#include "designer/Graphic.h"

#include "designer/Globals.h"
#include "designer/TfrmMain.h"
#include "planner/DiscardQuestion.h"
#include "planner/ImageListLoading.h"

bool Graphic::ConfirmDiscard() { return AskToDiscard(unsavedChanges); }

void Graphic::LoadImageLists()
{
    TfrmMain* f = frmMain;
    FillImageLists(f->imlPlanets, f->imlFields, f->imlOthers, f->Neu1);
}
