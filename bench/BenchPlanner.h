#pragma once
// Shared pieces of the planner's benchmarks: the application object on Qt's
// offscreen platform with the program file beside the sample catalogue
// (ORVALIS_BIN_DIR), the main window built once, the largest sample planet,
// a plan with every field built and running and its colony file; and from
// the tests' helpers the resident memory and a temporary folder.
#include <initializer_list>
#include <vector>

#include "ResidentMemory.h"
#include "TempDir.h"

#include "catalogue/Info.h"
#include "files/ColonyFile.h"
#include "plan/Globals.h"
#include "planner/Graphic.h"
#include "planner/TfrmMain.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#ifndef ORVALIS_BIN_DIR
#error "ORVALIS_BIN_DIR must name the folder with the sample catalogue"
#endif

// The application object (offscreen unless QT_QPA_PLATFORM names another;
// boxes scripted) and the program file as if the planner lay beside the
// sample catalogue; once per program.
inline void StartApplication()
{
    static const bool started = [] {
        InitializeForTests();
        const FilePath exe = FilePath::FromOsBytes(ORVALIS_BIN_DIR "/planner");
        SetCommandLine(std::vector<FilePath>{exe});
        SetExeName(exe);
        return true;
    }();
    (void)started;
}

// The application and the main window with the sample catalogue, built once
// and never shown; it stays until the program ends.
inline void StartMainWindow()
{
    static const bool started = [] {
        StartApplication();
        frmMain = new TfrmMain(nullptr);
        return true;
    }();
    (void)started;
}

// The planet type with the most fields (the first of equals).
inline int LargestPlanet()
{
    int best = 0, bestFields = -1;
    for (int p = 0; p < kPlanetCount; ++p) {
        const InfoPlanet& planet = info.planet[p];
        const int fields = planet.columns * (planet.surfaceRows + planet.orbitRows);
        if (fields > bestFields) {
            best = p;
            bestFields = fields;
        }
    }
    return best;
}

// The first building that the field type allows (it has a picture there),
// -1 when none.
inline int AllowedBuilding(int fieldType)
{
    const InfoField& field = info.field[fieldType];
    for (int b = 0; b < kBuildingCount && b < static_cast<int>(field.canBuild.size()); ++b)
        if (field.canBuild[b]) return b;
    return -1;
}

// Every field of the grid, of the type it has, gets the first building that
// type allows, built and running; a field whose type allows none stays empty.
inline void BuildEveryField(FieldCells& fields)
{
    for (auto& column : fields)
        for (Field& f : column) {
            f.building = AllowedBuilding(f.fieldType);
            f.built = f.building >= 0;
            f.active = f.built;
        }
}

// The number of built fields of the plan, surface and orbit.
inline int BuiltFields()
{
    int built = 0;
    for (const FieldCells* grid : {&actPlan.fields.surface, &actPlan.fields.orbit})
        for (const auto& column : *grid)
            for (const Field& f : column) built += f.built ? 1 : 0;
    return built;
}

// The main window with the sample catalogue, built once and never shown,
// and the colony file of the largest sample planet with every field built
// and running; both stay until the program ends.
inline const FilePath& LargestPlanFile()
{
    static const TempDir folder;
    static const FilePath file = [] {
        StartMainWindow();
        // The field types stay those the new plan took from the planet.
        graphic.NewPlan(LargestPlanet());
        BuildEveryField(actPlan.fields.surface);
        BuildEveryField(actPlan.fields.orbit);
        const FilePath name = folder.File("plan.tsrs");
        SaveColony(name);
        return name;
    }();
    return file;
}
