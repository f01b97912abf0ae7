/*
 * Asks the discard question only when changes are unsaved; any answer but Yes refuses.
 */
#include "planner/DiscardQuestion.h"

#include "platform/Dialogs.h"

bool AskToDiscard(bool unsavedChanges)
{
    if (!unsavedChanges) return true;
    return MessageBox("Alle nichtgespeicherten Änderungen gehen verloren,\nwirklich fortsetzen?",
                      "Warnung", MB_YESNO) == IDYES;
}
