#pragma once
// The JPEG picture of the planner's main window.
#include "platform/FilePath.h"

// Saves the main window as the screen shows it (frame, title bar and menu
// bar, at the window's outer size) as a JPEG file: under `fileName` when its
// extension is exactly ".jpeg", otherwise under `fileName` + ".jpeg". Tells
// of success when `showSuccess`, and of any failure to convert or write the
// picture, in a message box; only an error while capturing the window
// reaches the caller.
void SaveScreenshot(const FilePath& fileName, bool showSuccess);
