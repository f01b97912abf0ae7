// Colony files on the planner's window: what the writer puts in a file,
// every layout the reader takes (small fixture files), bad files that leave
// the current plan untouched, and plans built through the field popup menu
// that come back unchanged from their file.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "HostileFiles.h"
#include "PlannerWindowFixture.h"
#include "TempDir.h"
#include "catalogue/Info.h"
#include "files/ColonyFile.h"
#include "plan/CatalogueIndex.h"
#include "planner/FieldMenu.h"
#include "planner/Graphic.h"
#include "platform/Classes.h"

#ifndef COLONY_FIXTURES
#error "COLONY_FIXTURES must name the folder of the colony fixture files"
#endif

namespace {

// Joins the fixture folder named by COLONY_FIXTURES and the file name with a slash, and passes
// those bytes on unchanged as an operating system path.
FilePath Fixture(const char* name) { return FilePath::FromOsBytes(std::string(COLONY_FIXTURES) + "/" + name); }

// Comma-separated with no trailing comma, so {40, 0, 12} gives "40,0,12" and an empty vector gives
// an empty string.
std::string Join(const std::vector<int>& values)
{
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
    return out;
}

// Everything a colony file stores or a load rebuilds, and what the window
// shows of it, one text line per item, so that two states compare line by
// line and a difference names its place.
std::vector<std::string> PlanState()
{
    std::vector<std::string> out;
    const Ressources& r = actPlan.ressources;
    out.push_back("planet " + std::to_string(actPlan.planetType));
    // Emits one line per field, column by column and each column's rows in order, so a difference
    // names the side and the x,y of the field; the field's initial type, its own cost list and its
    // content picture's hint sit on the same line.
    const auto fields = [&](const char* side, const FieldCells& cells, const FieldCells& initial,
                            const CostCells& costs, const PictureCells& pictures) {
        for (size_t x = 0; x < cells.size(); ++x)
            for (size_t y = 0; y < cells[x].size(); ++y) {
                const Field& f = cells[x][y];
                // A field without a content picture is written as "none" rather than dereferenced.
                const TImage* content = pictures[x][y][kContentPicture];
                out.push_back(std::string(side) + " " + std::to_string(x) + "," + std::to_string(y) +
                              ": type " + std::to_string(f.fieldType) + " building " + std::to_string(f.building) +
                              " active " + std::to_string(f.active) + " built " + std::to_string(f.built) +
                              " markers " + std::to_string(f.radius2Markers) + "/" +
                              std::to_string(f.radius1Markers) + " initial " +
                              std::to_string(initial[x][y].fieldType) + " costs " + Join(costs[x][y]) +
                              " picture " + (content ? content->Hint() : "none"));
            }
    };
    fields("surface", actPlan.fields.surface, actPlan.initialFields.surface, r.surfaceTerraformingCosts,
           actPlan.pictures.surface);
    fields("orbit", actPlan.fields.orbit, actPlan.initialFields.orbit, r.orbitTerraformingCosts,
           actPlan.pictures.orbit);
    out.push_back("terraforming costs " + Join(r.terraformingCosts));
    out.push_back("building costs " + Join(r.buildingCosts));
    out.push_back("staff " + Join({r.environmentalists, r.holodeckOperators, r.scientists, r.soldiers}));
    out.push_back("maxima " + Join({r.maxEnvironmentalists, r.maxHolodeckOperators, r.maxScientists}));
    out.push_back("people " + Join({r.housing, r.workers, r.population}));
    // The check box and the edit text sit beside the model's limit values, so a load that sets
    // only one side still shows a difference.
    out.push_back("limit " + std::to_string(r.limitOn) + " " + std::to_string(r.populationLimit) + " box " +
                  std::to_string(frmMain->CheckBox1->Checked()) + " edit " + frmMain->Edit1->Text());
    // Only the number is recorded; the lblAns caption is not part of this state, so tests that
    // need it compare it on their own.
    out.push_back("reputation " + std::to_string(internalReputation));
    // Every cell of the three grids is named by grid and col,row, so the window's views must match
    // as well as the model.
    for (TStringGrid* grid : {frmMain->grdTick, frmMain->grdPeople, frmMain->grdGesRess})
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col)
                out.push_back(grid->Name + " " + std::to_string(col) + "," + std::to_string(row) + ": " +
                              grid->Cells(col, row));
    out.push_back("BSP " + frmMain->lblBSP->Caption());
    out.push_back("attractiveness " + frmMain->lblAttrak->Caption());
    out.push_back("reputation growth " + frmMain->lblAnsehen->Caption());
    return out;
}

