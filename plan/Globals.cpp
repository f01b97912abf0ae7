// The unit's global objects, defined in one translation unit
// so that they are constructed in the order actPlan -> graphic ->
// programVersion and destroyed in reverse. The catalogue `info` is defined
// in catalogue/Info.cpp; no constructor here reads it, so its place in the
// order across translation units does not matter.
#include "plan/Globals.h"

#include "planner/Graphic.h"

ActPlan actPlan;           // every grid empty, every number, flag and the selection 0
Graphic graphic;           // empty resourceIcons
AnsiString programVersion; // empty; "064" from the main window's constructor on

bool unsavedChanges = false;
bool planExists = false;
bool sortAlphabetically = false;
int internalReputation = 0;
