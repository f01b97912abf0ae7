#include "planner/FileCommands.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/saving/SavedCopies.h"

namespace {

// Where the old content of a file lies that a save rewriting it in place
// left in part (a kill, a lost power supply): such a file may fail to
// read, or read as a plan that is neither the old nor the new one, and the
// copy is the way back to the plan it held.
// While another program rewrites the file, that is said instead.
std::optional<UnicodeString> CopyNote(const FilePath& fileName)
{
    try {
        const std::optional<FilePath> copy = CopyOfInterruptedSave(fileName);
        if (!copy) return std::nullopt;
        return Format("Das Speichern dieser Datei wurde abgebrochen. Ihr alter Inhalt liegt in %s.", {*copy});
    } catch (const EFOpenError& busy) {
        return busy.Message;
    }
}

// The error of opening the colony file `fileName` itself, which names that
// file, as against a picture's or another file's that the reader opens
// once the colony file was read.
bool CannotOpenTheFileItself(const Exception& error, const FilePath& fileName)
{
    if (!dynamic_cast<const EFOpenError*>(&error)) return false;
    const UnicodeString own = Format("Datei %s kann nicht geöffnet werden.", {fileName});
    return error.Message.Utf8().starts_with(own.Utf8());
}

}  // namespace

void LoadColonyCommand(TForm* form, TOpenDialog* dialog, const std::function<bool()>& confirmDiscard,
                       ColonyFileAction loadColony, bool& unsavedChanges)
{
    bool chosen = false;
    try {
        if (!confirmDiscard()) return;
        if (!dialog->Execute()) return;
        chosen = true;
        loadColony(dialog->FileName);
        if (const auto note = CopyNote(dialog->FileName)) ShowMessage(*note);
    } catch (...) {
        // The player gave up the plan knowingly before the file was chosen;
        // a file that cannot be read ends the program without a question.
        ShowMessage("Ungültige Datei!");
        if (chosen)
            if (const auto note = CopyNote(dialog->FileName)) ShowMessage(*note);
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

void LoadColonyNamingCopy(ColonyFileAction loadColony, const FilePath& fileName)
{
    try {
        loadColony(fileName);
    } catch (Exception& e) {
        // Only the colony file's own open comes before anything of it was
        // read (its reason says why, and nothing mixed was read); any
        // other error, a picture's that cannot be opened included, may
        // come from what a cut save mixed.
        if (!CannotOpenTheFileItself(e, fileName))
            if (const auto note = CopyNote(fileName)) e.Message = Format("%s\n%s", {e.Message, *note});
        throw;
    }
    // A file that reads but may be mixed is an error all the same: the
    // batch mode makes no picture of it.
    if (const auto note = CopyNote(fileName)) throw Exception(*note);
}
