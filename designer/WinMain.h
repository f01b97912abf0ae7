#pragma once
// The designer's program entry, callable from tests.

// Steps 2 to 5 of WinMain on an initialised application: sets the title,
// creates the main window, runs the message loop; an escaping exception is
// shown with Application->ShowException. Returns 0, also after an error.
int RunDesigner();

// WinMain: Application->Initialize, then RunDesigner.
int WinMain(int argc, char** argv);
