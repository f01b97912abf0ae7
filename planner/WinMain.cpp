// The planner's program file: WinMain (planner/WinMainLib.cpp) behind a check for
// a display, without which the window system cannot start.
#include "planner/WinMain.h"
#include "planner/ProgramStart.h"

int main(int argc, char** argv) { return StartWithDisplay("planner", WinMain, argc, argv); }
