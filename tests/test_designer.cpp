// The layout designer: its window and start-up, its reduced catalogue, the
// layout and its field pictures, the field swap, and its colony files, which
// the planner's reader must take as empty plans with the designed layout.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <vector>

#include "ErrorCases.h"
#include "KeptCopies.h"
#include "KilledSaves.h"
#include "NamingFaults.h"
#include "NewPlanMenu.h"
#include "NoDisplayRun.h"
#include "PictureMatch.h"
#include "SyscallFilters.h"
#include "TempDir.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Info.h"
#include "designer/ColonyFile.h"
#include "designer/Globals.h"
#include "designer/Graphic.h"
#include "designer/TfrmMain.h"
#include "designer/WinMain.h"
#include "files/ColonyData.h"
#include "platform/Classes.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#ifndef ORVALIS_BIN_DIR
#error "ORVALIS_BIN_DIR must name the folder with the sample catalogue"
#endif
#ifndef COLONY_FIXTURES
#error "COLONY_FIXTURES must name the folder of the colony fixture files"
#endif

namespace fs = std::filesystem;

namespace {

// Converts a UTF-8 literal through Ansi, so expected captions with umlauts compare equal to the
// AnsiString captions the controls return.
AnsiString A(const char* utf8) { return Ansi(utf8); }
// The window looks for planets.tsr and the images folder beside its program file, so a program
// path inside ORVALIS_BIN_DIR makes it read the sample catalogue.
std::string SampleDesignerFile() { return std::string(ORVALIS_BIN_DIR) + "/designer"; }
// Joins the fixture folder and a file name; the result feeds both the designer's loader and the
// planner's reader.
std::string Fixture(const char* name) { return std::string(COLONY_FIXTURES) + "/" + name; }
// A name of the file system (here always UTF-8) as the programs take it.
FilePath Path(const std::string& osName) { return FilePath::FromOsBytes(osName); }

// ---------------------------------------------------------------- helpers

TImage* Content(int c, int r, bool onSurface = true)
{
    // Reads the global actPlan, indexed column first, then row, so it is valid only between a
    // NewPlan and the next one, which replaces every picture.
    return (onSurface ? actPlan.pictures.surface : actPlan.pictures.orbit)[c][r][kContentPicture];
}
// The frame picture that sits one pixel around the content picture of the same field.
TImage* Frame(int c, int r, bool onSurface = true)
{
    return (onSurface ? actPlan.pictures.surface : actPlan.pictures.orbit)[c][r][kFramePicture];
}
// Returns references into actPlan's surface grid, so a test can set a field type directly without
// going through a swap; the orbit grid is not reachable this way.
int& Current(int c, int r) { return actPlan.fields.surface[c][r].fieldType; }
int& Initial(int c, int r) { return actPlan.initialFields.surface[c][r].fieldType; }

// Each field gets two pictures owned by the window, so a plan of 10 columns and 5 + 2 rows gives 2
// × 10 × 7 = 140. A count that stays there after a second plan shows the old pictures were freed.
int CountImagesOwnedByTheWindow()
{
    int count = 0;
    for (TComponent* c : frmMain->Components())
        if (dynamic_cast<TImage*>(c)) ++count;
    return count;
}

// A press and release of `button` in the middle of a field picture, through
// the window system's events.
void Release(TImage* picture, Qt::MouseButton button)
{
    // The point (16, 16) lies inside the 32 × 32 content picture, so both events reach that field.
    QWidget* w = picture->Widget();
    const QPoint at(16, 16);
    // The press reports the button as held; the release reports no button held, as it would after
    // the button came up. sendEvent delivers at once, so the handler has run before Release
    // returns.
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}
// A left press and release over the surface field at column c, row r.
void LeftClick(int c, int r) { Release(Content(c, r), Qt::LeftButton); }

// The four grids of the layout as plain numbers.
struct Layout {
    // The defaulted == compares all four grids cell by cell, so a change to any single field,
    // current or initial, on either side fails the comparison.
    FieldGrid surface, orbit, initialSurface, initialOrbit;
    bool operator==(const Layout&) const = default;
};
// Copies only each Field's fieldType, column by column, into a FieldGrid of the same shape.
FieldGrid TypesOf(const FieldCells& cells)
{
    FieldGrid grid;
    for (const auto& column : cells) {
        grid.emplace_back();
        for (const Field& f : column) grid.back().push_back(f.fieldType);
    }
    return grid;
}
// Snapshot of actPlan's four grids; tests take it before an action and compare it with the
// snapshot taken afterwards.
Layout CurrentLayout()
{
    return {TypesOf(actPlan.fields.surface), TypesOf(actPlan.fields.orbit), TypesOf(actPlan.initialFields.surface),
            TypesOf(actPlan.initialFields.orbit)};
}
// A fresh plan of `type` holds the catalogue's surface and orbit grids as both its current and its
// initial types.
Layout DefaultLayout(int type)
{
    const InfoPlanet& p = info.planet[type];
    return {p.surface, p.orbit, p.surface, p.orbit};
}

// The lines a designer file must hold, built from the format's table.
std::vector<std::string> DesignerFileLines(int type, const Layout& layout)
{
    // The version line "064" comes first, then the planet type.
    std::vector<std::string> lines{"064", std::to_string(type)};
    // 1 + 16 + 2 + 32 = 51 zero lines follow, so the first field record starts at line index 2 +
    // 51 = 53.
    for (int i = 0; i < 1 + 16 + 2 + 32; ++i) lines.push_back("0");
    // The records go column by column: for each column, its surface cells and then its orbit
    // cells. The surface is not written whole before the orbit.
    for (size_t x = 0; x < layout.surface.size(); ++x)
        for (const FieldGrid* grid : {&layout.surface, &layout.orbit})
            for (int t : (*grid)[x]) {
                // Each record is 19 lines: the field type, "0", "-1" and sixteen zeros. The second
                // record's field type therefore sits at index 53 + 19 = 72.
                lines.push_back(std::to_string(t));
                lines.push_back("0");
                lines.push_back("-1");
                for (int k = 0; k < 16; ++k) lines.push_back("0");
            }
    // Eight zero lines separate the records from the initial field types.
    for (int i = 0; i < 8; ++i) lines.push_back("0");
    // The initial types follow, one line per cell, in the same column-interleaved order as the
    // records. Type 0 (10 columns, 5 + 2 rows, 70 cells) gives 2 + 51 + 70 × 19 + 8 + 70 = 1461
    // lines.
    for (size_t x = 0; x < layout.surface.size(); ++x)
        for (const FieldGrid* grid : {&layout.initialSurface, &layout.initialOrbit})
            for (int t : (*grid)[x]) lines.push_back(std::to_string(t));
    return lines;
}

// Loads a file through TStringList, the form that ParseColony, the planner's reader, takes.
TStringList ReadLines(const std::string& file)
{
    TStringList lines;
    lines.LoadFromFile(Path(file));
    return lines;
}

// A planet catalogue of our own: one block per entry, the grids filled by
// (3 column + row) mod 15 on the surface and field type 0 in the orbit; the
// ten planet values are `values` (any text).
struct PlanetSize {
    // The three sizes of one catalogue block, written in this order.
    int columns, surfaceRows, orbitRows;
};
// Blocks are numbered from 0 in the name and picture lines. The surface grid is written row by
// row, each row across all columns. For 2 columns and 1 row, it gives (3·0+0) mod 15 = 0 and then
// (3·1+0) mod 15 = 3.
std::string PlanetFile(const std::vector<PlanetSize>& planets, const std::string& values = "0")
{
    std::vector<std::string> lines;
    int n = 0;
    for (const PlanetSize& p : planets) {
        lines.push_back("Planet " + std::to_string(n));
        lines.push_back("p\\" + std::to_string(n++) + ".gif");
        for (int v : {p.columns, p.surfaceRows, p.orbitRows}) lines.push_back(std::to_string(v));
        // The same `values` text fills all ten value lines, so a non-numeric text reaches every
        // one of them.
        for (int i = 0; i < 10; ++i) lines.push_back(values);
        for (int r = 0; r < p.surfaceRows; ++r)
            for (int c = 0; c < p.columns; ++c) lines.push_back(std::to_string((3 * c + r) % 15));
        for (int i = 0; i < p.orbitRows * p.columns; ++i) lines.push_back("0");
    }
    // "!" ends the catalogue after the last block.
    lines.push_back("!");
    // Joins the lines with CR LF, including after the last one, as the catalogue reader expects.
    return TempDir::JoinCrLf(lines);
}

// The kinds of the boxes shown since the last UiScript::Reset, in order, so a test can check the
// whole sequence of questions and dialogs.
std::vector<std::string> Kinds()
{
    std::vector<std::string> kinds;
    for (const UiScript::Shown& shown : UiScript::Log()) kinds.push_back(shown.kind);
    return kinds;
}

// ---------------------------------------------------------------- fixtures

// A fresh designer window per test, its program file beside the sample
// catalogue (or in a folder of the test's own), boxes scripted.
class DesignerTest : public ::testing::Test {
protected:
    // Each test starts with a window on the sample catalogue.
    void SetUp() override { Open(SampleDesignerFile()); }
    // frmMain goes back to nullptr because Open and several tests check it to see whether a window
    // exists. Resetting UiScript stops scripted answers and logs from reaching the next test.
    void TearDown() override
    {
        delete frmMain;
        frmMain = nullptr;
        UiScript::Reset();
    }

