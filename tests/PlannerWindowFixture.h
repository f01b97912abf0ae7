#pragma once
// Shared set-up of the planner's window tests: the application object on
// Qt's offscreen platform, the program file pointed at the built sample
// catalogue (ORVALIS_BIN_DIR), scripted boxes, and a fresh main window per
// test.
#include <gtest/gtest.h>

#include "plan/Globals.h"
#include "planner/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#ifndef ORVALIS_BIN_DIR
#error "ORVALIS_BIN_DIR must name the folder with the sample catalogue"
#endif

// The program file as if the planner lay beside the sample catalogue.
inline AnsiString SamplePlannerFile() { return AnsiString(ORVALIS_BIN_DIR) + "/planner"; }

class PlannerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCommandLine(std::vector<AnsiString>{SamplePlannerFile()});
        SetExeName(SamplePlannerFile());
        UiScript::Enable();
        UiScript::Reset();
        unsavedChanges = false;
        // The field pictures of the previous test's window went with it.
        actPlan.pictures = PlanGraphic{};
        frmMain = new TfrmMain(nullptr);
    }
    void TearDown() override
    {
        delete frmMain;
        frmMain = nullptr;
        UiScript::Reset();
    }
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
