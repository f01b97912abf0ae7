#pragma once
// The plan and the program-wide values.
#include "plan/ActPlan.h"
#include "platform/AnsiString.h"

// The one plan being edited.
extern ActPlan actPlan;
// "064" from the main window's constructor on; empty before.
extern AnsiString programVersion;
// Set by every field edit; cleared by a new plan, a completed save, a failed open.
extern bool unsavedChanges;
// Set by the first new plan, never cleared.
extern bool planExists;
// Copied from the check mark of "Alphabetische Sortierung".
extern bool sortAlphabetically;
// From the settings file / settings window / the last opened colony file.
extern int internalReputation;