    // Builds a command line of the program path followed by `args`, and sets the exe name that the
    // window uses to find its catalogue.
    static void Open(const std::string& programFile, const std::vector<std::string>& args = {})
    {
        std::vector<FilePath> line{Path(programFile)};
        for (const std::string& arg : args) line.push_back(Path(arg));
        SetCommandLine(line);
        SetExeName(Path(programFile));
        // Boxes are scripted and the log is empty before the constructor runs, so any box it shows
        // is logged.
        UiScript::Enable();
        UiScript::Reset();
        // These flags are globals that outlive each window, so every test begins with no unsaved
        // changes and no pending pick.
        unsavedChanges = false;
        pickPending = false;
        // The field pictures of the previous test's window went with it.
        actPlan.pictures = PlanGraphic{};
        // The constructor reads the catalogue. If it throws, the assignment never happens and
        // frmMain stays nullptr, which BadPlanetFilesLeaveTheConstructor relies on.
        frmMain = new TfrmMain(nullptr);
    }
    // A window whose program folder holds only the given planet catalogue.
    void OpenWithPlanets(const std::string& planets)
    {
        // The fixture's window is removed first, so its catalogue does not linger in the window
        // that follows.
        delete frmMain;
        frmMain = nullptr;
        // The folder holds the catalogue but no images folder, so pictures cannot load there.
        dir_.Write("planets.tsr", planets);
        Open(dir_ / "designer");
    }

    // A temporary folder of the test's own, used for catalogues and saved layouts.
    TempDir dir_;
};

// With its image lists filled from the sample pictures.
class DesignerWithImages : public DesignerTest {
protected:
    // Shows the window and fills the image lists directly rather than through the start-up timer,
    // so field pictures get image indices that can be checked.
    void SetUp() override
    {
        DesignerTest::SetUp();
        frmMain->Show();
        graphic.LoadImageLists();
    }
};

}  // namespace

// ================================================================= window

TEST_F(DesignerTest, WindowAndControlsFollowTheDesign)
{
    TfrmMain* f = frmMain;
    EXPECT_EQ(f->Name, "frmMain");
    EXPECT_EQ(f->Caption(), "[QUAV] - Brenmoor");
    EXPECT_EQ(f->Left(), 375);
    EXPECT_EQ(f->Top(), 215);
    EXPECT_EQ(f->ClientWidth(), 393);
    EXPECT_EQ(f->ClientHeight(), 330);
    // 393 + 8 = 401 outer width, and 330 + 51 = 381 outer height.
    EXPECT_EQ(f->Width(), 393 + 8);    // 4-pixel borders
    EXPECT_EQ(f->Height(), 330 + 51);  // + 23-pixel title bar + 20-pixel menu bar
    EXPECT_FALSE(f->Frameless);
    EXPECT_EQ(f->Color(), clBlack);
    EXPECT_EQ(f->Font(), (TFont{"Verdana", -11, clWhite, 0}));
    EXPECT_EQ(f->Menu(), f->menMain);

    // One row per group box with its designed position, size and caption.
    struct Row {
        TGroupBox* box;
        const char* name;
        int left, top, width, height;
        const char* caption;
    };
    const Row rows[] = {
        {f->grpPlanet, "grpPlanet", 8, 8, 377, 208, "Oberfläche"},
        {f->grpOrbit, "grpOrbit", 8, 222, 377, 101, "Orbit"},
    };
    // Stops here so that Controls(i) below stays in range.
    ASSERT_EQ(f->ControlCount(), 2) << "the two boxes are the window's only controls";
    for (int i = 0; i < 2; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(f->Controls(i), row.box);
        EXPECT_EQ(row.box->Name, row.name);
        EXPECT_EQ(row.box->Owner(), f);
        EXPECT_EQ(row.box->Parent(), f);
        EXPECT_EQ(row.box->Left(), row.left);
        EXPECT_EQ(row.box->Top(), row.top);
        EXPECT_EQ(row.box->Width(), row.width);
        EXPECT_EQ(row.box->Height(), row.height);
        EXPECT_EQ(row.box->Caption(), A(row.caption));
        EXPECT_EQ(row.box->Color(), clBlack);
        EXPECT_EQ(row.box->Font(), (TFont{"Verdana", -11, clWhite, 0}));
        EXPECT_TRUE(row.box->Visible());
        EXPECT_TRUE(row.box->Enabled());
        // Field pictures are added by NewPlan, so the boxes are empty at construction.
        EXPECT_EQ(row.box->ControlCount(), 0) << "no fields before the first plan";
    }

    EXPECT_EQ(f->menMain->Images, f->imlPlanets);
    EXPECT_EQ(f->tmStartup->Interval(), 150);
    EXPECT_TRUE(f->tmStartup->Enabled());
    // Planet icons are 16 pixels, field pictures 32 and the other pictures 34; all lists stay
    // empty until the start-up step.
    const std::pair<TImageList*, int> lists[] = {{f->imlPlanets, 16}, {f->imlFields, 32}, {f->imlOthers, 34}};
    for (const auto& [list, size] : lists) {
        EXPECT_EQ(list->Width, size);
        EXPECT_EQ(list->Height, size);
        EXPECT_EQ(list->Count(), 0);
    }
    EXPECT_EQ(f->OpenDialog1->Filter, "TessaranSaves|*.tsrs");
    EXPECT_EQ(f->SaveDialog1->Filter, "TessaranSaves|*.tsrs");
    // An empty DefaultExt leaves the ".tsrs" suffix to the handler's own rule, which
    // SpeichernAppendsTheExtensionUnlessItIsExactlyTsrs checks.
    EXPECT_EQ(f->SaveDialog1->DefaultExt, "");
    EXPECT_TRUE(f->OnClose);
    EXPECT_TRUE(f->tmStartup->OnTimer);
}

TEST_F(DesignerTest, MainMenuFollowsTheDesign)
{
    TfrmMain* f = frmMain;
    TMenuItem* bar = f->menMain->Items();
    struct Row {
        TMenuItem* item;
        const char* name;
        const char* caption;
        TMenuItem* parent;
        bool enabled;
    };
    // The rows are in menu order: the bar's items, with the ten planet types under Neu1.
    const std::vector<Row> rows = {
        {f->Neu1, "Neu1", "Neu", bar, true},
        {f->Standardplanet1, "Standardplanet1", "Standardplanet", f->Neu1, true},
        {f->Wstenplanet1, "Wstenplanet1", "Wüstenplanet", f->Neu1, true},
        {f->Felsplanet1, "Felsplanet1", "Felsplanet", f->Neu1, true},
        {f->Lavaplanet1, "Lavaplanet1", "Lavaplanet", f->Neu1, true},
        {f->Eisplanet1, "Eisplanet1", "Eisplanet", f->Neu1, true},
        {f->GemigterPlanet1, "GemigterPlanet1", "Gemäßigter Planet", f->Neu1, true},
        {f->Wasserplanet1, "Wasserplanet1", "Wasserplanet", f->Neu1, true},
        {f->kleinesAsteroidenfeld1, "kleinesAsteroidenfeld1", "Kleines Asteroidenfeld", f->Neu1, true},
        {f->Eisasteroid1, "Eisasteroid1", "Eisasteroid", f->Neu1, true},
        {f->GroesAsteroidenfeld1, "GroesAsteroidenfeld1", "Großes Asteroidenfeld", f->Neu1, true},
        {f->Laden1, "Laden1", "Laden", bar, true},
        {f->Speichern1, "Speichern1", "Speichern", bar, false},
    };
    // Counts, per parent, how many items were checked so far, so each row must be the next child
    // of its parent. This checks the order as well as membership.
    std::map<TMenuItem*, int> next;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.item, nullptr);
        EXPECT_EQ(row.item->Name, row.name);
        EXPECT_EQ(row.item->Caption(), A(row.caption));
        EXPECT_EQ(row.item->ParentItem(), row.parent);
        EXPECT_EQ(row.parent->Items(next[row.parent]++), row.item);
        EXPECT_EQ(row.item->Enabled(), row.enabled);
        // Every item except Neu1 has a click handler; Neu1 opens its submenu.
        EXPECT_EQ(static_cast<bool>(row.item->OnClick), row.item != f->Neu1);
        // The bar break starts the second column at the small asteroid field.
        EXPECT_EQ(row.item->Break, row.item == f->kleinesAsteroidenfeld1 ? mbBarBreak : mbNone);
        // The start-up step assigns the images.
        EXPECT_EQ(row.item->ImageIndex(), -1) << "images come with the start-up step";
    }
    // Three items on the bar and ten planet types under Neu1.
    EXPECT_EQ(bar->Count(), 3);
    EXPECT_EQ(f->Neu1->Count(), 10);
}

// "Neu" as the menu bar shows it: two columns, and the second one starts
// layouts like the first.
TEST_F(DesignerWithImages, NeuShowsTheAsteroidFieldsInASecondColumn)
{
    // The helper's clicks start layouts, so saving is enabled afterwards.
    ExpectNewPlanMenuInTwoColumns(frmMain, actPlan.planetType);
    EXPECT_TRUE(frmMain->Speichern1->Enabled());
}

TEST_F(DesignerWithImages, NeuReadsAsTenMenuItemsToAssistiveTechnology)
{
    // The helper checks that assistive technology reads Neu1's children as ten menu items.
    ExpectNewPlanMenuReadByAssistiveTechnology(frmMain, actPlan.planetType);
}

// ================================================================= catalogue

TEST_F(DesignerTest, ConstructorSetsStartValuesAndReadsFieldAndPlanetTypesOnly)
{
    // -1 means no plan has been started yet.
    EXPECT_EQ(actPlan.planetType, -1);
    EXPECT_EQ(programVersion, "064");
    // The constructor has read the field types of the sample catalogue.
    EXPECT_EQ(info.field[0].name, "Weltraum");
    EXPECT_EQ(info.field[0].image, "m\\1");
    EXPECT_EQ(info.field[14].name, "Kernspalte");
    EXPECT_EQ(info.field[14].image, "m\\12");
    // It has also read the planet sizes.
    EXPECT_EQ(info.planet[0].columns, 10);
    EXPECT_EQ(info.planet[9].orbitRows, 0);
    // The building list stays empty.
    EXPECT_TRUE(info.building[0].name.empty()) << "the designer reads no buildings";
    EXPECT_TRUE(info.ressource[0].name.empty()) << "nor resources";
}

