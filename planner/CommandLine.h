#pragma once
// The planner's command line as the start-up step reads it.
#include "platform/FilePath.h"

struct StartupCommand {
    enum Kind {
        None,        // no first argument: wait for the user with no plan
        OpenColony,  // any other first argument: open it as a colony file
        Batch,       // first argument exactly "IMAGES": open the second, save its picture, close
    };
    Kind kind = None;
    FilePath fileName;  // the colony file (empty for None; may be empty for Batch)
};

// From ParamStr(1) and ParamStr(2). "IMAGES" is compared exactly and
// case-sensitively ("images" is a file name); arguments after the first
// (normal mode) or the second (batch mode) are ignored.
StartupCommand ReadStartupCommand();
