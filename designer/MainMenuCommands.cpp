// The main menu's file commands: "Laden" and "Speichern".
#include "designer/ColonyFile.h"
#include "designer/Globals.h"
#include "designer/Graphic.h"
#include "designer/TfrmMain.h"
#include "planner/FileCommands.h"

// Hands the shared planner command the designer's discard question, reader and unsaved-changes
// flag.
void TfrmMain::Laden1Click(TObject*)
{
    LoadColonyCommand(this, OpenDialog1, [] { return graphic.ConfirmDiscard(); }, LoadColony, unsavedChanges);
}

// Same shared pattern, with the designer's writer.
void TfrmMain::Speichern1Click(TObject*) { SaveColonyCommand(SaveDialog1, SaveColony, unsavedChanges); }
