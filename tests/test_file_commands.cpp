// The main menu's file commands ("Laden", "Speichern", "Screenshot"), the
// sorting switch, and colony files named on the command line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ErrorCases.h"
#include "KeptCopies.h"
#include "KilledSaves.h"
#include "NamingFaults.h"
#include "PlannerWindowFixture.h"
#include "SyscallFilters.h"
#include "TempDir.h"
#include "files/ColonyFile.h"
#include "planner/FileCommands.h"
#include "planner/Graphic.h"
#include "planner/ImageListLoading.h"
#include "platform/Classes.h"
#include "platform/saving/TestSeams.h"
#include "platform/saving/WholeFile.h"

#ifndef COLONY_FIXTURES
#error "COLONY_FIXTURES must name the folder of the colony fixture files"
#endif

namespace {

namespace fs = std::filesystem;

std::string FixturePath(const char* name) { return std::string(COLONY_FIXTURES) + "/" + name; }
FilePath Fixture(const char* name) { return FilePath::FromOsBytes(FixturePath(name)); }

// File names in Cyrillic, CJK and Windows-1252 letters, on disk in UTF-8.
const std::vector<std::string> kScriptNames = {"иван", "日本", "中国", "Größe"};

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
        UiScript::PushFileName(dir_.File(chosen));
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
    UiScript::PushFileName(dir_.File("plan.tsrs"));
    ChooseFromMenuBar(frmMain->Speichern1);
    limit.Restore();

    ASSERT_EQ(Kinds(), (std::vector<std::string>{"SaveDialog", "Error"}));
    EXPECT_EQ(UiScript::Log()[1].text.Utf8(),
              "Datei " + file + " kann nicht erstellt werden. " + SysErrorMessage(EFBIG).Utf8());
    EXPECT_EQ(TempDir::Read(file), "alt\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1)
        << "no temporary file is left behind";
    EXPECT_TRUE(unsavedChanges);

    // A folder that does not exist fails the same way.
    UiScript::PushFileName(dir_.File("missing/plan"));
    EXPECT_THROW(frmMain->Speichern1->Click(), EFCreateError);
    EXPECT_TRUE(unsavedChanges);
}

// Saves that cannot put the plan in place: the rename over the old file
// refused once the new one was complete, and a named pipe as the file
// (never opened, so the save does not wait for a reader). Each is a failed
// save with its reason; the old file or the pipe stays as it was, nothing
// is left beside it, and the plan still counts as unsaved.
TEST_F(FileCommandsTest, SaveThatCannotPutThePlanInPlaceFails)
{
    EditedPlan();
    const std::string file = dir_.Write("plan.tsrs", "alt\r\n");
    const std::string pipe = dir_ / "pipe.tsrs";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    {
        const NamingFault fault(RefuseTheRename);
        UiScript::PushFileName(dir_.File("plan.tsrs"));
        EXPECT_EQ(MessageOf<EFCreateError>([] { frmMain->Speichern1->Click(); }).Utf8(),
                  "Datei " + file + " kann nicht erstellt werden. " + SysErrorMessage(EIO).Utf8());
    }
    EXPECT_EQ(TempDir::Read(file), "alt\r\n");
    EXPECT_TRUE(unsavedChanges);

    UiScript::PushFileName(dir_.File("pipe.tsrs"));
    EXPECT_EQ(MessageOf<EFCreateError>([] { frmMain->Speichern1->Click(); }).Utf8(),
              "Datei " + pipe + " kann nicht erstellt werden. Keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket)");
    struct stat info {};
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(unsavedChanges);
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"pipe.tsrs", "plan.tsrs"}));
}

