#pragma once
// The one yes/no question of both programs.

// True when the caller may go on and discard the current plan: at once
// while `unsavedChanges` is false, else the answer Yes to the box "Warnung"
// "Alle nichtgespeicherten Änderungen gehen verloren,\nwirklich
// fortsetzen?" (No, or the box closed, is false).
bool AskToDiscard(bool unsavedChanges);