TEST_F(DesignerTest, PlanetValuesThatAreNoNumbersDoNotStopTheDesigner)
{
    // Ten blocks of 4 columns, 2 surface rows and 1 orbit row, each of whose ten value lines reads
    // "kein Wert".
    const std::string planets = PlanetFile(std::vector<PlanetSize>(10, {4, 2, 1}), "kein Wert");
    // The designer does not convert the planet values, so the constructor succeeds.
    ASSERT_NO_THROW(OpenWithPlanets(planets));
    EXPECT_EQ(info.planet[3].columns, 4);
    // Column 2, row 1 is (3·2 + 1) mod 15 = 7.
    EXPECT_EQ(info.planet[3].surface[2][1], (3 * 2 + 1) % 15);
    // The planner's reading of the same file fails on line 5.
    EXPECT_THROW(LoadPlanets(), EConvertError);
}

TEST_F(DesignerTest, PlanetFileEndingWithBangAtOnceLeavesEveryPlanetTypeEmpty)
{
    // Clears what earlier windows read, so the checks below see what this catalogue left behind.
    info.planet = {};  // as in a freshly started program
    // A catalogue holding nothing but its end mark.
    OpenWithPlanets("!\r\n");
    for (const InfoPlanet& p : info.planet) {
        EXPECT_TRUE(p.name.empty());
        EXPECT_EQ(p.columns, 0);
        EXPECT_EQ(p.surfaceRows, 0);
        EXPECT_EQ(p.orbitRows, 0);
    }
    // With zero columns and rows, the surface box shrinks to the 38 pixels of its frame, and the
    // orbit box hides because there are no orbit rows.
    graphic.NewPlan(4);  // a plan without fields
    EXPECT_EQ(frmMain->grpPlanet->Width(), 38);
    EXPECT_EQ(frmMain->grpPlanet->Height(), 38);
    EXPECT_FALSE(frmMain->grpOrbit->Visible());
}

TEST_F(DesignerTest, BadPlanetFilesLeaveTheConstructor)
{
    // One block of 2 columns: surface types 0 and 3, orbit types 0 and 0.
    const std::string good = PlanetFile({{2, 1, 1}});
    // Replaces the last occurrence of `from`, so the edit lands in the grid near the end of the
    // file rather than in the size lines of the header.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string file = good;
        file.replace(file.rfind(from), from.size(), to);
        return file;
    };
    // "\r\n0\r\n!" is the last orbit line before the end mark; "\r\n3\r\n" occurs only as the
    // second surface type. The cut case keeps the name, the picture, three sizes and one value.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a grid line that is no number", replaced("\r\n0\r\n!", "\r\nx\r\n!")},
        {"a field type outside 0..14", replaced("\r\n3\r\n", "\r\n15\r\n")},
        {"a negative size", PlanetFile({{2, -1, 1}})},
        {"the file ends inside the planet values", "P\r\np.gif\r\n0\r\n0\r\n0\r\n0\r\n"},
        {"no \"!\" after the last block", good.substr(0, good.size() - 3)},
        {"an eleventh block", PlanetFile(std::vector<PlanetSize>(11, {1, 1, 0}))},
    };
    // Each case builds a fresh window, so a throwing constructor must leave frmMain at nullptr.
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        delete frmMain;
        frmMain = nullptr;
        dir_.Write("planets.tsr", file);
        EXPECT_THROW(Open(dir_ / "designer"), Exception);
        EXPECT_EQ(frmMain, nullptr);
    }
}

// No fixture here: the empty temporary folder has no planets.tsr for RunDesigner to read.
TEST(DesignerWinMain, MissingPlanetFileShowsOneErrorAndEnds)
{
    TempDir dir;
    SetCommandLine(std::vector<FilePath>{dir.File("designer")});
    SetExeName(dir.File("designer"));
    UiScript::Enable();
    UiScript::Reset();
    // Set beforehand so the check below shows that the window was never created, rather than a
    // value left from an earlier test.
    frmMain = nullptr;

    // The start fails on the missing catalogue, yet RunDesigner still returns 0, after one error
    // box.
    EXPECT_EQ(RunDesigner(), 0);
    EXPECT_EQ(frmMain, nullptr) << "the main window is never created";
    ASSERT_EQ(UiScript::Log().size(), 1u);
    EXPECT_EQ(UiScript::Log()[0].kind, "Error");
    EXPECT_EQ(UiScript::Log()[0].caption, "[QUAV] Brenmark");
    // The message begins with "Datei " and names planets.tsr.
    EXPECT_EQ(UiScript::Log()[0].text.Utf8().rfind("Datei ", 0), 0u) << UiScript::Log()[0].text;
    EXPECT_NE(UiScript::Log()[0].text.Utf8().find("planets.tsr"), std::string::npos);
    // Clears the log so it does not reach the next test.
    UiScript::Reset();
}