// The longest name the file system takes (255 bytes: 125 Cyrillic letters
// of two bytes each and ".tsrs"): the plan is saved under it and saved over
// again, and a failed save there names its reason and keeps the file. One
// letter more, and the error box names the file system's own reason.
TEST_F(FileCommandsTest, AFileOfTheLongestNameIsSavedOverAgain)
{
    const std::string longest = LongestFileName();
    ASSERT_EQ(longest.size(), 255u);
    const std::string file = dir_ / longest;
    EditedPlan();
    for (const int reputation : {7, 1000000}) {
        internalReputation = reputation;
        unsavedChanges = true;
        UiScript::PushFileName(dir_.File(longest));
        ChooseFromMenuBar(frmMain->Speichern1);
        TStringList lines;
        lines.LoadFromFile(dir_.File(longest));
        EXPECT_EQ(lines[2], IntToStr(reputation));
        EXPECT_FALSE(unsavedChanges);
    }
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"SaveDialog", "SaveDialog"}));
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{longest});

    const std::string saved = TempDir::Read(file);
    unsavedChanges = true;
    FileSizeLimit limit;
    ASSERT_NO_FATAL_FAILURE(limit.Set(1024));
    UiScript::PushFileName(dir_.File(longest));
    ChooseFromMenuBar(frmMain->Speichern1);
    limit.Restore();
    EXPECT_EQ(UiScript::Log().back().text.Utf8(),
              "Datei " + file + " kann nicht erstellt werden. " + SysErrorMessage(EFBIG).Utf8());
    EXPECT_EQ(TempDir::Read(file), saved);
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{longest});
    EXPECT_TRUE(unsavedChanges);

    UiScript::PushFileName(dir_.File("я" + longest));
    ChooseFromMenuBar(frmMain->Speichern1);
    EXPECT_EQ(UiScript::Log().back().text.Utf8(),
              "Datei " + (dir_ / ("я" + longest)) + " kann nicht erstellt werden. " +
                  SysErrorMessage(ENAMETOOLONG).Utf8());
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{longest});
}

// A colony file saved by the planner's own routine and killed at random
// moments, on both roads to the file: it always holds one plan whole (or,
// rewritten in place, the copy of the old one is there), and no stray file
// stays in the player's folder.
class KilledColonySave : public FileCommandsTest, public ::testing::WithParamInterface<SaveRoad> {};

TEST_P(KilledColonySave, LosesNeitherPlan)
{
    EditedPlan();
    // Two plans that differ in the internal reputation they carry.
    const auto save = [](const std::string& file, int n) {
        internalReputation = n % 2 ? 1000000 : 7;
        SaveColony(FilePath::FromOsBytes(file));
    };
    ExpectNothingLostToKills(GetParam(), "plan.tsrs", SavedContents(save, dir_ / "muster.tsrs"), save);
}

INSTANTIATE_TEST_SUITE_P(Roads, KilledColonySave, ::testing::Values(SaveRoad::Replace, SaveRoad::InPlace),
                         [](const ::testing::TestParamInfo<SaveRoad>& i) { return std::string(NameOf(i.param)); });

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
        EXPECT_EQ(UiScript::Log().back().text, "Ungültige Datei!") << name;
        EXPECT_FALSE(unsavedChanges) << name;
        EXPECT_FALSE(frmMain->Visible()) << name;
    }
}

// In a child: what the batch mode says of `file`, after a "|": its error's
// message, or "batch went through".
static std::string WhatTheBatchSays(const std::string& file)
{
    UiScript::Reset();
    frmMain->tmStartup->SetEnabled(true);
    SetCommandLine(std::vector<FilePath>{SamplePlannerFile(), FilePath::FromOsBytes("IMAGES"),
                                         FilePath::FromOsBytes(file)});
    try {
        frmMain->tmStartupTimer(frmMain->tmStartup);
        return "|batch went through";
    } catch (const Exception& e) {
        return "|" + e.Message.Utf8();
    }
}

// In a child: what opening `file` says from the command line (the error's
// message, or "read") and then from the menu (each message after a "|").
static std::string WhatOpeningSays(const std::string& file)
{
    std::string said = "read";
    try {
        LoadColonyNamingCopy(LoadColony, FilePath::FromOsBytes(file));
    } catch (const Exception& e) {
        said = e.Message.Utf8();
    }
    unsavedChanges = false;
    UiScript::Reset();
    UiScript::PushFileName(FilePath::FromOsBytes(file));
    frmMain->Laden1->Click();
    for (const UiScript::Shown& shown : UiScript::Log())
        if (shown.kind == "ShowMessage") said += "|" + shown.text.Utf8();
    return said;
}

