// The main menu's file commands: "Laden" and "Speichern".
#include "designer/ColonyFile.h"
#include "designer/Globals.h"
#include "designer/Graphic.h"
#include "designer/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"

void TfrmMain::Laden1Click(TObject*)
{
    try {
        if (!graphic.ConfirmDiscard()) return;
        if (!OpenDialog1->Execute()) return;
        LoadColony(OpenDialog1->FileName);
    } catch (...) {
        // The player gave up the layout knowingly before the file was
        // chosen; a file that cannot be read ends the program without a
        // question.
        ShowMessage(Ansi("Ungültige Datei!"));
        unsavedChanges = false;
        Close();
    }
}

// No guard: a file that cannot be written reaches the default error box,
// and the layout keeps counting as unsaved.
void TfrmMain::Speichern1Click(TObject*)
{
    if (!SaveDialog1->Execute()) return;
    AnsiString name = SaveDialog1->FileName;
    // Only the exact extension counts: "plan.TSRS" becomes "plan.TSRS.tsrs".
    if (ExtractFileExt(name) != ".tsrs") name += ".tsrs";
    SaveColony(name);
    unsavedChanges = false;
}