#ifdef DESIGNER_EXE
TEST(DesignerWinMain, WithoutDisplayTheDesignerExitsWithAMessage)
{
    // The built program runs in a child with no display; it must exit on its own with a non-zero
    // status and say so.
    std::string output;
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(RunWithoutDisplay(DESIGNER_EXE, output, status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(output.find("no display"), std::string::npos) << output;
}

// A save past the file-size limit must fail with an error box, not end the
// designer: its start ignores SIGXFSZ.
TEST(DesignerWinMain, TheDesignerIgnoresTheFileSizeSignal)
{
    // The helper checks that the running program has SIGXFSZ ignored, so a write past the size
    // limit reaches the designer as a failed save.
    EXPECT_TRUE(IgnoresSignalOnceRunning(DESIGNER_EXE, SIGXFSZ));
}
#endif

// ================================================================= start-up

TEST_F(DesignerTest, StartupWithoutArgumentsFillsTheImageListsAndShowsNoPlan)
{
    // The timer handler is called directly rather than waiting 150 ms for the timer.
    frmMain->Show();
    frmMain->tmStartupTimer(frmMain->tmStartup);

    // The handler disables its own timer.
    EXPECT_FALSE(frmMain->tmStartup->Enabled()) << "runs once";
    EXPECT_TRUE(frmMain->DoubleBuffered);
    // 10 planet icons, 15 field pictures and 8 other pictures come from the sample images.
    EXPECT_EQ(frmMain->imlPlanets->Count(), 10);
    EXPECT_EQ(frmMain->imlFields->Count(), 15);
    EXPECT_EQ(frmMain->imlOthers->Count(), 8);
    // Menu item p shows planet icon p.
    for (int p = 0; p < 10; ++p) EXPECT_EQ(frmMain->Neu1->Items(p)->ImageIndex(), p);
    EXPECT_EQ(actPlan.planetType, -1);
    EXPECT_FALSE(frmMain->Speichern1->Enabled());
    // Without a plan, the window keeps its designed layout: the orbit box is visible and the
    // surface box is 377 wide.
    EXPECT_TRUE(frmMain->grpOrbit->Visible());
    EXPECT_EQ(frmMain->grpPlanet->Width(), 377);
    EXPECT_TRUE(UiScript::Log().empty());

    // The action is preset to caHide so the handler's own choice can be seen; with nothing unsaved
    // it frees the window without a box.
    TCloseAction action = caHide;
    frmMain->FormClose(frmMain, action);
    EXPECT_EQ(action, caFree) << "closing right after start asks nothing";
    EXPECT_TRUE(UiScript::Log().empty());
}

// The designer in a folder whose name holds CJK and Cyrillic letters finds
// its planet catalogue and its pictures there.
TEST_F(DesignerTest, ProgramFolderNamedInAnyScriptHoldsTheCatalogueAndThePictures)
{
    // A folder name with CJK and Cyrillic letters and spaces; the trailing slash lets file names
    // be appended directly.
    const std::string folder = dir_ / "日本 程序 иван/";
    fs::create_directory(folder);
    fs::copy_file(std::string(ORVALIS_BIN_DIR) + "/planets.tsr", folder + "planets.tsr");
    // The images are linked rather than copied, but are reached under the new folder's name.
    fs::create_directory_symlink(std::string(ORVALIS_BIN_DIR) + "/images", folder + "images");
    delete frmMain;
    frmMain = nullptr;
    Open(folder + "designer");
    frmMain->tmStartupTimer(frmMain->tmStartup);
    EXPECT_EQ(frmMain->imlPlanets->Count(), 10);
    EXPECT_EQ(frmMain->imlFields->Count(), 15);
    EXPECT_EQ(frmMain->imlOthers->Count(), 8);
    EXPECT_TRUE(UiScript::Log().empty());
}

TEST_F(DesignerTest, MissingPicturesStopTheImageListsSilently)
{
    // The sample catalogue's text is rewritten into dir_, which has no images folder.
    OpenWithPlanets(TempDir::Read(std::string(ORVALIS_BIN_DIR) + "/planets.tsr"));  // no images folder
    frmMain->tmStartupTimer(frmMain->tmStartup);
    // The pictures are missing, yet no box is shown and the lists stay empty.
    EXPECT_EQ(frmMain->imlPlanets->Count(), 0);
    EXPECT_TRUE(UiScript::Log().empty());
    // Fields are created without bitmaps, but their hints still name the field type.
    graphic.NewPlan(0);  // fields without images, no error
    EXPECT_EQ(Content(0, 0)->Bitmap(), nullptr);
    EXPECT_EQ(Content(0, 0)->Hint(), info.field[info.planet[0].surface[0][0]].name);
}

TEST_F(DesignerTest, StartupOpensAColonyFileOfVersion064FromTheCommandLine)
{
    // Plan type 3 with field (0, 0) set to 6 in both grids, so a reload cannot be mistaken for the
    // default layout.
    graphic.NewPlan(3);
    Current(0, 0) = 6;  // a layout of our own
    Initial(0, 0) = 6;
    const std::string file = dir_ / "layout.tsrs";
    SaveColony(Path(file));
    const Layout saved = CurrentLayout();

    delete frmMain;
    // The first argument is opened; the second is passed over.
    Open(SampleDesignerFile(), {file, "ignored"});
    frmMain->tmStartupTimer(frmMain->tmStartup);

    EXPECT_EQ(actPlan.planetType, 3);
    EXPECT_EQ(CurrentLayout(), saved);
    EXPECT_EQ(Content(0, 0)->Hint(), info.field[6].name);
    // The start-up step filled the lists before reading the file, so the loaded field shows
    // picture 6.
    EXPECT_EQ(ImageIndexOf(Content(0, 0), frmMain->imlFields), 6);
    // A freshly opened layout counts as saved.
    EXPECT_FALSE(unsavedChanges);
    EXPECT_TRUE(frmMain->Speichern1->Enabled());
    EXPECT_TRUE(UiScript::Log().empty());
}

TEST_F(DesignerTest, StartupIgnoresOtherVersionsWithoutAMessage)
{
    // Each start leaves no plan, keeps saving disabled and shows no box.
    for (const char* name : {"class1_062.tsrs", "class0_bare.tsrs", "class_unknown.tsrs", "version_with_blank.tsrs"}) {
        SCOPED_TRACE(name);
        delete frmMain;
        Open(SampleDesignerFile(), {Fixture(name)});
        frmMain->tmStartupTimer(frmMain->tmStartup);
        EXPECT_EQ(actPlan.planetType, -1);
        EXPECT_FALSE(frmMain->Speichern1->Enabled());
        EXPECT_TRUE(UiScript::Log().empty());
    }
}

TEST_F(DesignerTest, AnUnreadableFileOnTheCommandLineShowsTheErrorAndTheDesignerStaysOpen)
{
    // "IMAGES" is no batch mode here: it is taken as a file name. The
    // start-up step runs from its timer, whose error goes to the error box.
    delete frmMain;
    Open(SampleDesignerFile(), {"IMAGES", "plan.tsrs"});
    frmMain->Show();
    // The event loop is polled for up to 500 × 10 ms = 5 s, so the 150 ms start-up timer fires
    // through the real timer and its error box.
    for (int i = 0; i < 500 && frmMain->tmStartup->Enabled(); ++i) {
        QThread::msleep(10);
        QApplication::processEvents();
    }

    // Stops here if the step never ran, so the log below is not read too early.
    ASSERT_FALSE(frmMain->tmStartup->Enabled()) << "the start-up step ran";
    ASSERT_EQ(Kinds(), std::vector<std::string>{"Error"});
    // The relative argument appears in the message as given, followed by a space.
    EXPECT_EQ(UiScript::Log()[0].text.Utf8().rfind("Datei IMAGES ", 0), 0u) << UiScript::Log()[0].text;
    EXPECT_TRUE(frmMain->Visible());
    EXPECT_EQ(actPlan.planetType, -1);
    // The image lists were filled before the file was tried, so the failure leaves them filled.
    EXPECT_EQ(frmMain->imlFields->Count(), 15) << "the image lists were filled before";
}

// ================================================================= plan and field display

TEST_F(DesignerWithImages, NewPlanLaysOutTheWindowAndDrawsEveryField)
{
    frmMain->Standardplanet1->Click();  // 10 columns, 5 surface rows, 2 orbit rows

    TfrmMain* f = frmMain;
    EXPECT_EQ(actPlan.planetType, 0);
    // The surface box is 10 columns × 34 + 38 = 378 wide and 5 rows × 34 + 38 = 208 high; the
    // orbit box starts at 5 × 34 + 48 = 218 and is 2 × 34 + 32 = 100 high.
    EXPECT_EQ(f->grpPlanet->Width(), 378);
    EXPECT_EQ(f->grpPlanet->Height(), 208);
    EXPECT_EQ(f->grpOrbit->Top(), 218);
    EXPECT_EQ(f->grpOrbit->Width(), 378);
    EXPECT_EQ(f->grpOrbit->Height(), 100);
    EXPECT_TRUE(f->grpOrbit->Visible());
    // The window is 378 + 20 = 398 wide and 208 + 100 + 62 = 370 high.
    EXPECT_EQ(f->Width(), 398);
    EXPECT_EQ(f->Height(), 370);
    EXPECT_EQ(CurrentLayout(), DefaultLayout(0));
    EXPECT_FALSE(unsavedChanges);
    EXPECT_TRUE(f->Speichern1->Enabled());
    // Two pictures per field: 2 × 10 × (5 + 2) = 140.
    EXPECT_EQ(CountImagesOwnedByTheWindow(), 2 * 10 * (5 + 2));

    // Every field is checked on both sides, against the catalogue's own grid of type 0.
    for (bool onSurface : {true, false}) {
        const FieldGrid& types = onSurface ? info.planet[0].surface : info.planet[0].orbit;
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < static_cast<int>(types[c].size()); ++r) {
                SCOPED_TRACE(testing::Message() << (onSurface ? "surface " : "orbit ") << c << "," << r);
                TImage* frame = Frame(c, r, onSurface);
                TImage* content = Content(c, r, onSurface);
                EXPECT_EQ(frame->Parent(), onSurface ? f->grpPlanet : f->grpOrbit);
                EXPECT_EQ(content->Parent(), frame->Parent());
                EXPECT_EQ(frame->Owner(), f);
                EXPECT_EQ(content->Owner(), f);
                // Fields are 35 pixels apart. For column 2, row 1, the frame sits at (84, 54) and
                // the content one pixel inside, at (85, 55).
                EXPECT_EQ(frame->Left(), 35 * c + 14);
                EXPECT_EQ(frame->Top(), 35 * r + 19);
                EXPECT_EQ(frame->Width(), 34);
                // Frames carry tag 0. A content tag holds 10000 on the surface plus 100 × column +
                // row; surface column 3, row 7 gives 10307.
                EXPECT_EQ(frame->Tag, 0);
                EXPECT_EQ(content->Left(), 35 * c + 15);
                EXPECT_EQ(content->Top(), 35 * r + 20);
                EXPECT_EQ(content->Width(), 32);
                EXPECT_EQ(content->Height(), 32);
                EXPECT_EQ(content->Tag, (onSurface ? 10000 : 0) + 100 * c + r);
                // Picture 4 of imlOthers is the frame of an unpicked field.
                EXPECT_EQ(ImageIndexOf(frame, f->imlOthers), 4) << "the plain frame of an empty field";
                EXPECT_EQ(ImageIndexOf(content, f->imlFields), types[c][r]);
                EXPECT_EQ(content->Hint(), info.field[types[c][r]].name);
                EXPECT_TRUE(content->ShowHint());
                // Picks react to the mouse release handler.
                EXPECT_TRUE(content->OnMouseUp);
                EXPECT_EQ(content->PopupMenu, nullptr) << "no popup menu";
            }
    }
}

TEST_F(DesignerTest, WindowFollowsThePlanetSize)
{
    // Type 1 has no orbit rows (and is not type 9); type 9 has orbit rows.
    std::vector<PlanetSize> sizes(10, {3, 2, 1});
    // Type 1 is 4 × (3 + 0); type 9 is 5 × (2 + 2).
    sizes[1] = {4, 3, 0};
    sizes[9] = {5, 2, 2};
    OpenWithPlanets(PlanetFile(sizes));
    struct Case {
        int type;
        int planetWidth, planetHeight, orbitTop, orbitHeight;
        bool orbitVisible;
        int outerWidth, outerHeight;
    };
    // For 3 columns and 2 + 1 rows: widths are 3 × 34 + 38 = 140; the surface box is 106 high; the
    // orbit starts at 116 and is 66 high; the window is 160 × (106 + 66 + 62) = 160 × 234.
    const Case cases[] = {
        {0, 3 * 34 + 38, 2 * 34 + 38, 2 * 34 + 48, 34 + 32, true, 140 + 20, 106 + 66 + 62},
        // Hidden, yet the orbit box's 32 pixels still count.
        {1, 4 * 34 + 38, 3 * 34 + 38, 3 * 34 + 48, 32, false, 174 + 20, 140 + 94},
        // The large asteroid field: surface height + 66, the orbit box cut off.
        {9, 5 * 34 + 38, 2 * 34 + 38, 2 * 34 + 48, 2 * 34 + 32, true, 208 + 20, 106 + 66},
        {0, 3 * 34 + 38, 2 * 34 + 38, 2 * 34 + 48, 34 + 32, true, 140 + 20, 106 + 66 + 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        graphic.NewPlan(c.type);
        TfrmMain* f = frmMain;
        EXPECT_EQ(f->grpPlanet->Left(), 8);
        EXPECT_EQ(f->grpPlanet->Top(), 8);
        EXPECT_EQ(f->grpPlanet->Width(), c.planetWidth);
        EXPECT_EQ(f->grpPlanet->Height(), c.planetHeight);
        EXPECT_EQ(f->grpOrbit->Left(), 8);
        EXPECT_EQ(f->grpOrbit->Top(), c.orbitTop);
        EXPECT_EQ(f->grpOrbit->Width(), c.planetWidth);
        EXPECT_EQ(f->grpOrbit->Height(), c.orbitHeight);
        EXPECT_EQ(f->grpOrbit->Visible(), c.orbitVisible);
        EXPECT_EQ(f->Width(), c.outerWidth);
        EXPECT_EQ(f->Height(), c.outerHeight);
        // The client area keeps the 8 and 51 pixels of border, title and menu bar from the design.
        EXPECT_EQ(f->ClientWidth(), c.outerWidth - 8);
        EXPECT_EQ(f->ClientHeight(), c.outerHeight - 51);
    }
}

TEST_F(DesignerTest, EveryLaterPlanReleasesThePicturesOfThePreviousOne)
{
    graphic.NewPlan(0);  // 10 x (5 + 2)
    EXPECT_EQ(CountImagesOwnedByTheWindow(), 140);
    graphic.NewPlan(7);  // 6 x (3 + 1)
    // 2 × 6 × (3 + 1) = 48; the previous plan's 140 pictures are gone.
    EXPECT_EQ(CountImagesOwnedByTheWindow(), 48);
    // The pictures are split between the boxes: 36 on the surface and 12 in the orbit.
    EXPECT_EQ(frmMain->grpPlanet->ControlCount(), 2 * 6 * 3);
    EXPECT_EQ(frmMain->grpOrbit->ControlCount(), 2 * 6 * 1);
    // The same type again replaces its own pictures; the count does not grow.
    graphic.NewPlan(7);
    EXPECT_EQ(CountImagesOwnedByTheWindow(), 48);
    EXPECT_EQ(CurrentLayout(), DefaultLayout(7));
}

TEST_F(DesignerTest, TagsEncodeColumnAndRow)
{
    // 4 columns with 8 surface and 8 orbit rows, so column 3, row 7 exists on both sides.
    std::vector<PlanetSize> sizes(10, {4, 8, 8});
    OpenWithPlanets(PlanetFile(sizes));
    graphic.NewPlan(2);
    EXPECT_EQ(Content(3, 7, true)->Tag, 10307);
    EXPECT_EQ(Content(3, 7, false)->Tag, 307);
    EXPECT_EQ(Content(0, 0, false)->Tag, 0);
    // Column 3, row 7 of the surface is (9 + 7) mod 15 = 1.
    EXPECT_EQ(Content(3, 7, true)->Hint(), info.field[(3 * 3 + 7) % 15].name);
}

// ================================================================= field swap

TEST_F(DesignerWithImages, TwoLeftClicksSwapTheFieldTypes)
{
    graphic.NewPlan(0);
    const int a = Current(2, 1), b = Current(5, 3);
    ASSERT_NE(a, b) << "the sample planet differs there";
    const Layout before = CurrentLayout();

    // The first pick records the field; nothing is swapped or redrawn yet.
    LeftClick(2, 1);
    EXPECT_TRUE(pickPending);
    EXPECT_EQ(CurrentLayout(), before) << "a first pick changes and draws nothing";
    EXPECT_FALSE(unsavedChanges);
    // The second pick exchanges both the current and the initial types of the two fields and
    // redraws both.
    LeftClick(5, 3);

    EXPECT_FALSE(pickPending);
    EXPECT_EQ(Current(2, 1), b);
    EXPECT_EQ(Initial(2, 1), b);
    EXPECT_EQ(Current(5, 3), a);
    EXPECT_EQ(Initial(5, 3), a);
    Layout expected = before;
    // The expected layout swaps exactly those two cells in the current and the initial surface
    // grids.
    std::swap(expected.surface[2][1], expected.surface[5][3]);
    std::swap(expected.initialSurface[2][1], expected.initialSurface[5][3]);
    EXPECT_EQ(CurrentLayout(), expected) << "no other field changes";
    EXPECT_EQ(ImageIndexOf(Content(2, 1), frmMain->imlFields), b);
    EXPECT_EQ(Content(2, 1)->Hint(), info.field[b].name);
    EXPECT_EQ(ImageIndexOf(Content(5, 3), frmMain->imlFields), a);
    EXPECT_EQ(Content(5, 3)->Hint(), info.field[a].name);
    // The first pick's frame is back to the plain frame after the swap.
    EXPECT_EQ(ImageIndexOf(Frame(5, 3), frmMain->imlOthers), 4);
    // The redraw replaced the two content pictures instead of adding pictures.
    EXPECT_EQ(CountImagesOwnedByTheWindow(), 140) << "the replaced pictures are gone";
    EXPECT_TRUE(unsavedChanges);

    // Closing now asks; No keeps the window and the layout.
    UiScript::PushAnswer(IDNO);
    TCloseAction action = caHide;
    frmMain->FormClose(frmMain, action);
    // caNone keeps the window open after the No answer.
    EXPECT_EQ(action, caNone);
    ASSERT_EQ(UiScript::Log().size(), 1u);
    EXPECT_EQ(UiScript::Log()[0].caption, "Warnung");
    EXPECT_EQ(UiScript::Log()[0].text, "Alle nichtgespeicherten Änderungen gehen verloren,\nwirklich fortsetzen?");
    EXPECT_EQ(CurrentLayout(), expected);
}

// A player with a screen reader picks the two fields through the pictures'
// press action, read by the field type they show.
TEST_F(DesignerWithImages, TwoPressActionsOfAssistiveTechnologySwapTheFieldTypes)
{
    graphic.NewPlan(0);
    const int a = Current(2, 1), b = Current(5, 3);
    ASSERT_NE(a, b) << "the sample planet differs there";
    // The same swap as two clicks, driven through each field picture's press action.
    for (auto [x, y] : {std::pair{2, 1}, std::pair{5, 3}}) {
        QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(Content(x, y)->Widget());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->role(), QAccessible::Graphic);
        // The accessible name is the field type's name.
        EXPECT_EQ(picture->text(QAccessible::Name).toStdString(), ToUtf8(info.field[Current(x, y)].name));
        ASSERT_EQ(picture->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
        picture->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Lets the press action's handling finish before the next field is pressed.
        QApplication::processEvents();
    }
    EXPECT_EQ(Current(2, 1), b);
    EXPECT_EQ(Current(5, 3), a);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(frmMain->grpPlanet->Widget());
    int shown = 0;
    // Each field has a frame and a content picture, yet the count of visible children equals
    // columns × rows, so one picture per field is reported invisible.
    for (int i = 0; i < box->childCount(); ++i) shown += box->child(i)->state().invisible ? 0 : 1;
    EXPECT_EQ(shown, info.planet[0].columns * info.planet[0].surfaceRows) << "each field once";
}

TEST_F(DesignerWithImages, TheSameFieldPickedTwiceIsRedrawnAndCountsAsAChange)
{
    graphic.NewPlan(0);
    const Layout before = CurrentLayout();
    // A redraw builds a new picture whose hint names the field, so "alt" disappearing proves the
    // field was drawn again.
    Content(4, 2)->SetHint("alt");  // a mark that a new picture would not carry
    LeftClick(4, 2);
    LeftClick(4, 2);
    // Swapping a field with itself leaves the layout as it was.
    EXPECT_EQ(CurrentLayout(), before);
    EXPECT_EQ(Content(4, 2)->Hint(), info.field[before.surface[4][2]].name) << "drawn anew";
    EXPECT_EQ(ImageIndexOf(Content(4, 2), frmMain->imlFields), before.surface[4][2]);
    // It still counts as a change.
    EXPECT_TRUE(unsavedChanges);
    EXPECT_FALSE(pickPending);
}

// The pick state as a table: each step releases a mouse button over a
// field; what the swap has done after the sequence.
TEST_F(DesignerTest, PickSequences)
{
    // Releases one button over one field on the surface or in the orbit.
    struct Step {
        TMouseButton button;
        bool onSurface;
        int c, r;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // The surface positions whose types the steps should exchange, applied to a snapshot to
        // build the expected layout.
        std::vector<std::pair<FieldPosition, FieldPosition>> swapped;
        bool pending;
        FieldPosition first;  // when pending
    };
    // FieldPosition holds the column in x and the row in y.
    const FieldPosition A{2, 1}, B{5, 3}, C{7, 0};
    const std::vector<Case> cases = {
        {"one left release", {{mbLeft, true, 2, 1}}, {}, true, A},
        {"right and middle releases do nothing", {{mbRight, true, 2, 1}, {mbMiddle, true, 5, 3}}, {}, false, {}},
        {"a right release between the picks",
         {{mbLeft, true, 2, 1}, {mbRight, true, 7, 0}, {mbLeft, true, 5, 3}},
         {{A, B}},
         false,
         {}},
        {"three left releases", {{mbLeft, true, 2, 1}, {mbLeft, true, 5, 3}, {mbLeft, true, 7, 0}}, {{A, B}}, true, C},
        {"orbit releases take no part",
         {{mbLeft, false, 2, 1}, {mbLeft, true, 2, 1}, {mbLeft, false, 5, 0}, {mbLeft, true, 5, 3}},
         {{A, B}},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        graphic.NewPlan(0);
        Layout expected = CurrentLayout();
        for (const auto& [a, b] : c.swapped) {
            std::swap(expected.surface[a.x][a.y], expected.surface[b.x][b.y]);
            std::swap(expected.initialSurface[a.x][a.y], expected.initialSurface[b.x][b.y]);
        }
        // Calls the release handler directly with button, no shift and a point of (5, 5),
        // bypassing the window-system events that LeftClick uses.
        for (const Step& s : c.steps) frmMain->PopupOpen(Content(s.c, s.r, s.onSurface), s.button, 0, 5, 5);
        EXPECT_EQ(CurrentLayout(), expected);
        // Changes are unsaved exactly when a swap took place.
        EXPECT_EQ(unsavedChanges, !c.swapped.empty());
        EXPECT_EQ(pickPending, c.pending);
        if (c.pending) {
            // firstPick is the global holding the pending position.
            EXPECT_EQ(firstPick.x, c.first.x);
            EXPECT_EQ(firstPick.y, c.first.y);
        }
    }
}

TEST_F(DesignerTest, ANewPlanBetweenThePicksForgetsTheFirstPick)
{
    graphic.NewPlan(0);
    frmMain->PopupOpen(Content(2, 1), mbLeft, 0, 5, 5);
    ASSERT_TRUE(pickPending);
    frmMain->Lavaplanet1->Click();  // nothing unsaved: no question
    EXPECT_EQ(actPlan.planetType, 3);
    // A new plan clears the pending pick.
    EXPECT_FALSE(pickPending);
    frmMain->PopupOpen(Content(5, 3), mbLeft, 0, 5, 5);
    EXPECT_TRUE(pickPending) << "a first pick again";
    // The second click became a first pick, so the new plan's default layout is unchanged.
    EXPECT_EQ(CurrentLayout(), DefaultLayout(3));
    EXPECT_TRUE(UiScript::Log().empty());
}

TEST_F(DesignerTest, ASwapTakesTheInitialTypesFromTheExchangedCurrentOnes)
{
    graphic.NewPlan(0);
    // Initial types that differ from the current ones, as an opened planner
    // file may bring them.
    for (auto& column : actPlan.initialFields.surface)
        for (Field& f : column) f.fieldType = 14;
    const int a = Current(2, 1), b = Current(5, 3);
    frmMain->PopupOpen(Content(2, 1), mbLeft, 0, 5, 5);
    frmMain->PopupOpen(Content(5, 3), mbLeft, 0, 5, 5);
    // The initial type takes the other field's current type, b, rather than its old initial 14.
    EXPECT_EQ(Initial(2, 1), b);
    EXPECT_EQ(Initial(5, 3), a);
    // Initial types outside the two swapped fields keep 14.
    EXPECT_EQ(Initial(0, 0), 14) << "all other initial types stay";
    EXPECT_EQ(Initial(5, 4), 14);
}

TEST_F(DesignerTest, NeuAsksOnlyWhileChangesAreUnsaved)
{
    graphic.NewPlan(0);
    frmMain->PopupOpen(Content(2, 1), mbLeft, 0, 5, 5);
    frmMain->PopupOpen(Content(5, 3), mbLeft, 0, 5, 5);
    // A layout edited by one swap, so changes are unsaved.
    const Layout edited = CurrentLayout();

    UiScript::PushAnswer(IDNO);
    // With changes unsaved, Neu asks first; No keeps plan type 0 and the edit.
    frmMain->Eisasteroid1->Click();
    EXPECT_EQ(actPlan.planetType, 0);
    EXPECT_EQ(CurrentLayout(), edited);
    EXPECT_TRUE(unsavedChanges);

    UiScript::PushAnswer(IDYES);
    // Yes discards the edit and starts Eisasteroid, type 8.
    frmMain->Eisasteroid1->Click();
    EXPECT_EQ(actPlan.planetType, 8);
    EXPECT_FALSE(unsavedChanges);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"MessageBox", "MessageBox"}));

    frmMain->Eisasteroid1->Click();  // nothing unsaved: no question
    EXPECT_EQ(UiScript::Log().size(), 2u);
}

