/*
 * Turns the first two program arguments into the start-up command; only an exact first argument
 * "IMAGES" selects batch mode.
 */
#include "planner/CommandLine.h"

#include "platform/SysUtils.h"

StartupCommand ReadStartupCommand()
{
    const FilePath a1 = ParamStr(1);
    if (a1 == "IMAGES") return {StartupCommand::Batch, ParamStr(2)};
    if (!a1.IsEmpty()) return {StartupCommand::OpenColony, a1};
    return {StartupCommand::None, FilePath()};
}
