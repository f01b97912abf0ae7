// The main menu's file commands ("Laden", "Speichern", "Screenshot"), the
// sorting switch, and colony files named on the command line.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ErrorCases.h"
#include "PlannerWindowFixture.h"
#include "TempDir.h"
#include "files/ColonyFile.h"
#include "planner/Graphic.h"

#ifndef COLONY_FIXTURES
#error "COLONY_FIXTURES must name the folder of the colony fixture files"
#endif

namespace {

AnsiString Fixture(const char* name) { return AnsiString(COLONY_FIXTURES) + "/" + name; }

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> Kinds()
{
    std::vector<std::string> kinds;
    for (const UiScript::Shown& shown : UiScript::Log()) kinds.push_back(shown.kind);
    return kinds;
}

class FileCommandsTest : public PlannerWindowTest {
protected:
    void SetUp() override
    {
        PlannerWindowTest::SetUp();
        sortAlphabetically = false;
        internalReputation = 0;
        frmMain->Show();
    }
    void TearDown() override
    {
        sortAlphabetically = false;
        internalReputation = 0;
        PlannerWindowTest::TearDown();
    }

    // A plan with one edit, so that it counts as unsaved.
    static void EditedPlan()
    {
        graphic.NewPlan(0);
        actPlan.selection = Selection{0, 0, true};  // "Wiese"
        actPlan.selection.Build(0);
        ASSERT_TRUE(unsavedChanges);
    }

    TempDir dir_;
};

// ---------------------------------------------------------------- "Speichern"

TEST_F(FileCommandsTest, SaveAppendsTheExtensionUnlessItIsExactlyTsrs)
{
    std::filesystem::create_directory(dir_ / "save.d");
    const std::vector<std::pair<std::string, std::string>> names{
        {"plan", "plan.tsrs"},
        {"plan2.tsrs", "plan2.tsrs"},
        {"plan.TSRS", "plan.TSRS.tsrs"},
        {"plan.txt", "plan.txt.tsrs"},
        {"save.d/plan", "save.d/plan.tsrs"},  // the extension of the last part only
    };
    EditedPlan();
    for (const auto& [chosen, written] : names) {
        unsavedChanges = true;
        UiScript::PushFileName(dir_ / chosen);
        frmMain->Speichern1->Click();
        EXPECT_TRUE(Exists(dir_ / written)) << chosen;
        EXPECT_FALSE(unsavedChanges) << chosen;
    }
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, static_cast<int>(names.size())) << "no other file was written";
    EXPECT_EQ(UiScript::Log().back().kind, "SaveDialog");
    EXPECT_EQ(UiScript::Log().back().text, "TessaranSaves|*.tsrs");
}

TEST_F(FileCommandsTest, SaveCancelledKeepsTheChangesUnsaved)
{
    EditedPlan();
    UiScript::PushFileName(std::nullopt);
    frmMain->Speichern1->Click();
    EXPECT_TRUE(unsavedChanges);
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));

    // So a later "Neu" still asks.
    UiScript::PushAnswer(IDNO);
    frmMain->Standardplanet1->Click();
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"SaveDialog", "MessageBox"}));
}

// The menu bar's entry for `item`, as the player chooses it: its handler
// runs under the platform's guard, so an error goes to the error box.
QAction* EntryOf(const QList<QAction*>& actions, const TMenuItem* item)
{
    for (QAction* action : actions) {
        if (action->data().value<void*>() == item) return action;
        if (action->menu())
            if (QAction* found = EntryOf(action->menu()->actions(), item)) return found;
    }
    return nullptr;
}

void ChooseFromMenuBar(TMenuItem* item)
{
    const auto* bar = frmMain->Widget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* entry = EntryOf(bar->actions(), item);
    ASSERT_NE(entry, nullptr) << "no menu bar entry " << item->Caption();
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
}

// A file that cannot be written past the file-size limit (which binds even
// root, whom folder permissions do not stop): the program survives it, the
// error box names the system's reason, the file that was there stays as it
// was, and the plan still counts as unsaved.
TEST_F(FileCommandsTest, FailedSaveKeepsTheOldFileAndTheUnsavedChanges)
{
    EditedPlan();
    const std::string file = dir_.Write("plan.tsrs", "alt\r\n");

    FileSizeLimit limit;
    ASSERT_NO_FATAL_FAILURE(limit.Set(1024));  // a plan of planet type 0 is several kilobytes
    UiScript::PushFileName(file);
    ChooseFromMenuBar(frmMain->Speichern1);
    limit.Restore();

    ASSERT_EQ(Kinds(), (std::vector<std::string>{"SaveDialog", "Error"}));
    EXPECT_EQ(UiScript::Log()[1].text,
              Ansi("Datei ") + file + Ansi(" kann nicht erstellt werden. ") + Ansi(std::strerror(EFBIG)));
    EXPECT_EQ(TempDir::Read(file), "alt\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1)
        << "no temporary file is left behind";
    EXPECT_TRUE(unsavedChanges);

    // A folder that does not exist fails the same way.
    UiScript::PushFileName(dir_ / "missing/plan");
    EXPECT_THROW(frmMain->Speichern1->Click(), EFCreateError);
    EXPECT_TRUE(unsavedChanges);
}

// ---------------------------------------------------------------- "Laden"

TEST_F(FileCommandsTest, OpenAnsweredNoShowsNoDialog)
{
    EditedPlan();
    UiScript::PushAnswer(IDNO);
    UiScript::PushFileName(Fixture("class2.tsrs"));
    frmMain->Laden1->Click();
    EXPECT_EQ(Kinds(), std::vector<std::string>{"MessageBox"});
    EXPECT_EQ(actPlan.planetType, 0);
    EXPECT_TRUE(unsavedChanges);
    EXPECT_TRUE(frmMain->Visible());
}

TEST_F(FileCommandsTest, OpenLoadsTheChosenFile)
{
    EditedPlan();
    UiScript::PushAnswer(IDYES);
    UiScript::PushFileName(Fixture("class2.tsrs"));
    frmMain->Laden1->Click();
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"MessageBox", "OpenDialog"}));
    EXPECT_EQ(UiScript::Log()[1].text, "TessaranSaves|*.tsrs");
    EXPECT_EQ(actPlan.planetType, 7);
    EXPECT_FALSE(unsavedChanges);
    EXPECT_TRUE(frmMain->Visible());

    // Cancelled: nothing happens.
    UiScript::Reset();
    UiScript::PushFileName(std::nullopt);
    frmMain->Laden1->Click();
    EXPECT_EQ(Kinds(), std::vector<std::string>{"OpenDialog"});
    EXPECT_EQ(actPlan.planetType, 7);
}