// Reads the file through TStringList, one entry per line with its line end removed; the byte
// comparison of the writer relies on that.
std::vector<AnsiString> FileLines(const FilePath& file)
{
    TStringList lines;
    lines.LoadFromFile(file);
    return lines.Strings;
}

class ColonyFilesTest : public PlannerWindowTest {
protected:
    void SetUp() override
    {
        // Reputation and sort order are reset after the base set-up, so results do not depend on
        // what ran before.
        PlannerWindowTest::SetUp();
        internalReputation = 0;
        sortAlphabetically = false;
    }
    void TearDown() override
    {
        // Reputation is zeroed again before the base tear-down, so a value set here does not reach
        // the next test.
        internalReputation = 0;
        PlannerWindowTest::TearDown();
    }

    // A saved file's lines.
    std::vector<AnsiString> Saved()
    {
        // Every call writes to the same path, so each call's lines show the plan as it stands at
        // that call.
        const FilePath file = dir_.File("plan.tsrs");
        SaveColony(file);
        return FileLines(file);
    }

    // Holds every file these tests write.
    TempDir dir_;
};

// ---------------------------------------------------------------- writer

TEST_F(ColonyFilesTest, NewEmptyPlanWritesZerosAndTheDefaultFieldTypes)
{
    graphic.NewPlan(7);  // 6 columns, 3 surface rows, 1 orbit row
    internalReputation = 2500;
    const std::vector<AnsiString> lines = Saved();

    // 61 fixed lines (3 head lines; 50 summary, storage, EPS and cost lines; 8 people and limit
    // lines) plus 20 per field, a 19-line record and one initial type: 6 × 4 fields give 61 + 480
    // = 541 lines.
    ASSERT_EQ(lines.size(), 61u + 20u * 6u * 4u);
    // The head: version "064", the planet type, then the reputation.
    EXPECT_EQ(lines[0], "064");
    EXPECT_EQ(lines[1], "7");
    EXPECT_EQ(lines[2], "2500");
    for (int i = 3; i <= 52; ++i) EXPECT_EQ(lines[i], "0") << "summary, storage, EPS and costs, line " << i;
    const InfoPlanet& planet = info.planet[7];
    size_t line = 53;
    // Records start at file index 53 and run column by column, each column's three surface rows
    // first, then its orbit row.
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 4; ++y) {
            const int type = y < 3 ? planet.surface[x][y] : planet.orbit[x][0];
            EXPECT_EQ(lines[line], std::to_string(type)) << x << "," << y;
            // A record is field type, active flag, building (-1 for none) and 16 cost values, all
            // zero on an untouched field.
            EXPECT_EQ(lines[line + 1], "0");
            EXPECT_EQ(lines[line + 2], "-1");
            for (int k = 0; k < 16; ++k) EXPECT_EQ(lines[line + 3 + k], "0");
            line += 19;
        }
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(lines[line + i], "0") << "people and limit line " << i;
    line += 8;
    // Initial field types close the file, one per field, in the same column-by-column order as the
    // records.
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 3; ++y) EXPECT_EQ(lines[line++], std::to_string(planet.surface[x][y]));
        EXPECT_EQ(lines[line++], std::to_string(planet.orbit[x][0]));
    }
}

TEST_F(ColonyFilesTest, PlanetWithoutOrbitWritesSurfaceRecordsOnly)
{
    graphic.NewPlan(9);  // 8 columns, 6 surface rows, no orbit
    Place(Surface(7, 5), 2, false);
    const std::vector<AnsiString> lines = Saved();
    ASSERT_EQ(lines.size(), 61u + 20u * 8u * 6u);
    // The last surface record of the last column comes right before the
    // people lines.
    const size_t lastRecord = 53 + 19 * (8 * 6 - 1);
    // Index 2 of a record is its building, so this is the building placed at column 7, row 5.
    EXPECT_EQ(lines[lastRecord + 2], "2");
    EXPECT_EQ(lines[53 + 19 * 8 * 6], "0") << "housing";
}

