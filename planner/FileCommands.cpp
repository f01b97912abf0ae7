#include "planner/FileCommands.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

void LoadColonyCommand(TForm* form, TOpenDialog* dialog, const std::function<bool()>& confirmDiscard,
                       ColonyFileAction loadColony, bool& unsavedChanges)
{
    try {
        if (!confirmDiscard()) return;
        if (!dialog->Execute()) return;
        loadColony(dialog->FileName);
    } catch (...) {
        // The player gave up the plan knowingly before the file was chosen;
        // a file that cannot be read ends the program without a question.
        ShowMessage("Ungültige Datei!");
        unsavedChanges = false;
        form->Close();
    }
}

// No guard: a file that cannot be written reaches the default error box,
// and the plan keeps counting as unsaved.
void SaveColonyCommand(TSaveDialog* dialog, ColonyFileAction saveColony, bool& unsavedChanges)
{
    if (!dialog->Execute()) return;
    FilePath name = dialog->FileName;
    // Only the exact extension counts: "plan.TSRS" becomes "plan.TSRS.tsrs".
    if (ExtractFileExt(name) != ".tsrs") name += ".tsrs";
    saveColony(name);
    unsavedChanges = false;
}
