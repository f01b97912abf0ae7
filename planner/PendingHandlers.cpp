// Event handlers of TfrmMain whose work is not connected yet. They are
// declared and bound so that the window is complete; each body stays empty
// until its feature is connected and moves into its own file.
#include "planner/TfrmMain.h"

// (The planet types under "Neu" live in planner/NewPlan.cpp.)

// ---- Main menu commands ----
// "Auf Updates überprüfen": frmUpdate.
void TfrmMain::AufUpdatesberprfen2Click(TObject*) {}
// "Einstellungen": frmSet.
void TfrmMain::AufUpdatesberprfen1Click(TObject*) {}
// "About...": frmAbout.
void TfrmMain::About1Click(TObject*) {}
