#pragma once
// Shared set-up of the planner's window tests: the application object on
// Qt's offscreen platform, the program file pointed at the built sample
// catalogue (ORVALIS_BIN_DIR), scripted boxes, and a fresh main window with
// its side windows per test.
#include <gtest/gtest.h>

#include "plan/Globals.h"
#include "planner/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "sidewindows/TfrmAbout.h"
#include "sidewindows/TfrmSet.h"
#include "sidewindows/TfrmUpdate.h"

#ifndef ORVALIS_BIN_DIR
#error "ORVALIS_BIN_DIR must name the folder with the sample catalogue"
#endif

// The program file as if the planner lay beside the sample catalogue.
inline FilePath SamplePlannerFile() { return FilePath::FromOsBytes(ORVALIS_BIN_DIR "/planner"); }

class PlannerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCommandLine(std::vector<FilePath>{SamplePlannerFile()});
        SetExeName(SamplePlannerFile());
        UiScript::Enable();
        UiScript::Reset();
        unsavedChanges = false;
        planExists = false;  // as at program start, whatever the previous test did
        // The field pictures of the previous test's window went with it.
        actPlan.pictures = PlanGraphic{};
        frmMain = new TfrmMain(nullptr);
        // The start-up step runs where a test calls it or switches its timer
        // back on: left on its own it would fire at a random point of any
        // test that waits, and fill the settings window anew.
        startupDueAtCreation_ = frmMain->tmStartup->Enabled();
        frmMain->tmStartup->SetEnabled(false);
        // The side windows, in the order WinMain creates them after the main
        // window (the start-up step fills the settings window).
        frmAbout = new TfrmAbout(nullptr);
        frmUpdate = new TfrmUpdate(nullptr);
        frmSet = new TfrmSet(nullptr);
    }
    void TearDown() override
    {
        delete frmSet;
        delete frmUpdate;
        delete frmAbout;
        frmSet = nullptr;
        frmUpdate = nullptr;
        frmAbout = nullptr;
        delete frmMain;
        frmMain = nullptr;
        UiScript::Reset();
    }

    // The plan's field in the given column and row, on the surface and in
    // the orbit.
    static Field& Surface(int column, int row) { return actPlan.fields.surface[column][row]; }
    static Field& Orbit(int column, int row) { return actPlan.fields.orbit[column][row]; }
    // The building stands built on the field, running or not.
    static void Place(Field& field, int building, bool active = true)
    {
        field.building = building;
        field.built = true;
        field.active = active;
    }

    bool startupDueAtCreation_ = false;  // the window as made, before the set-up stopped its timer
};

// The test program's main: the application object on the offscreen
// platform before any test runs.
#define PLANNER_TEST_MAIN()                     \
    int main(int argc, char** argv)             \
    {                                           \
        ::testing::InitGoogleTest(&argc, argv); \
        InitializeForTests();                   \
        return RUN_ALL_TESTS();                 \
    }