// ================================================================= saving

TEST_F(DesignerTest, ANewPlanSavedAtOnceWritesTheDefaultLayoutAndZeros)
{
    // Plan types 0, 7 and 9, each saved untouched right after NewPlan.
    for (int type : {0, 7, 9}) {
        SCOPED_TRACE(type);
        graphic.NewPlan(type);
        const std::string file = dir_ / ("new" + std::to_string(type) + ".tsrs");
        SaveColony(Path(file));
        const InfoPlanet& p = info.planet[type];
        const std::vector<std::string> expected = DesignerFileLines(type, DefaultLayout(type));
        // 61 + 20 lines per cell; type 0 with 70 cells gives 1461.
        EXPECT_EQ(expected.size(), static_cast<size_t>(61 + 20 * p.columns * (p.surfaceRows + p.orbitRows)));
        EXPECT_EQ(TempDir::Read(file), TempDir::JoinCrLf(expected)) << "every line ends with CR LF";
        EXPECT_EQ(actPlan.planetType, type) << "saving changes nothing";
    }
}

TEST_F(DesignerTest, ASavedSwapShowsInTheRecordsAndInTheInitialTypes)
{
    graphic.NewPlan(0);
    frmMain->PopupOpen(Content(2, 1), mbLeft, 0, 5, 5);
    frmMain->PopupOpen(Content(5, 3), mbLeft, 0, 5, 5);
    // Built from DefaultLayout, so the file must differ from a fresh plan in the swapped fields
    // alone.
    Layout expected = DefaultLayout(0);
    std::swap(expected.surface[2][1], expected.surface[5][3]);
    std::swap(expected.initialSurface[2][1], expected.initialSurface[5][3]);
    const std::string file = dir_ / "swapped.tsrs";
    SaveColony(Path(file));
    EXPECT_EQ(TempDir::Read(file), TempDir::JoinCrLf(DesignerFileLines(0, expected)));
}