// A save rewriting a plan in place (its folder takes no new file) killed
// part-way leaves the file holding the start of the new plan, which fails
// to read, and the old plan in the player's cache. Opening the file says
// where the old plan lies: from the menu in a message after "Ungültige
// Datei!", from the command line in a line after the error's message.
TEST_F(FileCommandsTest, OpeningAFileASaveLeftInPartSaysWhereTheOldPlanLies)
{
    EditedPlan();
    SaveColony(dir_.File("muster.tsrs"));
    const std::string newPlan = TempDir::Read(dir_ / "muster.tsrs");
    const std::string oldPlan = TempDir::Read(FixturePath("class2.tsrs"));
    // The file may grow to `limit` bytes: the first write of the new plan
    // stops there, and the kill falls on the write of the rest.
    constexpr size_t limit = 2048;
    ASSERT_LT(oldPlan.size(), limit);
    ASSERT_GT(newPlan.size(), limit);
    ASSERT_NE(newPlan.size() - limit, oldPlan.size());

    const PlayersFileInAReadOnlyFolder player(dir_, oldPlan);
    const std::string &folder = player.folder, &cache = player.cache, &file = player.file;
    const auto becomeThePlayer = [&] { player.BecomeThePlayer(); };

    const ChildOutcome killed = RunInChild([&] {
        becomeThePlayer();
        LimitFileSize(limit);
        KillAtAWriteOfSize(static_cast<unsigned>(newPlan.size() - limit));
        SaveColony(FilePath::FromOsBytes(file));
        return std::string("not killed");
    });
    chmod(folder.c_str(), 0755);
    if (killed.Skipped()) GTEST_SKIP() << killed.text;
    ASSERT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGSYS) << killed.Describe();
    ASSERT_EQ(TempDir::Read(file), newPlan.substr(0, limit));
    const std::string note = NoteNamingTheOnlyCopy(cache, oldPlan);
    ASSERT_NE(note, "");

    // The child answers with the command line's message and the texts the
    // menu showed, each after a separator.
    const ChildOutcome opened = RunInChild([&] {
        becomeThePlayer();
        return WhatOpeningSays(file);
    });
    ASSERT_TRUE(opened.Finished()) << opened.Describe();
    const size_t menu = opened.text.find('|');
    ASSERT_NE(menu, std::string::npos) << opened.text;
    const std::string commandLine = opened.text.substr(0, menu);
    EXPECT_TRUE(commandLine.size() > note.size() + 1 && commandLine.ends_with("\n" + note)) << commandLine;
    EXPECT_EQ(commandLine.find("Das Speichern"), commandLine.size() - note.size()) << "the error's own message first";
    EXPECT_EQ(opened.text.substr(menu), "|Ungültige Datei!|" + note);

    // Without the copy, the messages are as they were.
    fs::remove_all(cache);
    frmMain->Show();
    UiScript::Reset();
    UiScript::PushFileName(FilePath::FromOsBytes(file));
    unsavedChanges = false;
    frmMain->Laden1->Click();
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"OpenDialog", "ShowMessage"}));
    EXPECT_EQ(UiScript::Log().back().text, "Ungültige Datei!");
}

// A plan that a rewrite in place by the designer cut between pages reads
// as a plan that is neither the old nor the new one. The planner names the
// designer's copy whenever it opens the file: from the menu after reading
// it, from the command line as the error, and in the batch mode, which
// makes no picture of it. Once a save of the file completes, the copy and
// the message go.
TEST_F(FileCommandsTest, APlanCutBetweenPagesThatReadsNamesTheDesignersCopy)
{
    const std::string oldPlan = TempDir::Read(FixturePath("class2.tsrs"));
    const PlayersFileInAReadOnlyFolder player(dir_, oldPlan);
    const std::string &cache = player.cache, &file = player.file;
    const auto becomeThePlayer = [&] { player.BecomeThePlayer(); };
    const ChildOutcome killed = CutPlanBetweenPages(player, oldPlan, "designer");
    if (killed.Skipped()) GTEST_SKIP() << killed.text;
    ASSERT_TRUE(WIFSIGNALED(killed.status)) << killed.Describe();
    const std::string note = NoteNamingTheOnlyCopy(cache, oldPlan);
    ASSERT_NE(note, "");

    // The child answers with what each way of opening said, each after a
    // separator.
    const ChildOutcome opened = RunInChild([&] {
        becomeThePlayer();
        std::string said = WhatOpeningSays(file);
        said += "|" + std::to_string(internalReputation) + (frmMain->Visible() ? " open" : " closed");
        said += "|batch" + WhatTheBatchSays(file);
        said += UiScript::Log().empty() ? "" : "|a box";
        return said;
    });
    ASSERT_TRUE(opened.Finished()) << opened.Describe();
    EXPECT_EQ(opened.text, note + "|" + note + "|16 open|batch|" + note);

    // A save of the file that completes removes the copy; the file then
    // opens without a word.
    const ChildOutcome saved = RunInChild([&] {
        becomeThePlayer();
        WriteWholeFile(FilePath::FromOsBytes(file), oldPlan);
        return std::string("saved");
    });
    ASSERT_TRUE(saved.Finished()) << saved.Describe();
    EXPECT_EQ(CopiesBelow(cache), std::vector<std::string>{});
    // (No batch here: its picture, in a forked copy of this process, would
    // wait for Qt's threads, which stayed behind.)
    const ChildOutcome reopened = RunInChild([&] {
        becomeThePlayer();
        return WhatOpeningSays(file);
    });
    ASSERT_TRUE(reopened.Finished()) << reopened.Describe();
    EXPECT_EQ(reopened.text, "read");
}