TEST_F(ColonyFilesTest, SwitchedOffBuildingCountsForStorageAndEpsOnly)
{
    graphic.NewPlan(7);
    // The same building goes down twice: switched off at column 1 and running at column 2.
    InfoBuilding& b = info.building[7];
    b.storage = 300;
    b.eps = 25;
    b.production.fill(0);
    b.production[4] = 9;
    Place(Surface(1, 0), 7, false);
    Place(Surface(2, 0), 7, true);
    const std::vector<AnsiString> lines = Saved();
    // Summary lines start at file index 3, one per production index, so index 7 is production 4;
    // only the running copy adds its 9.
    EXPECT_EQ(lines[3 + 4], "9") << "only the running building produces";
    // Storage (index 19) and EPS (index 20) count both copies whatever their switch: 2 × 300 = 600
    // and 2 × 25 = 50.
    EXPECT_EQ(lines[19], "600");
    EXPECT_EQ(lines[20], "50");
    // Four fields per column come before column 1, so its first record starts at 53 + 19 × 4 =
    // 129; its active line holds 0 for the switched-off copy.
    const size_t record = 53 + 19 * (4 * 1 + 0);  // column 1, surface row 0
    EXPECT_EQ(lines[record + 1], "0");
    EXPECT_EQ(lines[record + 2], "7");
    // Four records further on is the same row of column 2.
    EXPECT_EQ(lines[record + 19 * 4 + 1], "1") << "the running one in column 2";
}

TEST_F(ColonyFilesTest, FoodLineLosesWhatThePopulationEats)
{
    graphic.NewPlan(7);
    // With nothing built, the food line (summary index 1) holds only what the population eats: 11
    // inhabitants give -3, 10 give -2, none give 0.
    for (const auto& [population, food] : std::vector<std::pair<int, const char*>>{{11, "-3"}, {10, "-2"}, {0, "0"}}) {
        actPlan.ressources.population = population;
        EXPECT_EQ(Saved()[3 + 1], food) << population;
    }
}

TEST_F(ColonyFilesTest, ResearchLineCutsTheScientistsTenthsTowardZero)
{
    graphic.NewPlan(7);
    struct Case {
        int production, scientists;
        const char* line;
    };
    // The research line (summary index 8) adds a tenth per scientist and only then cuts toward
    // zero: 5 + 1.4 = 6.4 gives 6, and -5 + 0.3 = -4.7 gives -4, not -5.
    const std::vector<Case> cases{{0, 9, "0"}, {0, 10, "1"}, {5, 14, "6"}, {-5, 3, "-4"}};
    for (const Case& c : cases) {
        info.building[7].production.fill(0);
        info.building[7].production[8] = c.production;
        Place(Surface(0, 0), 7, true);
        actPlan.ressources.scientists = c.scientists;
        EXPECT_EQ(Saved()[3 + 8], c.line) << c.production << " and " << c.scientists << " scientists";
    }
}

TEST_F(ColonyFilesTest, BoostersAddTheFarmsOnce)
{
    graphic.NewPlan(0);  // 2 orbit rows
    // All production is zeroed, so the food line holds the booster bonus alone: two running farms
    // and one running water farm give 3 though two boosters stand, and the idle farm adds nothing.
    info.building[farmBuilding].production.fill(0);
    info.building[waterFarmBuilding].production.fill(0);
    info.building[farmBoostBuilding].production.fill(0);
    Place(Surface(0, 0), farmBuilding, true);
    Place(Surface(1, 0), farmBuilding, true);
    Place(Surface(2, 0), waterFarmBuilding, true);
    Place(Surface(3, 0), farmBuilding, false);  // idle: no bonus
    Place(Orbit(0, 0), farmBoostBuilding, true);
    Place(Orbit(5, 1), farmBoostBuilding, true);
    EXPECT_EQ(Saved()[3 + 1], "3");
}

