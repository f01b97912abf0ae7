#include "designer/TfrmMain.h"
#include "designer/WinMain.h"
#include "planner/ProgramStart.h"
#include "platform/Forms.h"

int RunDesigner()
{
    return RunMainWindow("[QUAV] Brenmark",  // the window's own caption differs
                         [] {
                             // The only form; its constructor fills the catalogue.
                             Application->CreateForm(frmMain);
                         });
}

int WinMain(int argc, char** argv) { return InitializeAndRun(argc, argv, RunDesigner); }