// In a child: what each way of opening `file` says, each after a "|": the
// command line (the error's message, or "read"), the menu bar's "Laden"
// (each message shown) and the batch mode (its error's message, or "batch
// went through").
static std::string WhatEachWaySays(const std::string& file)
{
    std::string said;
    try {
        LoadColonyNamingCopy(LoadColony, FilePath::FromOsBytes(file));
        said = "read";
    } catch (const Exception& e) {
        said = e.Message.Utf8();
    }
    unsavedChanges = false;
    UiScript::Reset();
    UiScript::PushFileName(FilePath::FromOsBytes(file));
    ChooseFromMenuBar(frmMain->Laden1);
    for (const UiScript::Shown& shown : UiScript::Log())
        if (shown.kind != "OpenDialog") said += "|" + shown.text.Utf8();
    return said + WhatTheBatchSays(file);
}

// A designer's rewrite in place cut at a page's end inside a field leaves
// a plan that reads, up to that field, whose building no picture shows on
// the field's new type. The picture's error comes once the plan was read,
// so each way of opening names the copy after it: the command line and the
// batch mode in a line after the picture's message, the menu after
// "Ungültige Datei!".
TEST_F(FileCommandsTest, APlanCutInAFieldThatAsksForAMissingPictureNamesTheCopy)
{
    const std::string plan = TempDir::Read(FixturePath("class2.tsrs"));
    const std::string picture = "Datei " + ImagePath("m\\1\\b10\\0.gif").OsBytes() +
                                " kann nicht geöffnet werden. " + SysErrorMessage(ENOENT).Utf8();
    for (const size_t step : {512, 1024}) {
        SCOPED_TRACE(step);
        TempDir dir;
        const TornField plans = PlansTornInAField(plan, step);
        // Each plan whole reads: only their mix asks for the missing picture.
        for (const std::string* whole : {&plans.older, &plans.newer}) {
            const std::string file = dir.Write("ganz.tsrs", *whole);
            EXPECT_NO_THROW(LoadColony(FilePath::FromOsBytes(file)));
            fs::remove(file);
        }
        const PlayersFileInAReadOnlyFolder player(dir, plans.older);
        const ChildOutcome killed = CutBetweenPages(player, plans.older, plans.newer, step, "designer");
        if (killed.Skipped()) GTEST_SKIP() << killed.text;
        ASSERT_TRUE(WIFSIGNALED(killed.status)) << killed.Describe();
        ASSERT_EQ(TempDir::Read(player.file), plans.newer.substr(0, step) + plans.older.substr(step));
        const std::string note = NoteNamingTheOnlyCopy(player.cache, plans.older);
        ASSERT_NE(note, "");

        const ChildOutcome opened = RunInChild([&] {
            player.BecomeThePlayer();
            return WhatEachWaySays(player.file);
        });
        ASSERT_TRUE(opened.Finished()) << opened.Describe();
        EXPECT_EQ(opened.text, picture + "\n" + note + "|Ungültige Datei!|" + note + "|" + picture + "\n" + note);
    }
}