TEST_F(ColonyFilesTest, EveryLineEndsWithCrLfAndReadsBackAsWritten)
{
    graphic.NewPlan(7);
    Place(Surface(0, 0), 2, true);
    actPlan.ressources.soldiers = 4;
    const FilePath file = dir_.File("plan.tsrs");
    SaveColony(file);
    const std::string bytes = TempDir::Read(file.OsBytes());
    ASSERT_GE(bytes.size(), 2u);
    // The last two bytes must be CR LF, so the final line is terminated too.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const std::vector<AnsiString> lines = FileLines(file);
    // Rejoining the read lines with CR LF must give the bytes exactly, which fails on any line end
    // other than CR LF.
    std::string joined;
    for (const AnsiString& l : lines) joined += l + "\r\n";
    EXPECT_EQ(joined, bytes) << "no other line ends, no blank lines";
}

// ---------------------------------------------------------------- reading fixtures

// The plan of the fixture files (planet type 7: 6 columns, 3 surface rows,
// 1 orbit row; the default surface is "Gestein" (9) with "Krater" (10) at
// column 2, row 1; the orbit is "Weltraum" (0)).
class ColonyFixtureTest : public ColonyFilesTest {
protected:
    // Reads a named file from the fixture folder into the current plan.
    void Load(const char* name) { LoadColony(Fixture(name)); }

