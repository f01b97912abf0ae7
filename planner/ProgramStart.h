#pragma once
// The program files of both programs: the check for a display before the
// window system starts, and the frame around the main window's run that
// turns every escaping error into a box and the exit code 0.

// main's body: without a display (DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM all unset or empty) a message naming `program` goes to
// stderr and the result is 1; else winMain(argc, argv).
int StartWithDisplay(const char* program, int (*winMain)(int, char**), int argc, char** argv);

// WinMain: Application->Initialize, then run(). An error of the
// initialisation is shown with Application->ShowException and gives 0.
int InitializeAndRun(int argc, char** argv, int (*run)());

// Sets the application's title, calls createForms (the main window first),
// runs the message loop; an escaping exception is shown with
// Application->ShowException. Returns 0, also after an error.
int RunMainWindow(const char* title, void (*createForms)());
