// The two small display routines that every part of the window uses.
// (Image lists, new plans and field pictures have their own files.)
#include "planner/Graphic.h"

#include "plan/Globals.h"
#include "planner/DiscardQuestion.h"
#include "planner/TfrmMain.h"

bool Graphic::ConfirmDiscard() { return AskToDiscard(unsavedChanges); }

void Graphic::SetStatus(int panel, const AnsiString& text)
{
    frmMain->barStatus->SetPanelText(panel, text);
}
