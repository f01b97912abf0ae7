/*
 * Guards a program's start: StartWithDisplay calls winMain only when a display variable is set,
 * InitializeAndRun initialises the application before calling run, and RunMainWindow sets the
 * title, creates the forms and runs the loop. The last two catch any exception from their own
 * steps, show it and return 0.
 */
#include "planner/ProgramStart.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/Forms.h"
#include "platform/SysUtils.h"

namespace {

// A variable counts only when it is set and non-empty, so QT_QPA_PLATFORM=offscreen counts as a
// display too.
bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int StartWithDisplay(const char* program, int (*winMain)(int, char**), int argc, char** argv)
{
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "%s: no display found (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are not set).\n"
                     "Start the %s from a desktop session, or set QT_QPA_PLATFORM=offscreen.\n",
                     program, program);
        return 1;
    }
    return winMain(argc, argv);
}

int InitializeAndRun(int argc, char** argv, int (*run)())
{
    try {
        Application->Initialize(argc, argv);
    } catch (const Exception& e) {
        Application->ShowException(e);
        return 0;
    } catch (...) {
        // Anything not derived from Exception is shown as an Exception with empty text.
        Application->ShowException(Exception(""));
        return 0;
    }
    return run();
}

int RunMainWindow(const char* title, void (*createForms)())
{
    try {
        Application->Title = title;
        createForms();
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
    return 0;
}