    // The fields, costs, maxima and markers shared by every good fixture.
    static void ExpectFixturePlan()
    {
        const Ressources& r = actPlan.ressources;
        ASSERT_EQ(actPlan.planetType, 7);
        struct Expected {
            bool onSurface;
            int x, y, type, building;
            bool active;
        };
        // Every built field of the good fixtures, by side, column, row, field type, building and
        // switch.
        const std::vector<Expected> built{
            {true, 0, 0, 9, radius1MarkerBuilding, true}, {true, 0, 1, 1, scienceBuilding26, true},
            {true, 1, 0, 1, scienceBuilding25, false},    {true, 1, 1, 2, environmentalistBuilding, false},
            {true, 1, 2, 9, holodeckBuilding5, true},     {true, 3, 1, 9, radius2MarkerBuilding, false},
            {true, 4, 0, 9, passiveBuilding, false},      {true, 2, 0, 9, workbeeStationBuilding, true},
            {false, 1, 0, 0, scienceBuilding39, true},    {false, 2, 0, 0, farmBoostBuilding, true},
            {true, 3, 0, 9, 7, true},                     {false, 4, 0, 0, 44, true},  // housing
        };
        // Built fields are counted over both grids, so an extra building anywhere fails, not only
        // a wrong one at a listed place.
        int buildings = 0;
        for (const FieldCells* grid : {&actPlan.fields.surface, &actPlan.fields.orbit})
            for (const auto& column : *grid)
                for (const Field& f : column) buildings += f.built ? 1 : 0;
        EXPECT_EQ(buildings, static_cast<int>(built.size()));
        for (const Expected& e : built) {
            const Field& f = e.onSurface ? Surface(e.x, e.y) : Orbit(e.x, e.y);
            EXPECT_EQ(f.fieldType, e.type) << e.x << "," << e.y;
            EXPECT_EQ(f.building, e.building) << e.x << "," << e.y;
            EXPECT_TRUE(f.built);
            EXPECT_EQ(f.active, e.active) << e.x << "," << e.y;
            // The content picture's hint must name the building read from the file.
            const TImage* content =
                (e.onSurface ? actPlan.pictures.surface : actPlan.pictures.orbit)[e.x][e.y][kContentPicture];
            ASSERT_NE(content, nullptr);
            EXPECT_EQ(content->Hint(), info.building[e.building].name) << "drawn with its building";
        }
        // Column 5, row 2 carries type 3 instead of the default 9 with nothing built, and the
        // crater at (2, 1) stays without a building.
        EXPECT_EQ(Surface(5, 2).fieldType, 3);
        EXPECT_FALSE(Surface(5, 2).built);
        EXPECT_EQ(Surface(2, 1).fieldType, 10);
        EXPECT_EQ(Surface(2, 1).building, -1);

        // Per-field costs come from the records; the totals and the building costs, 1000 to 1015,
        // from the cost pairs.
        EXPECT_EQ(r.surfaceTerraformingCosts[0][1], (std::vector<int>{40, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(r.surfaceTerraformingCosts[1][1][15], 5);
        EXPECT_EQ(r.orbitTerraformingCosts[5][0][3], 9);
        EXPECT_EQ(r.terraformingCosts, (std::vector<int>{80, 30, 24, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}));
        for (int k = 0; k < 16; ++k) EXPECT_EQ(r.buildingCosts[k], 1000 + k);

        // Running science buildings only (26 and 39); the environmentalists'
        // building whatever its switch; the running holodeck.
        EXPECT_EQ(r.maxScientists, 20);
        EXPECT_EQ(r.maxEnvironmentalists, 10);
        EXPECT_EQ(r.maxHolodeckOperators, 4);

        // The running radius-1 marker at (0, 0) marks columns 5, 0, 1 on
        // the surface, its rows wrapping; the switched-off radius-2 marker
        // marks nothing.
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 3; ++y) {
                EXPECT_EQ(Surface(x, y).radius1Markers, (x == 5 || x <= 1) ? 1 : 0) << x << "," << y;
                EXPECT_EQ(Surface(x, y).radius2Markers, 0) << x << "," << y;
            }
        for (int x = 0; x < 6; ++x) EXPECT_EQ(Orbit(x, 0).radius2Markers, 0);

        EXPECT_EQ(r.environmentalists, 5);
        EXPECT_EQ(r.holodeckOperators, 2);
        EXPECT_EQ(r.scientists, 7);
        EXPECT_EQ(r.soldiers, 3);
        // A load leaves an existing plan with no unsaved changes and the rbtAll button checked.
        EXPECT_TRUE(planExists);
        EXPECT_FALSE(unsavedChanges);
        EXPECT_TRUE(frmMain->rbtAll->Checked());
        // 1080 is the first resource's 80 terraforming cost plus its 1000 building cost.
        EXPECT_EQ(frmMain->grdGesRess->Cells(1, 0), "1080") << "the total cost view of the loaded costs";
    }
    // Checks the model's limit and the window's check box and edit text together, since a load
    // sets both.
    static void ExpectLimit(bool on, int limit, const char* edit)
    {
        EXPECT_EQ(actPlan.ressources.limitOn, on);
        EXPECT_EQ(actPlan.ressources.populationLimit, limit);
        EXPECT_EQ(frmMain->CheckBox1->Checked(), on);
        EXPECT_EQ(frmMain->Edit1->Text(), edit);
    }
    // Without an initial-types block, the initial types are the planet's default surface.
    static void ExpectDefaultInitialTypes()
    {
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 3; ++y)
                EXPECT_EQ(actPlan.initialFields.surface[x][y].fieldType, info.planet[7].surface[x][y]);
    }
    // Checks the stored number and the lblAns caption apart, as the caption may keep the file's
    // text, leading blank included.
    static void ExpectReputation(int value, const char* shown)
    {
        EXPECT_EQ(internalReputation, value);
        EXPECT_EQ(frmMain->lblAns->Caption(), shown);
    }
};

TEST_F(ColonyFixtureTest, CurrentLayout)
{
    Load("class2.tsrs");
    ExpectFixturePlan();
    ExpectReputation(15, "15");
    ExpectLimit(true, 500, "500");
    // These come from the file's own initial-types block, so the changed field (5, 2) keeps its
    // type 3 as initial.
    EXPECT_EQ(actPlan.initialFields.surface[5][2].fieldType, 3) << "the file's initial types";
    EXPECT_EQ(actPlan.initialFields.surface[2][1].fieldType, 10);
    EXPECT_EQ(actPlan.initialFields.orbit[0][0].fieldType, 0);

    // The tick was set without the box's handler; the first click removes it
    // and switches the limit off.
    frmMain->CheckBox1->SetChecked(false);
    // Unticking runs the box's handler, which clears the model's flag.
    EXPECT_FALSE(actPlan.ressources.limitOn);
}

TEST_F(ColonyFixtureTest, CurrentLayoutWithoutTheOptionalBlocks)
{
    // Without a limit block the limit loads off, with 0 in the edit, and the initial types come
    // from the planet.
    Load("class2_without_limit.tsrs");
    ExpectFixturePlan();
    ExpectLimit(false, 0, "0");
    ExpectDefaultInitialTypes();

    // A limit block but no initial types: the limit loads and the initial types still fall back to
    // the planet.
    Load("class2_without_initial_types.tsrs");
    ExpectFixturePlan();
    ExpectLimit(true, 500, "500");
    ExpectDefaultInitialTypes();
}

TEST_F(ColonyFixtureTest, VersionClassOne)
{
    // The reputation line " 12" is shown as it stands; the 16 summary lines
    // hold text and are not read; the line after the limit is ignored.
    Load("class1_062.tsrs");
    ExpectFixturePlan();
    ExpectReputation(12, " 12");
    ExpectLimit(true, 500, "500");
    ExpectDefaultInitialTypes();
}

TEST_F(ColonyFixtureTest, VersionClassZeroWithAndWithoutVersionLine)
{
    // First line "7": no version line. The optional block's third line
    // replaces the reputation.
    Load("class0_bare.tsrs");
    ExpectFixturePlan();
    // 450 comes from the optional block's third line, not from the head.
    ExpectReputation(450, "450");
    ExpectLimit(false, 44, "44");
    ExpectDefaultInitialTypes();

    // A version line "0.0" before the planet type, and no limit block.
    Load("class0_versioned.tsrs");
    ExpectFixturePlan();
    ExpectReputation(300, "300");
    ExpectLimit(false, 0, "0");
}

TEST_F(ColonyFixtureTest, UnknownVersionKeepsTheReputation)
{
    // A reputation set before the load; the unknown version's file holds none, so both value and
    // caption must stay.
    internalReputation = 77;
    frmMain->lblAns->SetCaption("77");
    Load("class_unknown.tsrs");
    ExpectFixturePlan();
    ExpectReputation(77, "77");
    ExpectLimit(true, 500, "500");
}

TEST_F(ColonyFixtureTest, BadFilesRaiseAndLeaveTheCurrentPlanUntouched)
{
    struct Case {
        const char* file;
        std::string message;
    };
    const std::vector<Case> cases{
        {"empty.tsrs", "Listenindex überschreitet das Maximum (0)"},
        {"version_only.tsrs", "Listenindex überschreitet das Maximum (1)"},
        {"planet_not_a_number.tsrs", "'sieben' ist kein gültiger Integerwert"},
        {"cost_not_a_number.tsrs", "'1.5' ist kein gültiger Integerwert"},
        {"planet_out_of_range.tsrs", "Ungültige Datei: Planetentyp 10 in Zeile 2"},
        {"field_type_out_of_range.tsrs", "Ungültige Datei: Feldtyp 15 in Zeile 149"},
        {"building_out_of_range.tsrs", "Ungültige Datei: Gebäude 55 in Zeile 170"},
        {"active_without_building.tsrs", "Ungültige Datei: Feld ohne Gebäude in Betrieb in Zeile 226"},
        {"initial_types_cut.tsrs", "Listenindex überschreitet das Maximum (531)"},
        {"limit_cut.tsrs", "Listenindex überschreitet das Maximum (516)"},
        // "064 " names no known version: the cost lines land on the records.
        {"version_with_blank.tsrs", "Ungültige Datei: Feldtyp 250 in Zeile 35"},
        {"no_such_file.tsrs", ""},
    };

    // A plan with a built field, a reputation of 1234 and unsaved changes, so a failed load that
    // touched the plan, the caption or the flag shows.
    graphic.NewPlan(0);
    actPlan.selection = Selection{0, 0, true};  // "Wiese"
    actPlan.selection.Build(0);
    internalReputation = 1234;
    frmMain->lblAns->SetCaption("1234");
    ASSERT_TRUE(unsavedChanges);
    // One snapshot serves every case, so each bad file is also loaded over whatever the cases
    // before it left.
    const std::vector<std::string> before = PlanState();

    for (const Case& c : cases) {
        std::string message = "no error";
        try {
            Load(c.file);
        } catch (const Exception& e) {
            message = e.Message.Utf8();
        }
        if (c.message.empty())
            EXPECT_NE(message.find("kann nicht geöffnet werden"), std::string::npos) << c.file;
        else
            EXPECT_EQ(message, c.message) << c.file;
        EXPECT_EQ(PlanState(), before) << c.file;
        // The caption is not part of PlanState, so it is compared on its own.
        EXPECT_EQ(frmMain->lblAns->Caption(), "1234") << c.file;
        EXPECT_TRUE(unsavedChanges) << c.file;
    }
}

// A device that never ends, a named pipe that nobody writes into, a folder
// and a file beyond any plan: the open error at once.
TEST_F(ColonyFilesTest, NoRegularFileOfSensibleSizeIsOpened)
{
    ExpectEachGivesTheOpenError([](const FilePath& path) { LoadColony(path); });
}

// ---------------------------------------------------------------- round trip

// Plans built by the player's own means: field popup menu entries, the
// staff buttons and the population limit, chosen at random.
class ColonyRoundTripTest : public ColonyFilesTest {
protected:
    // The entries of the menu that do something when chosen.
    static void Leaves(TMenuItem* menu, std::vector<TMenuItem*>& out)
    {
        // Entries with children are descended into and never collected themselves; childless
        // entries without a click handler are left out.
        for (int i = 0; i < menu->Count(); ++i) {
            TMenuItem* entry = menu->Items(i);
            if (entry->Count() > 0) Leaves(entry, out);
            else if (entry->OnClick) out.push_back(entry);
        }
    }

