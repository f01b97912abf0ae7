// The designer's program file: WinMain (designer/WinMainLib.cpp) behind a check for
// a display, without which the window system cannot start.
#include "designer/WinMain.h"
#include "planner/ProgramStart.h"

int main(int argc, char** argv) { return StartWithDisplay("designer", WinMain, argc, argv); }
