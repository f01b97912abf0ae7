#pragma once
// The designer's program-wide values. The catalogue `info` is the
// planner's (catalogue/Info.h); the designer fills only its field types and
// planet types. The display object `graphic` is declared in
// designer/Graphic.h, the main window `frmMain` in designer/TfrmMain.h.
#include "designer/ActPlan.h"
#include "platform/AnsiString.h"

// A field of the surface grid: column x, row y.
struct FieldPosition {
    int x = 0;
    int y = 0;
};

// The layout being edited.
extern ActPlan actPlan;
// "064" from the main window's constructor on: the version line written.
extern AnsiString programVersion;
// Set by a completed swap; cleared by a new plan (and so every opened file)
// and a completed save.
extern bool unsavedChanges;
// The two fields of a swap, and whether a first field has been picked.
extern FieldPosition firstPick;
extern FieldPosition secondPick;
extern bool pickPending;
