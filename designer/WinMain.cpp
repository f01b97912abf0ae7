// The designer's program file: WinMain (designer/WinMainLib.cpp) behind a
// check for a display, without which the window system cannot start.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "designer/WinMain.h"

namespace {

bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "designer: no display found (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are not set).\n"
                     "Start the designer from a desktop session, or set QT_QPA_PLATFORM=offscreen.\n");
        return 1;
    }
    return WinMain(argc, argv);
}