// The cross-program check: the planner's reader takes every designer file
// as an empty plan of its planet type with the designed field types.
TEST_F(DesignerTest, ThePlannersReaderOpensADesignerFileAsAnEmptyPlanWithThatLayout)
{
    // Each planet type, saved by the designer and then read back by the planner's parser.
    for (int type = 0; type < kPlanetCount; ++type) {
        SCOPED_TRACE(type);
        graphic.NewPlan(type);
        const InfoPlanet& p = info.planet[type];
        // A swap needs a column 1 beyond 0 and a row 1, so (0, 0) and (columns − 1, 1) are two
        // different fields.
        if (p.columns > 1 && p.surfaceRows > 1) {  // a swap of two different fields
            frmMain->PopupOpen(Content(0, 0), mbLeft, 0, 5, 5);
            frmMain->PopupOpen(Content(p.columns - 1, 1), mbLeft, 0, 5, 5);
        }
        const Layout layout = CurrentLayout();
        const std::string file = dir_ / "for-planner.tsrs";
        SaveColony(Path(file));

        // ParseColony is the planner's reader, not the designer's loader.
        const ColonyData data = ParseColony(ReadLines(file));
        // The reader puts a "064" designer file in version class 2, with reputation and a
        // population limit present and all zero.
        EXPECT_EQ(data.versionClass, 2);
        EXPECT_EQ(data.planetType, type);
        EXPECT_TRUE(data.hasReputation);
        EXPECT_EQ(data.reputation, 0);
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(data.terraformingCosts[k], 0);
            EXPECT_EQ(data.buildingCosts[k], 0);
        }
        for (int v : {data.housing, data.workers, data.environmentalists, data.holodeckOperators, data.scientists,
                      data.soldiers})
            EXPECT_EQ(v, 0);
        EXPECT_TRUE(data.hasLimit);
        EXPECT_FALSE(data.limitOn);
        EXPECT_EQ(data.populationLimit, 0);
        // Collects field types per column while checking that every field is off, has no building
        // (-1) and has zero costs.
        const auto typesOf = [](const std::vector<std::vector<ColonyField>>& side) {
            FieldGrid grid;
            for (const auto& column : side) {
                grid.emplace_back();
                for (const ColonyField& f : column) {
                    EXPECT_FALSE(f.active);
                    EXPECT_EQ(f.building, -1);
                    for (int cost : f.terraformingCosts) EXPECT_EQ(cost, 0);
                    grid.back().push_back(f.fieldType);
                }
            }
            return grid;
        };
        EXPECT_EQ(typesOf(data.surface), layout.surface);
        EXPECT_EQ(typesOf(data.orbit), layout.orbit);
        // Stops if the initial types are missing, since the comparisons below depend on them.
        ASSERT_TRUE(data.hasInitialFieldTypes);
        EXPECT_EQ(data.initialSurface, layout.initialSurface);
        EXPECT_EQ(data.initialOrbit, layout.initialOrbit);
    }
}

TEST_F(DesignerTest, SpeichernAppendsTheExtensionUnlessItIsExactlyTsrs)
{
    // A folder with a dot in its name, to show that only the file name decides about the suffix.
    fs::create_directory(dir_ / "save.d");
    // Each pair is the name chosen in the dialog and the file expected. ".tsrs" counts only in
    // exactly lower case, so "plan.TSRS" becomes "plan.TSRS.tsrs".
    const std::vector<std::pair<std::string, std::string>> names{
        {"plan", "plan.tsrs"},
        {"plan2.tsrs", "plan2.tsrs"},
        {"plan.TSRS", "plan.TSRS.tsrs"},
        {"plan.txt", "plan.txt.tsrs"},
        {"save.d/plan", "save.d/plan.tsrs"},
    };
    graphic.NewPlan(0);
    for (const auto& [chosen, written] : names) {
        // Set again each round, so each save's clearing of it can be seen.
        unsavedChanges = true;
        UiScript::PushFileName(dir_.File(chosen));
        frmMain->Speichern1->Click();
        EXPECT_TRUE(fs::exists(dir_ / written)) << chosen;
        EXPECT_FALSE(unsavedChanges) << chosen;
    }
    // A name already ending in ".tsrs" gets no second suffix.
    EXPECT_FALSE(fs::exists(dir_ / "plan2.tsrs.tsrs"));

    TCloseAction action = caHide;
    frmMain->FormClose(frmMain, action);
    EXPECT_EQ(action, caFree) << "after a save closing asks nothing";
    // Each click showed one save dialog and no other box.
    EXPECT_EQ(Kinds(), std::vector<std::string>(names.size(), "SaveDialog"));
}

// Layouts saved under names in Cyrillic, CJK and Windows-1252 letters:
// each in a file of exactly that name, and "Laden" opens that layout again.
TEST_F(DesignerTest, LayoutsAreFoundAgainUnderExactlyTheNamesTheyWereSavedUnder)
{
    // Each name is saved as a different planet type, 1 to 4, so every reload can be told apart.
    const std::vector<std::string> names = {"иван", "日本", "中国", "Größe"};
    for (size_t i = 0; i < names.size(); ++i) {
        graphic.NewPlan(static_cast<int>(i) + 1);
        UiScript::PushFileName(dir_.File(names[i]));
        frmMain->Speichern1->Click();
    }
    std::set<std::string> written;
    // The folder holds exactly the four names plus their suffix.
    for (const auto& entry : fs::directory_iterator(dir_.Path())) written.insert(entry.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"иван.tsrs", "日本.tsrs", "中国.tsrs", "Größe.tsrs"}));
    for (size_t i = 0; i < names.size(); ++i) {
        // Plan 0 between the loads, so the type must come from the file.
        graphic.NewPlan(0);
        UiScript::PushFileName(dir_.File(names[i] + ".tsrs"));
        frmMain->Laden1->Click();
        EXPECT_EQ(actPlan.planetType, static_cast<int>(i) + 1) << names[i];
    }
    // Four save dialogs, then four open dialogs, with no error box between them.
    std::vector<std::string> kinds(names.size(), "SaveDialog");
    kinds.insert(kinds.end(), names.size(), "OpenDialog");
    EXPECT_EQ(Kinds(), kinds) << "no file was turned down";
}

