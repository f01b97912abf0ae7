#pragma once
// Colony files written back by the fuzz targets that open them.
#include "FuzzSupport.h"
#include "files/ColonyData.h"
#include "platform/Classes.h"

// A colony file read with the planner's parser.
inline ColonyData ParseColonyFile(const FilePath& fileName)
{
    TStringList lines;
    lines.LoadFromFile(fileName);
    return ParseColony(lines);
}

// Saves the open plan with `save` (a program's SaveColony) into the scratch
// folder and parses the saved file: a file that a program wrote and the
// planner cannot read is a fault.
inline ColonyData SaveAndParse(void (*save)(const FilePath& fileName))
{
    const FilePath fileName = ScratchFolder().File("saved.tsrs");
    save(fileName);
    try {
        return ParseColonyFile(fileName);
    } catch (const Exception& e) {
        Fault("the saved file does not parse: " + e.Message.Utf8());
    }
}
