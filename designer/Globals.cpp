// The designer's global objects, defined in one translation unit so that
// they are constructed in the order actPlan -> graphic -> the picks ->
// programVersion and destroyed in reverse. No constructor here reads the
// catalogue `info`, so its place in the order does not matter.
#include "designer/Globals.h"

#include "designer/Graphic.h"

ActPlan actPlan;            // every grid empty
Graphic graphic;
FieldPosition firstPick;
FieldPosition secondPick;
AnsiString programVersion;  // empty; "064" from the main window's constructor on

bool unsavedChanges = false;
bool pickPending = false;
