#pragma once
// "Laden" and "Speichern" of both main windows: the same guard, question,
// dialog and extension rule around each program's own colony reader and
// writer.
#include <functional>

#include "platform/FilePath.h"

class TForm;
class TOpenDialog;
class TSaveDialog;

using ColonyFileAction = void (*)(const FilePath& fileName);

// Asks confirmDiscard, then the open dialog, then reads the file chosen.
// Any error on the way shows "Ungültige Datei!" and closes `form` with
// unsavedChanges cleared, so no question follows. A file that a save cut
// short may have left in part is told of by a message saying where its old
// content lies: after "Ungültige Datei!", or after the file was read.
void LoadColonyCommand(TForm* form, TOpenDialog* dialog, const std::function<bool()>& confirmDiscard,
                       ColonyFileAction loadColony, bool& unsavedChanges);

// Reads the file named on the command line. An error leaves it as it
// came, its message followed by a line saying where the file's old content
// lies when a save cut short may have left the file in part; only the
// error of opening the file itself, before anything of it was read, goes
// without that line. Such a file raises that line as an Exception even
// when it reads.
void LoadColonyNamingCopy(ColonyFileAction loadColony, const FilePath& fileName);

// The save dialog, then writes the file (".tsrs" appended unless the name
// ends in exactly ".tsrs") and clears unsavedChanges. No guard: an error
// leaves this function and unsavedChanges as it was.
void SaveColonyCommand(TSaveDialog* dialog, ColonyFileAction saveColony, bool& unsavedChanges);
