// The two small display routines that every part of the window uses.
// (Image lists, new plans and field pictures have their own files.)
#include "planner/Graphic.h"

#include "plan/Globals.h"
#include "planner/TfrmMain.h"
#include "platform/Dialogs.h"

bool Graphic::ConfirmDiscard()
{
    if (!unsavedChanges) return true;
    return MessageBox(Ansi("Alle nichtgespeicherten Änderungen gehen verloren,\nwirklich fortsetzen?"),
                      "Warnung", MB_YESNO) == IDYES;
}

void Graphic::SetStatus(int panel, const AnsiString& text)
{
    frmMain->barStatus->SetPanelText(panel, text);
}