// A bad file, or a typed name of a file that does not exist: the one
// message, and the program ends without a further question.
TEST_F(FileCommandsTest, OpenOfABadFileReportsAndCloses)
{
    for (const char* name : {"building_out_of_range.tsrs", "no_such_file.tsrs"}) {
        frmMain->Show();
        EditedPlan();
        UiScript::Reset();
        UiScript::PushAnswer(IDYES);
        UiScript::PushFileName(Fixture(name));
        frmMain->Laden1->Click();
        EXPECT_EQ(Kinds(), (std::vector<std::string>{"MessageBox", "OpenDialog", "ShowMessage"})) << name;
        EXPECT_EQ(UiScript::Log().back().text, Ansi("Ungültige Datei!")) << name;
        EXPECT_FALSE(unsavedChanges) << name;
        EXPECT_FALSE(frmMain->Visible()) << name;
    }
}

// ---------------------------------------------------------------- "Alphabetische Sortierung"

TEST_F(FileCommandsTest, SortingSwitchFollowsItsCheckMarkAcrossPlans)
{
    frmMain->AlphabetischeSortierung1->Click();
    EXPECT_TRUE(frmMain->AlphabetischeSortierung1->Checked());
    EXPECT_TRUE(sortAlphabetically);

    // A new plan, whether started or opened, keeps the choice.
    graphic.NewPlan(3);
    EXPECT_TRUE(frmMain->AlphabetischeSortierung1->Checked());
    EXPECT_TRUE(sortAlphabetically);
    LoadColony(Fixture("class2.tsrs"));
    EXPECT_TRUE(frmMain->AlphabetischeSortierung1->Checked());
    EXPECT_TRUE(sortAlphabetically);

    frmMain->AlphabetischeSortierung1->Click();
    EXPECT_FALSE(frmMain->AlphabetischeSortierung1->Checked());
    EXPECT_FALSE(sortAlphabetically);
}

// ---------------------------------------------------------------- "Screenshot"

TEST_F(FileCommandsTest, ScreenshotCancelledSaysSoAndWritesNothing)
{
    UiScript::PushFileName(std::nullopt);
    frmMain->Screenshot1->Click();
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"SaveDialog", "ShowMessage"}));
    EXPECT_EQ(UiScript::Log()[0].text, "JPEG-Grafikdatei (*.jpeg)|*.jpeg");
    EXPECT_EQ(UiScript::Log()[1].text, Ansi("Screenshot konnte nicht gespeichert werden!"));
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

// ---------------------------------------------------------------- command line

TEST_F(FileCommandsTest, CommandLineOpensTheNamedFile)
{
    SetCommandLine(std::vector<AnsiString>{SamplePlannerFile(), Fixture("class2.tsrs")});
    frmMain->tmStartupTimer(frmMain->tmStartup);
    EXPECT_EQ(actPlan.planetType, 7);
    EXPECT_EQ(frmMain->lblAns->Caption(), "15");
    EXPECT_TRUE(frmMain->Visible());
}

TEST_F(FileCommandsTest, BatchModeOpensTheFileAndCloses)
{
    // A copy, since the batch mode writes its picture beside the file.
    TempDir dir;
    const std::string colony = dir / "class2.tsrs";
    std::filesystem::copy_file(Fixture("class2.tsrs"), colony);
    SetCommandLine(std::vector<AnsiString>{SamplePlannerFile(), "IMAGES", FromOsPath(colony)});
    frmMain->tmStartupTimer(frmMain->tmStartup);
    EXPECT_TRUE(Exists(colony + ".jpeg"));
    EXPECT_EQ(actPlan.planetType, 7);
    EXPECT_FALSE(frmMain->Visible());
    EXPECT_TRUE(UiScript::Log().empty()) << "no question: an opened file counts as saved";
}

// A file that cannot be read: the error reaches the default error box, and
// the planner stays open with the plan as it was.
TEST_F(FileCommandsTest, BatchModeWithABadFileStaysOpen)
{
    for (const AnsiString& file : {Fixture("field_type_out_of_range.tsrs"), AnsiString()}) {
        frmMain->tmStartup->SetEnabled(true);
        SetCommandLine(std::vector<AnsiString>{SamplePlannerFile(), "IMAGES", file});
        EXPECT_THROW(frmMain->tmStartupTimer(frmMain->tmStartup), Exception) << file;
        EXPECT_EQ(actPlan.planetType, -1) << file;
        EXPECT_TRUE(frmMain->Visible()) << file;
    }
}

}  // namespace

PLANNER_TEST_MAIN()
