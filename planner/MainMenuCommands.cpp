// The main menu's file commands and the sorting switch: "Laden",
// "Speichern", "Screenshot" and "Alphabetische Sortierung".
#include "files/ColonyFile.h"
#include "files/Screenshot.h"
#include "plan/Globals.h"
#include "planner/FileCommands.h"
#include "planner/Graphic.h"
#include "planner/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"

void TfrmMain::Laden1Click(TObject*)
{
    LoadColonyCommand(this, OpenDialog1, [] { return graphic.ConfirmDiscard(); }, LoadColony, unsavedChanges);
}

void TfrmMain::Speichern1Click(TObject*) { SaveColonyCommand(SaveDialog1, SaveColony, unsavedChanges); }

// The choice holds for every plan until it is switched again; a new plan
// touches neither the check mark nor the flag.
void TfrmMain::AlphabetischeSortierung1Click(TObject*)
{
    AlphabetischeSortierung1->SetChecked(!AlphabetischeSortierung1->Checked());
    sortAlphabetically = AlphabetischeSortierung1->Checked();
}

// No plan is needed: the picture shows the window as it stands.
void TfrmMain::Screenshot1Click(TObject*)
{
    if (!SavePictureDialog1->Execute()) {
        ShowMessage("Screenshot konnte nicht gespeichert werden!");
        return;
    }
    SaveScreenshot(SavePictureDialog1->FileName, true);
}
