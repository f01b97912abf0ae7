// Event handlers of TfrmMain whose work is not connected yet. They are
// declared and bound so that the window is complete; each body stays empty
// until its feature is connected and moves into its own file.
#include "planner/TfrmMain.h"

// ---- The planet types under "Neu" ----
// Each will call Graphic::ConfirmDiscard and then Graphic::NewPlan(p).
void TfrmMain::Standardplanet1Click(TObject*) {}        // planet type 0
void TfrmMain::Wstenplanet1Click(TObject*) {}           // planet type 1
void TfrmMain::Felsplanet1Click(TObject*) {}            // planet type 2
void TfrmMain::Lavaplanet1Click(TObject*) {}            // planet type 3
void TfrmMain::Eisplanet1Click(TObject*) {}             // planet type 4
void TfrmMain::GemigterPlanet1Click(TObject*) {}        // planet type 5
void TfrmMain::Wasserplanet1Click(TObject*) {}          // planet type 6
void TfrmMain::kleinesAsteroidenfeld1Click(TObject*) {} // planet type 7
void TfrmMain::Eisasteroid1Click(TObject*) {}           // planet type 8
void TfrmMain::GroesAsteroidenfeld1Click(TObject*) {}   // planet type 9

// ---- Main menu commands ----
// "Laden": ConfirmDiscard, OpenDialog1, LoadColony.
void TfrmMain::Laden1Click(TObject*) {}
// "Speichern": SaveDialog1, SaveColony.
void TfrmMain::Speichern1Click(TObject*) {}
// "Alphabetische Sortierung": check mark <-> sortAlphabetically.
void TfrmMain::AlphabetischeSortierung1Click(TObject*) {}
// "Auf Updates überprüfen": frmUpdate.
void TfrmMain::AufUpdatesberprfen2Click(TObject*) {}
// "Einstellungen": frmSet.
void TfrmMain::AufUpdatesberprfen1Click(TObject*) {}
// "Screenshot": SavePictureDialog1, SaveScreenshot.
void TfrmMain::Screenshot1Click(TObject*) {}
// "About...": frmAbout.
void TfrmMain::About1Click(TObject*) {}

// ---- Field popup menu ----
// Decodes the field picture's Tag into the selection, BuildFieldMenu.
void TfrmMain::PopupOpen(TObject*, TMouseButton, TShiftState, int, int) {}
// Dispatches on the entry's Tag: demolish, on/off, restore, Build, Terraform.
void TfrmMain::PopupClick(TObject*) {}