    static void RandomMenuAction(std::mt19937& rng)
    {
        // A row is drawn over surface and orbit rows together, then mapped: with 3 surface rows
        // and 1 orbit row, row 3 becomes orbit row 0.
        const InfoPlanet& planet = info.planet[actPlan.planetType];
        const int rows = planet.surfaceRows + planet.orbitRows;
        const int row = static_cast<int>(rng() % rows);
        actPlan.selection.column = static_cast<int>(rng() % planet.columns);
        actPlan.selection.onSurface = row < planet.surfaceRows;
        actPlan.selection.row = actPlan.selection.onSurface ? row : row - planet.surfaceRows;
        // The menu is built for the chosen field; a field whose menu offers no clickable entry
        // gets no action this time.
        BuildFieldMenu();
        std::vector<TMenuItem*> entries;
        Leaves(frmMain->menPopup->Items(), entries);
        if (entries.empty()) return;
        entries[rng() % entries.size()]->Click();
    }

    // Staff hired now and then while the plan grows, while there are free
    // inhabitants for them.
    static void RandomHiring(std::mt19937& rng)
    {
        for (TUpDown* button : {frmMain->udOeko, frmMain->udHolodeck, frmMain->udStudy, frmMain->udSoldier}) {
            // Each staff button is pressed zero to five times.
            const int presses = static_cast<int>(rng() % 6);
            for (int i = 0; i < presses; ++i) button->OnMouseUp(button, mbLeft, 0, 5, 0);  // upper half: hire
        }
    }