TEST_F(DesignerTest, SpeichernCancelledOrFailingKeepsTheChangesUnsaved)
{
    graphic.NewPlan(0);
    unsavedChanges = true;
    // nullopt answers the dialog as cancelled; nothing is written.
    UiScript::PushFileName(std::nullopt);
    frmMain->Speichern1->Click();
    EXPECT_TRUE(unsavedChanges);

    // A folder that does not exist: the handler has no guard.
    UiScript::PushFileName(dir_.File("missing/plan"));
    // The handler is called directly so the exception can be caught here.
    EXPECT_THROW(frmMain->Speichern1Click(frmMain->Speichern1), EFCreateError);
    EXPECT_TRUE(unsavedChanges);

    // The rename over the old file refused once the new one was complete:
    // the old file stays, alone.
    const std::string file = dir_.Write("plan.tsrs", "alt\r\n");
    {
        // The fault refuses the rename while `fault` lives; the message carries EIO.
        const NamingFault fault(RefuseTheRename);
        UiScript::PushFileName(dir_.File("plan.tsrs"));
        EXPECT_EQ(MessageOf<EFCreateError>([] { frmMain->Speichern1Click(frmMain->Speichern1); }).Utf8(),
                  "Datei " + file + " kann nicht erstellt werden. " + SysErrorMessage(EIO).Utf8());
    }
    EXPECT_TRUE(unsavedChanges);
    EXPECT_EQ(TempDir::Read(file), "alt\r\n");
    // No temporary file is left beside the old one.
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"plan.tsrs"});
}

// The longest name the file system takes (255 bytes: 125 Cyrillic letters
// of two bytes each and ".tsrs"): the layout is saved under it and saved
// over again, and a failed save there names its reason and keeps the file.
// One letter more, and the error names the file system's own reason.
TEST_F(DesignerTest, AFileOfTheLongestNameIsSavedOverAgain)
{
    const std::string longest = LongestFileName();
    ASSERT_EQ(longest.size(), 255u);
    const std::string file = dir_ / longest;
    // Each save's expected bytes are written here under another name.
    TempDir elsewhere;  // what SaveColony writes, for comparison
    graphic.NewPlan(0);
    // Two rounds with different types at (0, 0), so the second save replaces the first under the
    // 255-byte name.
    for (const int type : {1, 14}) {
        Current(0, 0) = type;
        SaveColony(Path(elsewhere / "muster.tsrs"));
        unsavedChanges = true;
        UiScript::PushFileName(dir_.File(longest));
        frmMain->Speichern1->Click();
        EXPECT_EQ(TempDir::Read(file), TempDir::Read(elsewhere / "muster.tsrs"));
        EXPECT_FALSE(unsavedChanges);
    }
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{longest});

    const std::string saved = TempDir::Read(file);
    unsavedChanges = true;
    Current(0, 0) = 2;
    // A 1024-byte limit; type 0's 1461 lines of at least three bytes each exceed it, so writing
    // fails with EFBIG.
    FileSizeLimit limit;
    ASSERT_NO_FATAL_FAILURE(limit.Set(1024));
    UiScript::PushFileName(dir_.File(longest));
    const UnicodeString failed = MessageOf<EFCreateError>([] { frmMain->Speichern1Click(frmMain->Speichern1); });
    // Restored before anything else is written.
    limit.Restore();
    EXPECT_EQ(failed.Utf8(), "Datei " + file + " kann nicht erstellt werden. " + SysErrorMessage(EFBIG).Utf8());
    // The earlier contents stay whole and no stray file remains.
    EXPECT_EQ(TempDir::Read(file), saved);
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{longest});
    EXPECT_TRUE(unsavedChanges);

    // One Cyrillic letter adds two bytes, so the name reaches 257 bytes and the system refuses it
    // with ENAMETOOLONG.
    UiScript::PushFileName(dir_.File("я" + longest));
    EXPECT_EQ(MessageOf<EFCreateError>([] { frmMain->Speichern1Click(frmMain->Speichern1); }).Utf8(),
              "Datei " + (dir_ / ("я" + longest)) + " kann nicht erstellt werden. " +
                  SysErrorMessage(ENAMETOOLONG).Utf8());
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{longest});
}

// A layout saved by the designer's own routine and killed at random
// moments, on both roads to the file: it always holds one layout whole (or,
// rewritten in place, the copy of the old one is there), and no stray file
// stays in the player's folder.
class KilledDesignerSave : public DesignerTest, public ::testing::WithParamInterface<SaveRoad> {};

TEST_P(KilledDesignerSave, LosesNeitherLayout)
{
    graphic.NewPlan(0);
    // Two layouts that differ in the type of one field.
    const auto save = [](const std::string& file, int n) {
        // Odd n writes 14 and even n writes 1, so successive saves differ in one field.
        Current(0, 0) = n % 2 ? 14 : 1;
        SaveColony(Path(file));
    };
    // The helper kills saves on the given road and checks the file against the contents `save`
    // produces.
    ExpectNothingLostToKills(GetParam(), "plan.tsrs", SavedContents(save, dir_ / "muster.tsrs"), save);
}

// Each instance is named after its road.
INSTANTIATE_TEST_SUITE_P(Roads, KilledDesignerSave, ::testing::Values(SaveRoad::Replace, SaveRoad::InPlace),
                         [](const ::testing::TestParamInfo<SaveRoad>& i) { return std::string(NameOf(i.param)); });

// ================================================================= opening

TEST_F(DesignerWithImages, AnOpenedDesignerFileShowsItsLayoutAndSavesBackTheSame)
{
    // Type 5 with fields (0, 0) and (8, 0) swapped.
    graphic.NewPlan(5);
    frmMain->PopupOpen(Content(0, 0), mbLeft, 0, 5, 5);
    frmMain->PopupOpen(Content(8, 0), mbLeft, 0, 5, 5);
    const Layout saved = CurrentLayout();
    // Stops if the swap changed nothing, since the reload below would then prove nothing.
    ASSERT_NE(saved, DefaultLayout(5));
    const std::string file = dir_ / "layout.tsrs";
    SaveColony(Path(file));

    graphic.NewPlan(0);
    // A pending pick before loading, which the load must clear.
    frmMain->PopupOpen(Content(1, 1), mbLeft, 0, 5, 5);
    EXPECT_TRUE(pickPending);
    UiScript::PushFileName(Path(file));
    frmMain->Laden1->Click();

    EXPECT_EQ(actPlan.planetType, 5);
    EXPECT_EQ(CurrentLayout(), saved);
    EXPECT_FALSE(unsavedChanges);
    EXPECT_FALSE(pickPending);
    // Every field of the 10 × 5 surface shows the picture of its loaded type.
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(ImageIndexOf(Content(c, r), frmMain->imlFields), saved.surface[c][r]) << c << "," << r;
    // The previous plan's pictures were freed.
    EXPECT_EQ(CountImagesOwnedByTheWindow(), 140);

    const std::string again = dir_ / "again.tsrs";
    SaveColony(Path(again));
    // Saving the loaded layout again gives the same bytes.
    EXPECT_EQ(TempDir::Read(again), TempDir::Read(file));
    // One pick swaps nothing, so Laden asked no question before the open dialog.
    EXPECT_EQ(Kinds(), std::vector<std::string>{"OpenDialog"});
}

TEST_F(DesignerTest, APlannerFileWithBuildingsGivesItsFieldTypesOnly)
{
    const AnsiString file = Fixture("class2.tsrs");
    const ColonyData planner = ParseColony(ReadLines(file));
    ASSERT_EQ(planner.versionClass, 2);
    ASSERT_TRUE(planner.hasInitialFieldTypes);
    // The fixture must hold at least one building, or the test proves nothing.
    bool hasBuilding = false;
    for (const auto& column : planner.surface)
        for (const ColonyField& f : column) hasBuilding |= f.building >= 0;
    ASSERT_TRUE(hasBuilding) << "the fixture is a built plan";

    graphic.NewPlan(0);
    // Set so the load's clearing of it shows.
    unsavedChanges = true;
    LoadColony(Path(file));

    EXPECT_EQ(actPlan.planetType, planner.planetType);
    EXPECT_FALSE(unsavedChanges);
    for (size_t c = 0; c < planner.surface.size(); ++c) {
        for (size_t r = 0; r < planner.surface[c].size(); ++r)
            EXPECT_EQ(actPlan.fields.surface[c][r].fieldType, planner.surface[c][r].fieldType);
        for (size_t r = 0; r < planner.orbit[c].size(); ++r)
            EXPECT_EQ(actPlan.fields.orbit[c][r].fieldType, planner.orbit[c][r].fieldType);
    }
    // The initial types are taken from the file too.
    EXPECT_EQ(CurrentLayout().initialSurface, planner.initialSurface);
    EXPECT_EQ(CurrentLayout().initialOrbit, planner.initialOrbit);
}