// The error of opening the colony file itself comes before anything of it
// was read, and goes without the note also where a copy of the file is
// kept: a name beside it that does not exist, and the file while a save
// rewriting it in place is held at its cut, which each way says once (the
// menu after "Ungültige Datei!", where the look for its copy is refused
// the same way).
TEST_F(FileCommandsTest, AnErrorOpeningTheColonyFileItselfGoesWithoutTheNote)
{
    const std::string plan = TempDir::Read(FixturePath("class2.tsrs"));
    const PlayersFileInAReadOnlyFolder player(dir_, plan);
    const std::string missing = player.folder + "/fehlt.tsrs";
    const std::string notFound = "Datei " + missing + " kann nicht geöffnet werden. " + SysErrorMessage(ENOENT).Utf8();
    const std::string busy =
        "Datei " + player.file + " kann nicht geöffnet werden. Die Datei wird gerade von einem anderen Programm gespeichert";

    SaveHeldAtTheCut save([&] { player.BecomeThePlayer(); }, player.file, WithReputationAndLimit(plan, "16", "400"));
    const ChildOutcome opened = RunInChild([&] {
        player.BecomeThePlayer();
        if (!save.AtTheCut()) return std::string("the save never reached its cut");
        return WhatEachWaySays(missing) + "||" + WhatEachWaySays(player.file);
    });
    EXPECT_TRUE(save.Release());
    EXPECT_EQ(CopiesBelow(player.cache), std::vector<std::string>{}) << "the save completed";
    ASSERT_TRUE(opened.Finished()) << opened.Describe();
    EXPECT_EQ(opened.text, notFound + "|Ungültige Datei!|" + notFound + "||" + busy + "|Ungültige Datei!|" + busy + "|" + busy);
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
    EXPECT_EQ(UiScript::Log()[1].text, "Screenshot konnte nicht gespeichert werden!");
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

// ---------------------------------------------------------------- command line

TEST_F(FileCommandsTest, CommandLineOpensTheNamedFile)
{
    SetCommandLine(std::vector<FilePath>{SamplePlannerFile(), Fixture("class2.tsrs")});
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
    std::filesystem::copy_file(FixturePath("class2.tsrs"), colony);
    SetCommandLine(
        std::vector<FilePath>{SamplePlannerFile(), FilePath::FromOsBytes("IMAGES"), dir.File("class2.tsrs")});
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
    for (const FilePath& file : {Fixture("field_type_out_of_range.tsrs"), FilePath()}) {
        frmMain->tmStartup->SetEnabled(true);
        SetCommandLine(std::vector<FilePath>{SamplePlannerFile(), FilePath::FromOsBytes("IMAGES"), file});
        EXPECT_THROW(frmMain->tmStartupTimer(frmMain->tmStartup), Exception) << file;
        EXPECT_EQ(actPlan.planetType, -1) << file;
        EXPECT_TRUE(frmMain->Visible()) << file;
    }
}

// ---------------------------------------------------------------- names in any script

// Plans saved under names in Cyrillic, CJK and Windows-1252 letters: each
// lands in exactly its own file, none replaces another, and "Laden" of that
// name opens that very plan again.
TEST_F(FileCommandsTest, PlansAreFoundAgainUnderExactlyTheNamesTheyWereSavedUnder)
{
    std::set<std::string> expected;
    for (size_t i = 0; i < kScriptNames.size(); ++i) {
        graphic.NewPlan(static_cast<int>(i) + 1);  // a planet type of its own for each name
        UiScript::PushFileName(dir_.File(kScriptNames[i]));
        frmMain->Speichern1->Click();
        expected.insert(kScriptNames[i] + ".tsrs");
    }
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, expected);

    for (size_t i = 0; i < kScriptNames.size(); ++i) {
        graphic.NewPlan(0);
        UiScript::PushFileName(dir_.File(kScriptNames[i] + ".tsrs"));
        frmMain->Laden1->Click();
        EXPECT_EQ(actPlan.planetType, static_cast<int>(i) + 1) << kScriptNames[i];
    }
    EXPECT_TRUE(frmMain->Visible()) << "no file was turned down";
    for (const UiScript::Shown& shown : UiScript::Log()) EXPECT_NE(shown.kind, "ShowMessage") << shown.text;
}

