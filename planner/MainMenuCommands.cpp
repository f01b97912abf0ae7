// The main menu's file commands and the sorting switch: "Laden",
// "Speichern", "Screenshot" and "Alphabetische Sortierung".
#include "files/ColonyFile.h"
#include "files/Screenshot.h"
#include "plan/Globals.h"
#include "planner/Graphic.h"
#include "planner/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"

void TfrmMain::Laden1Click(TObject*)
{
    try {
        if (!graphic.ConfirmDiscard()) return;
        if (!OpenDialog1->Execute()) return;
        LoadColony(OpenDialog1->FileName);
    } catch (...) {
        // The player gave up the plan knowingly before the file was chosen;
        // a file that cannot be opened ends the program without a question.
        ShowMessage(Ansi("Ungültige Datei!"));
        unsavedChanges = false;
        Close();
    }
}

// No guard: a file that cannot be written reaches the default error box,
// and the plan keeps counting as unsaved.
void TfrmMain::Speichern1Click(TObject*)
{
    if (!SaveDialog1->Execute()) return;
    AnsiString name = SaveDialog1->FileName;
    // Only the exact extension counts: "plan.TSRS" becomes "plan.TSRS.tsrs".
    if (ExtractFileExt(name) != ".tsrs") name += ".tsrs";
    SaveColony(name);
    unsavedChanges = false;
}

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
        ShowMessage(Ansi("Screenshot konnte nicht gespeichert werden!"));
        return;
    }
    SaveScreenshot(SavePictureDialog1->FileName, true);
}
