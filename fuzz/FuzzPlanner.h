#pragma once
// The planner's windows for the fuzz targets that go through them.
#include "FuzzSupport.h"
#include "planner/TfrmMain.h"
#include "sidewindows/TfrmSet.h"

// The main window on the sample catalogue with the settings window, the
// main window shown and after its start-up step (settings, image lists and
// icons; no command line), for the whole run. The start-up step reads the
// settings file of the scratch folder, where there is none.
inline void StartPlanner()
{
    StartBesideSampleCatalogue("planner");
    frmMain = new TfrmMain(nullptr);
    frmSet = new TfrmSet(nullptr);
    frmMain->Show();
    const InScratchFolder settingsFolder;
    frmMain->tmStartupTimer(nullptr);
}