// A colony file in a folder named in another script, named on the command
// line, opens; in the batch mode its picture is the file's name with
// ".jpeg" appended, in the same folder.
TEST_F(FileCommandsTest, CommandLineTakesFilesUnderAnyName)
{
    for (const std::string& name : kScriptNames) {
        const std::string relative = name + "/" + name + " Kolonie.tsrs";
        std::filesystem::create_directory(dir_ / name);
        std::filesystem::copy_file(FixturePath("class2.tsrs"), dir_ / relative);

        graphic.NewPlan(0);
        SetCommandLine(std::vector<FilePath>{SamplePlannerFile(), dir_.File(relative)});
        frmMain->tmStartupTimer(frmMain->tmStartup);
        EXPECT_EQ(actPlan.planetType, 7) << name;
        EXPECT_EQ(frmMain->lblAns->Caption(), "15") << name;
        EXPECT_TRUE(frmMain->Visible()) << name;

        graphic.NewPlan(0);
        SetCommandLine(
            std::vector<FilePath>{SamplePlannerFile(), FilePath::FromOsBytes("IMAGES"), dir_.File(relative)});
        frmMain->tmStartupTimer(frmMain->tmStartup);
        EXPECT_EQ(actPlan.planetType, 7) << name;
        EXPECT_FALSE(frmMain->Visible()) << name;
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / name))
            files.insert(entry.path().filename().string());
        EXPECT_EQ(files, (std::set<std::string>{name + " Kolonie.tsrs", name + " Kolonie.tsrs.jpeg"}));
        frmMain->Show();
    }
    EXPECT_TRUE(UiScript::Log().empty());
}

// A 2 MB line that is no number, in a file named on the command line: the
// default error box quotes only the line's start, so it comes up at once
// however long the line is.
TEST_F(FileCommandsTest, HugeBadNumberLineGivesAnErrorBoxOfBoundedText)
{
    dir_.Write("riesig.tsrs", "064\r\n" + std::string(2 * 1024 * 1024, 'x') + "\r\n");
    SetCommandLine(std::vector<FilePath>{SamplePlannerFile(), dir_.File("riesig.tsrs")});
    frmMain->tmStartup->SetEnabled(true);
    // The real timer: its error goes to the default error box.
    for (int i = 0; i < 500 && frmMain->tmStartup->Enabled(); ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(frmMain->tmStartup->Enabled()) << "the start-up step ran";
    ASSERT_EQ(Kinds(), std::vector<std::string>{"Error"});
    EXPECT_EQ(UiScript::Log()[0].text.Utf8(), "'" + std::string(60, 'x') + "…' ist kein gültiger Integerwert");
    EXPECT_TRUE(frmMain->Visible());
}

#ifdef PLANNER_EXE
// The planner program itself, in a folder named in CJK and Cyrillic
// letters, in the batch mode on a colony file in another such folder: it
// finds its catalogue and pictures beside it, opens the file, writes the
// picture beside it and ends. (A catalogue it could not find would leave
// its error box open until the time limit ends it.)
TEST(PlannerProgram, RunsFromAFolderNamedInAnyScriptOnAFileNamedInAnyScript)
{
    TempDir dir;
    const std::string folder = dir / "日本 程序 иван/";
    fs::create_directory(folder);
    fs::copy_file(PLANNER_EXE, folder + "planner");
    for (const char* file : {"planets.tsr", "buildings.tsr", "ressources.tsr"})
        fs::create_symlink(fs::path(ORVALIS_BIN_DIR) / file, folder + file);
    fs::create_directory_symlink(fs::path(ORVALIS_BIN_DIR) / "images", folder + "images");
    fs::create_directory(dir / "中国 Größe");
    const std::string colony = dir / "中国 Größe/иван 日本.tsrs";
    fs::copy_file(FixturePath("class2.tsrs"), colony);

    const std::string command = "cd '" + dir.Path() + "' && timeout 120 env QT_QPA_PLATFORM=offscreen '" + folder +
                                "planner' IMAGES '" + colony + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;

    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir / "中国 Größe")) files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"иван 日本.tsrs", "иван 日本.tsrs.jpeg"}));
    const std::string picture = TempDir::Read(colony + ".jpeg");
    EXPECT_EQ(picture.substr(0, 2), "\xFF\xD8") << "a JPEG file";
}
#endif

}  // namespace

PLANNER_TEST_MAIN()