TEST_F(DesignerTest, OnlyAFirstLineOfExactly064IsTaken)
{
    graphic.NewPlan(0);
    const std::string good = TempDir::Read(std::string(Fixture("class2.tsrs")));
    // Everything from the first line break on; only the version line varies.
    const std::string rest = good.substr(good.find("\r\n"));
    struct Case {
        std::string firstLine;
        bool taken;
    };
    // Only "064" without any spaces is taken; other numbers, spellings and the empty line are not.
    const Case cases[] = {
        {"064", true}, {"063", false}, {"0.6.2", false}, {"0.0", false},  {"065", false},
        {"064 ", false}, {" 064", false}, {"64", false}, {"7", false},   {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.firstLine + "]");
        // Each case starts from plan 0 with one swap, so an ignored file must leave that edit and
        // its unsaved flag.
        graphic.NewPlan(0);
        frmMain->PopupOpen(Content(2, 1), mbLeft, 0, 5, 5);
        frmMain->PopupOpen(Content(5, 3), mbLeft, 0, 5, 5);
        const Layout edited = CurrentLayout();
        UiScript::Reset();
        LoadColony(Path(dir_.Write("version.tsrs", c.firstLine + rest)));
        // A file that is taken loads the fixture's type 7.
        EXPECT_EQ(actPlan.planetType, c.taken ? 7 : 0);
        EXPECT_EQ(unsavedChanges, !c.taken) << "an ignored file changes nothing";
        if (!c.taken) {
            EXPECT_EQ(CurrentLayout(), edited);
        }
        // Either way, no box is shown.
        EXPECT_TRUE(UiScript::Log().empty());
    }
}

TEST_F(DesignerTest, LinesPassedOverCannotMakeReadingFail)
{
    // A switched-on field without building, a building number out of range
    // and a cost that is no number: the planner's reader rejects each.
    for (const char* name : {"active_without_building.tsrs", "building_out_of_range.tsrs", "cost_not_a_number.tsrs"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ParseColony(ReadLines(Fixture(name))), Exception);
        graphic.NewPlan(0);
        EXPECT_NO_THROW(LoadColony(Path(Fixture(name))));
        // The layout of type 7 is loaded.
        EXPECT_EQ(actPlan.planetType, 7);
    }
}

// Bad files: the error named, and the layout on screen untouched, since
// the whole file is read before the new plan starts.
TEST_F(DesignerTest, BadFilesRaiseBeforeTheLayoutChanges)
{
    graphic.NewPlan(3);
    TStringList good = ReadLines(Fixture("class2.tsrs"));  // planet type 7: 6 columns, 3 + 1 rows
    const int count = good.Count();
    // The last 6 × (3 + 1) = 24 lines are the initial types, starting at this index.
    const int firstInitial = count - 6 * (3 + 1);
    // A copy of the good file with one line replaced.
    const auto withLine = [&](int index, const std::string& text) {
        std::vector<std::string> lines = good.Strings;
        lines[static_cast<size_t>(index)] = text;
        return TempDir::JoinCrLf(lines);
    };
    // The first `lineCount` lines of the good file.
    const auto cut = [&](int lineCount) {
        return TempDir::JoinCrLf(std::vector<std::string>(good.Strings.begin(), good.Strings.begin() + lineCount));
    };
    const auto fixture = [](const char* name) { return TempDir::Read(std::string(Fixture(name))); };

    // The exception class each case expects.
    enum Kind { Open, Index, Convert, Range };
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: no file at all
        Kind kind;
    };
    // Index 53 is the first record's field type and 53 + 19 the second's; cutting at 60 lines ends
    // inside the first record.
    const std::vector<Case> cases = {
        {"no such file", std::nullopt, Open},
        {"an empty file", "", Index},
        {"the version line alone", "064\r\n", Index},
        {"a planet type that is no number", withLine(1, "sieben"), Convert},
        {"planet type 10", fixture("planet_out_of_range.tsrs"), Range},
        {"planet type -1", withLine(1, "-1"), Range},
        {"a record's field type 15", withLine(53, "15"), Range},
        {"a record's field type that is empty", withLine(53 + 19, ""), Convert},
        {"the file ends inside the records", cut(60), Index},
        {"the file ends after the staff", fixture("class2_without_limit.tsrs"), Index},
        {"an initial field type -1", withLine(firstInitial, "-1"), Range},
        {"an initial field type that is no number", withLine(count - 1, "x"), Convert},
        {"the initial field types stop part way", fixture("initial_types_cut.tsrs"), Index},
        {"the file ends before the last initial field type", cut(count - 1), Index},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round swaps again, so the layout is edited and unsaved before the failed load.
        frmMain->PopupOpen(Content(2, 1), mbLeft, 0, 5, 5);
        frmMain->PopupOpen(Content(5, 3), mbLeft, 0, 5, 5);
        const Layout before = CurrentLayout();
        const std::string file = c.bytes ? dir_.Write("bad.tsrs", *c.bytes) : dir_ / "missing.tsrs";
        // The specific classes are caught before Exception, so Range counts only errors of none of
        // the other kinds.
        try {
            LoadColony(Path(file));
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError&) {
            EXPECT_EQ(c.kind, Open);
        } catch (const EStringListError& e) {
            EXPECT_EQ(c.kind, Index) << e.Message;
        } catch (const EConvertError& e) {
            EXPECT_EQ(c.kind, Convert) << e.Message;
        } catch (const Exception& e) {
            EXPECT_EQ(c.kind, Range) << e.Message;
            // Range errors begin with "Ungültige Datei: ".
            EXPECT_EQ(e.Message.Utf8().rfind("Ungültige Datei: ", 0), 0u) << e.Message;
        }
        // Type, layout and unsaved flag are all as before.
        EXPECT_EQ(actPlan.planetType, 3);
        EXPECT_EQ(CurrentLayout(), before);
        EXPECT_TRUE(unsavedChanges);
    }
}

TEST_F(DesignerTest, LadenWithABadFileEndsTheDesignerWithoutAQuestion)
{
    // Shown, so the window's closing can be observed.
    frmMain->Show();
    graphic.NewPlan(0);
    frmMain->PopupOpen(Content(2, 1), mbLeft, 0, 5, 5);
    frmMain->PopupOpen(Content(5, 3), mbLeft, 0, 5, 5);
    ASSERT_TRUE(unsavedChanges);

    // No stops Laden before the open dialog.
    UiScript::PushAnswer(IDNO);
    frmMain->Laden1->Click();
    EXPECT_EQ(Kinds(), std::vector<std::string>{"MessageBox"}) << "No: no dialog";
    EXPECT_TRUE(frmMain->Visible());

    UiScript::PushAnswer(IDYES);
    // Yes, then a file whose planet type is out of range.
    UiScript::PushFileName(Path(Fixture("planet_out_of_range.tsrs")));
    frmMain->Laden1->Click();
    // The two questions, the open dialog, then the message about the bad file.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"MessageBox", "MessageBox", "OpenDialog", "ShowMessage"}));
    EXPECT_EQ(UiScript::Log().back().text, "Ungültige Datei!");
    EXPECT_FALSE(unsavedChanges);
    // The failed load closed the window without asking about unsaved changes.
    EXPECT_FALSE(frmMain->Visible()) << "the window closed without a further question";
}

// A plan that a rewrite in place by the planner cut between pages reads as
// a layout; the designer names the planner's copy whenever it opens the
// file: at its start as the error, and from "Laden" after reading it.
TEST_F(DesignerTest, AFileCutBetweenPagesThatReadsNamesThePlannersCopy)
{
    const std::string oldPlan = TempDir::Read(Fixture("class2.tsrs"));
    // The player's file sits in a folder the player cannot write to.
    const PlayersFileInAReadOnlyFolder player(dir_, oldPlan);
    const std::string& file = player.file;
    const auto becomeThePlayer = [&] { player.BecomeThePlayer(); };
    // The helper kills the planner while it rewrites the file in place between pages.
    const ChildOutcome killed = CutPlanBetweenPages(player, oldPlan, "planner");
    // Skipped where the setup cannot run.
    if (killed.Skipped()) GTEST_SKIP() << killed.text;
    ASSERT_TRUE(WIFSIGNALED(killed.status)) << killed.Describe();
    // The message expected to name the planner's only copy of the old plan.
    const std::string note = NoteNamingTheOnlyCopy(player.cache, oldPlan);
    ASSERT_NE(note, "");

    // Runs as the player in a child process and returns what the designer said.
    const ChildOutcome opened = RunInChild([&] {
        becomeThePlayer();
        std::string said;
        delete frmMain;
        // The cut file is given on the command line.
        Open(SampleDesignerFile(), {file});
        try {
            frmMain->tmStartupTimer(frmMain->tmStartup);
            said = "read";
        } catch (const Exception& e) {
            said = e.Message.Utf8();
        }
        // Records whether the start-up step still showed the type 7 layout.
        said += actPlan.planetType == 7 ? "|layout shown" : "|no layout";
        UiScript::Reset();
        // Cleared so Laden asks no question before reading the file.
        unsavedChanges = false;
        UiScript::PushFileName(Path(file));
        frmMain->Laden1->Click();
        for (const UiScript::Shown& shown : UiScript::Log())
            if (shown.kind == "ShowMessage") said += "|" + shown.text.Utf8();
        return said;
    });
    ASSERT_TRUE(opened.Finished()) << opened.Describe();
    // The note comes first as the start-up error, the layout is shown, and the note comes again
    // after Laden.
    EXPECT_EQ(opened.text, note + "|layout shown|" + note);
}

TEST_F(DesignerTest, LadenOfAnotherVersionChangesNothing)
{
    graphic.NewPlan(0);
    UiScript::PushFileName(Path(Fixture("class1_062.tsrs")));
    frmMain->Laden1->Click();
    // A file of another version leaves plan 0.
    EXPECT_EQ(actPlan.planetType, 0);
    // Only the open dialog was shown, with no error box.
    EXPECT_EQ(Kinds(), std::vector<std::string>{"OpenDialog"});
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Runs after gtest has taken its own options and before any test.
    InitializeForTests();
    return RUN_ALL_TESTS();
}