    static void RandomLimit(std::mt19937& rng)
    {
        // Half the time the limit is left alone; otherwise a limit from 0 to the current housing
        // is entered and the box ticked.
        if (rng() % 2 == 0) return;
        frmMain->Edit1->SetText(IntToStr(static_cast<int>(rng() % (actPlan.ressources.housing + 1))));
        frmMain->CheckBox1->SetChecked(true);
    }
};

TEST_F(ColonyRoundTripTest, EverySamplePlanetComesBackFromItsFile)
{
    const FilePath file = dir_.File("plan.tsrs");
    // Each planet type with three seeds; 1000 × seed + planet gives each pair its own sequence,
    // e.g. 2004 for seed 2 and planet 4.
    for (int planet = 0; planet < kPlanetCount; ++planet)
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("planet " + std::to_string(planet) + ", seed " + std::to_string(seed));
            std::mt19937 rng(seed * 1000 + static_cast<unsigned>(planet));
            graphic.NewPlan(planet);
            internalReputation = static_cast<int>(rng() % 20000);
            // 40 to 159 menu actions, with staff hired after actions 0, 8, 16 and so on.
            const int actions = 40 + static_cast<int>(rng() % 120);
            for (int i = 0; i < actions; ++i) {
                RandomMenuAction(rng);
                if (i % 8 == 0) RandomHiring(rng);
            }
            RandomLimit(rng);
            const std::vector<std::string> saved = PlanState();

            SaveColony(file);
            // The file is loaded over another planet type's new plan with the reputation zeroed,
            // so anything the load leaves unset shows as a difference; the last planet type wraps
            // to 0.
            graphic.NewPlan((planet + 1) % kPlanetCount);
            internalReputation = 0;
            LoadColony(file);

            EXPECT_EQ(PlanState(), saved);
            // The caption must show the loaded reputation as its number.
            EXPECT_EQ(frmMain->lblAns->Caption(), IntToStr(internalReputation));
            EXPECT_FALSE(unsavedChanges);
        }
}

}  // namespace

PLANNER_TEST_MAIN()
