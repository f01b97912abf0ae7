#pragma once
// The planner's program entry, callable from tests.

// Steps 2 to 5 of WinMain on an initialised application: sets the title,
// creates the forms, runs the message loop; an escaping exception is shown
// with Application->ShowException. Returns 0, also after an error.
int RunPlanner();

// WinMain: Application->Initialize, then RunPlanner.
int WinMain(int argc, char** argv);
