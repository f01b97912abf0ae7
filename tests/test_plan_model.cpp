// The plan data model and its set-up: the
// program-wide start values, ActPlan::Init, the selection's operations,
// the counting operations and the catalogue index constants.
#include <gtest/gtest.h>

#include "PlannerWindowFixture.h"
#include "catalogue/Info.h"
#include "plan/CatalogueIndex.h"

namespace {

// Starts a plan the way Graphic::NewPlan will as far as the
// model goes: planet type, Init, every field empty with the planet's
// initial field types.
void StartPlan(int planetType)
{
    // The planet type is set before Init because the tests show Init sizing every grid from the
    // entry of info.planet at actPlan.planetType.
    actPlan.planetType = planetType;
    actPlan.Init();
    const InfoPlanet& planet = info.planet[planetType];
    // Both loops stay within the planet's own bounds, so every index exists once Init has resized
    // the grids. Building -1 marks a field as empty, and CountBuildings(-1) later counts those
    // fields.
    for (int c = 0; c < planet.columns; ++c) {
        for (int r = 0; r < planet.surfaceRows; ++r) {
            Field& f = actPlan.fields.surface[c][r];
            f.active = false;
            f.built = false;
            f.building = -1;
            f.fieldType = planet.surface[c][r];
            // The current and initial grids both get the catalogue field type, so initialFields
            // starts as a copy of the planet's types. The tests edit only the current grid
            // afterwards.
            actPlan.initialFields.surface[c][r].fieldType = planet.surface[c][r];
        }
        for (int r = 0; r < planet.orbitRows; ++r) {
            Field& f = actPlan.fields.orbit[c][r];
            f.active = false;
            f.built = false;
            f.building = -1;
            f.fieldType = planet.orbit[c][r];
            actPlan.initialFields.orbit[c][r].fieldType = planet.orbit[c][r];
        }
    }
}

// Sets the building index and marks the field as built. Passing active false gives a switched-off
// building, which CountBuildings still counts.
void Build(Field& field, int building, bool active)
{
    field.building = building;
    field.built = true;
    field.active = active;
}

// Every grid of the plan has the planet type's shape.
void ExpectShape(int planetType)
{
    const InfoPlanet& p = info.planet[planetType];
    // The sizes are held as size_t because vector::size returns that type. This keeps EXPECT_EQ
    // from comparing signed with unsigned values.
    const size_t C = p.columns, R = p.surfaceRows, O = p.orbitRows;
    const Ressources& res = actPlan.ressources;
    EXPECT_EQ(actPlan.pictures.surface.size(), C);
    EXPECT_EQ(actPlan.pictures.orbit.size(), C);
    EXPECT_EQ(actPlan.fields.surface.size(), C);
    EXPECT_EQ(actPlan.fields.orbit.size(), C);
    EXPECT_EQ(actPlan.initialFields.surface.size(), C);
    EXPECT_EQ(actPlan.initialFields.orbit.size(), C);
    EXPECT_EQ(res.surfaceTerraformingCosts.size(), C);
    EXPECT_EQ(res.orbitTerraformingCosts.size(), C);
    for (size_t c = 0; c < C; ++c) {
        // SCOPED_TRACE adds the column number to every failure inside this loop, so a wrong row
        // count names the column where it happened.
        SCOPED_TRACE("column " + std::to_string(c));
        EXPECT_EQ(actPlan.pictures.surface[c].size(), R);
        EXPECT_EQ(actPlan.fields.surface[c].size(), R);
        EXPECT_EQ(actPlan.initialFields.surface[c].size(), R);
        EXPECT_EQ(res.surfaceTerraformingCosts[c].size(), R);
        EXPECT_EQ(actPlan.pictures.orbit[c].size(), O);
        EXPECT_EQ(actPlan.fields.orbit[c].size(), O);
        EXPECT_EQ(actPlan.initialFields.orbit[c].size(), O);
        EXPECT_EQ(res.orbitTerraformingCosts[c].size(), O);
        // After Init, every cost cell must have 16 entries that are all zero. This holds for
        // freshly added cells and for cells kept from a previous plan.
        for (const CostCell& cell : res.surfaceTerraformingCosts[c]) EXPECT_EQ(cell, CostCell(16, 0));
        for (const CostCell& cell : res.orbitTerraformingCosts[c]) EXPECT_EQ(cell, CostCell(16, 0));
        for (const Field& f : actPlan.fields.surface[c]) {
            EXPECT_EQ(f.radius1Markers, 0);
            EXPECT_EQ(f.radius2Markers, 0);
        }
        for (const Field& f : actPlan.fields.orbit[c]) {
            EXPECT_EQ(f.radius1Markers, 0);
            EXPECT_EQ(f.radius2Markers, 0);
        }
    }
    // The two plan-wide cost totals must have the same shape as the per-field cells: 16 entries,
    // all zero.
    EXPECT_EQ(res.buildingCosts, CostCell(16, 0));
    EXPECT_EQ(res.terraformingCosts, CostCell(16, 0));
}

// These are indices into info.planet. The tests that depend on their size relations (strictly
// smaller, no orbit rows) check those relations with ASSERT first.
constexpr int kFullPlanet = 0;       // 10 x 5, 2 orbit rows in the sample set
constexpr int kSmallAsteroids = 7;   // fewer columns and rows
constexpr int kLargeAsteroids = 9;   // no orbit rows

}  // namespace

// ---------------------------------------------------------------- start values

// First in the file: before any window or plan exists (each CTest case runs
// in its own process).
TEST(ProgramStart, GlobalsHoldTheirStartValues)
{
    // Checks the static start values, which differ from the values the fixture sets (planetType -1
    // and a version string). That is why this test is a plain TEST without the fixture.
    EXPECT_FALSE(unsavedChanges);
    EXPECT_FALSE(planExists);
    EXPECT_FALSE(sortAlphabetically);
    EXPECT_EQ(internalReputation, 0);
    EXPECT_EQ(programVersion, "");
    EXPECT_EQ(actPlan.planetType, 0);
    EXPECT_EQ(actPlan.selection.column, 0);
    EXPECT_EQ(actPlan.selection.row, 0);
    EXPECT_FALSE(actPlan.selection.onSurface);
    EXPECT_TRUE(actPlan.pictures.surface.empty());
    EXPECT_TRUE(actPlan.ressources.buildingCosts.empty());
}

using PlanModel = PlannerWindowTest;

TEST_F(PlanModel, BeforeTheFirstPlanEveryGridIsEmpty)
{
    // With planetType at -1 and every grid empty, both counting operations must find nothing and
    // return 0.
    EXPECT_EQ(actPlan.planetType, -1);
    EXPECT_EQ(programVersion, "064");
    EXPECT_TRUE(actPlan.pictures.surface.empty());
    EXPECT_TRUE(actPlan.pictures.orbit.empty());
    EXPECT_TRUE(actPlan.fields.surface.empty());
    EXPECT_TRUE(actPlan.fields.orbit.empty());
    EXPECT_TRUE(actPlan.initialFields.surface.empty());
    EXPECT_TRUE(actPlan.initialFields.orbit.empty());
    EXPECT_TRUE(actPlan.ressources.surfaceTerraformingCosts.empty());
    EXPECT_TRUE(actPlan.ressources.orbitTerraformingCosts.empty());
    EXPECT_TRUE(actPlan.ressources.terraformingCosts.empty());
    EXPECT_TRUE(actPlan.ressources.buildingCosts.empty());
    EXPECT_EQ(actPlan.CountBuildings(-1), 0);
    EXPECT_EQ(actPlan.CountFieldTypes(0), 0);
    EXPECT_FALSE(planExists);
    EXPECT_FALSE(unsavedChanges);
    EXPECT_FALSE(sortAlphabetically);
    EXPECT_EQ(internalReputation, 0);
}

// ---------------------------------------------------------------- ActPlan::Init

TEST_F(PlanModel, InitGivesEveryGridThePlanetShape)
{
    // Calls Init directly, without StartPlan, so the entries are seen exactly as Init adds them to
    // grids that were empty.
    actPlan.planetType = kFullPlanet;
    actPlan.Init();
    ExpectShape(kFullPlanet);
    // Added entries are empty: every Field member 0, no pictures.
    for (const auto& column : actPlan.fields.surface)
        for (const Field& f : column) {
            // New Field entries have every member at 0, so building is 0 here. Only StartPlan
            // writes -1.
            EXPECT_EQ(f.building, 0);
            EXPECT_FALSE(f.built);
            EXPECT_FALSE(f.active);
            EXPECT_EQ(f.fieldType, 0);
        }
    for (const auto& column : actPlan.pictures.surface)
        for (const PictureCell& cell : column) {
            // Each picture cell is indexed by kFramePicture and kContentPicture, and both pointers
            // must start as nullptr.
            EXPECT_EQ(cell[kFramePicture], nullptr);
            EXPECT_EQ(cell[kContentPicture], nullptr);
        }
}

TEST_F(PlanModel, SmallerPlanAfterLargerLeavesExactlyTheNewShape)
{
    const InfoPlanet& large = info.planet[kFullPlanet];
    const InfoPlanet& small = info.planet[kSmallAsteroids];
    // If the small planet is not strictly smaller in all three dimensions, the test stops here.
    // The shrink checks below would prove nothing otherwise.
    ASSERT_LT(small.columns, large.columns);
    ASSERT_LT(small.surfaceRows, large.surfaceRows);
    ASSERT_LT(small.orbitRows, large.orbitRows);

    // Every entry is filled, including the last column and the last rows. Any entry that survives
    // outside the new shape then shows up as a wrong size or a stray building.
    StartPlan(kFullPlanet);
    // Fill the old plan everywhere, the last column and rows included.
    for (auto& column : actPlan.fields.surface)
        for (Field& f : column) {
            Build(f, 7, true);
            f.radius1Markers = 2;
            f.radius2Markers = 3;
        }
    for (auto& column : actPlan.fields.orbit)
        for (Field& f : column) {
            Build(f, 37, false);
            f.radius2Markers = 1;
        }
    for (auto& column : actPlan.ressources.surfaceTerraformingCosts)
        for (CostCell& cell : column) cell.assign(16, 5);
    for (auto& column : actPlan.ressources.orbitTerraformingCosts)
        for (CostCell& cell : column) cell.assign(16, 6);
    actPlan.ressources.buildingCosts.assign(16, 100);
    actPlan.ressources.terraformingCosts.assign(16, 200);
    const int oldBuildings = actPlan.CountBuildings(7) + actPlan.CountBuildings(37);
    // Every field of the large planet is built, so the count is columns times all rows. With the
    // sample 10 x 5 and 2 orbit rows, that is 10 * 7 = 70.
    ASSERT_EQ(oldBuildings, large.columns * (large.surfaceRows + large.orbitRows));

    // StartPlan writes building -1 to the entries it keeps. After the shrink, no 7 or 37 remains
    // and every field counts as empty.
    StartPlan(kSmallAsteroids);
    ExpectShape(kSmallAsteroids);
    EXPECT_EQ(actPlan.CountBuildings(7), 0);
    EXPECT_EQ(actPlan.CountBuildings(37), 0);
    EXPECT_EQ(actPlan.CountBuildings(-1), small.columns * (small.surfaceRows + small.orbitRows));
}

TEST_F(PlanModel, PlanetWithoutOrbitGetsOrbitColumnsWithoutRows)
{
    ASSERT_EQ(info.planet[kLargeAsteroids].orbitRows, 0);
    StartPlan(kFullPlanet);
    // Starting from the full planet first means the orbit grid has rows that must be removed, not
    // just rows left unfilled.
    StartPlan(kLargeAsteroids);
    ExpectShape(kLargeAsteroids);
    const int C = info.planet[kLargeAsteroids].columns;
    // The orbit grid still has one entry per planet column, and each of those entries has no rows.
    ASSERT_EQ(static_cast<int>(actPlan.fields.orbit.size()), C);
    for (int c = 0; c < C; ++c) {
        EXPECT_TRUE(actPlan.fields.orbit[c].empty());
        EXPECT_TRUE(actPlan.initialFields.orbit[c].empty());
        EXPECT_TRUE(actPlan.pictures.orbit[c].empty());
        EXPECT_TRUE(actPlan.ressources.orbitTerraformingCosts[c].empty());
    }
    // Rows that the larger surface adds are empty entries.
    const int R = info.planet[kLargeAsteroids].surfaceRows;
    // The large-asteroid surface must have more rows than the full planet. Only then is row R-1
    // one that Init had to add.
    ASSERT_GT(R, info.planet[kFullPlanet].surfaceRows);
    actPlan.planetType = kFullPlanet;
    // Plain Init calls skip StartPlan's reset, so the added row at R-1 shows Init's own empty
    // values: building 0, not built, not active.
    actPlan.Init();
    for (auto& column : actPlan.fields.surface)
        for (Field& f : column) Build(f, 3, true);
    actPlan.planetType = kLargeAsteroids;
    actPlan.Init();
    const Field& added = actPlan.fields.surface[0][R - 1];
    EXPECT_EQ(added.building, 0);
    EXPECT_FALSE(added.built);
    EXPECT_FALSE(added.active);
}

TEST_F(PlanModel, InitKeepsTheContentOfEntriesThatRemain)
{
    StartPlan(kFullPlanet);
    Field& f = actPlan.fields.surface[1][1];
    Build(f, 5, true);
    f.fieldType = 4;
    f.radius1Markers = 1;
    actPlan.initialFields.surface[1][1].fieldType = 3;
    actPlan.planetType = kFullPlanet;
    // Calling Init again with the same planet type keeps each existing entry. The building, both
    // flags and both field types survive.
    actPlan.Init();
    // Graphic::NewPlan overwrites these right afterwards.
    EXPECT_EQ(actPlan.fields.surface[1][1].building, 5);
    EXPECT_TRUE(actPlan.fields.surface[1][1].built);
    EXPECT_TRUE(actPlan.fields.surface[1][1].active);
    EXPECT_EQ(actPlan.fields.surface[1][1].fieldType, 4);
    EXPECT_EQ(actPlan.initialFields.surface[1][1].fieldType, 3);
    // Radius markers are the exception: Init clears them even on entries it keeps, which
    // ExpectShape also checks.
    EXPECT_EQ(actPlan.fields.surface[1][1].radius1Markers, 0);
}

TEST_F(PlanModel, InitResetsFiguresStaffAndMaximaButKeepsPopulation)
{
    StartPlan(kFullPlanet);
    Ressources& r = actPlan.ressources;
    // Each figure gets a distinct value, so a member that Init misses shows its own number in the
    // failure message.
    r.housing = 10;
    r.workers = 11;
    r.environmentalists = 12;
    r.holodeckOperators = 13;
    r.soldiers = 14;
    r.scientists = 15;
    r.maxScientists = 16;
    r.maxEnvironmentalists = 17;
    r.maxHolodeckOperators = 18;
    r.population = 19;
    actPlan.attractivenessBase = 20;
    actPlan.reputationGrowth = 2.5f;

    StartPlan(kSmallAsteroids);
    EXPECT_EQ(r.housing, 0);
    EXPECT_EQ(r.workers, 0);
    EXPECT_EQ(r.environmentalists, 0);
    EXPECT_EQ(r.holodeckOperators, 0);
    EXPECT_EQ(r.soldiers, 0);
    EXPECT_EQ(r.scientists, 0);
    EXPECT_EQ(r.maxScientists, 0);
    EXPECT_EQ(r.maxEnvironmentalists, 0);
    EXPECT_EQ(r.maxHolodeckOperators, 0);
    EXPECT_EQ(actPlan.attractivenessBase, 0);
    EXPECT_EQ(actPlan.reputationGrowth, 0.0f);
    // Population is left at 19, while every other figure set above must be back at 0.
    EXPECT_EQ(r.population, 19) << "recomputed by the evaluation, not by Init";
}

TEST_F(PlanModel, InitResetsStatusPanels)
{
    StartPlan(kFullPlanet);
    // All three status panels get text, so the second StartPlan has something to reset in each of
    // them.
    frmMain->barStatus->SetPanelText(0, "Farm gebaut");
    frmMain->barStatus->SetPanelText(1, "Wiese in Wald terraformiert");
    frmMain->barStatus->SetPanelText(2, "Personal entlassen");
    StartPlan(kFullPlanet);
    // After Init, panel 0 holds a fixed text and panels 1 and 2 are empty.
    EXPECT_EQ(frmMain->barStatus->PanelText(0), "Fertig");
    EXPECT_EQ(frmMain->barStatus->PanelText(1), "");
    EXPECT_EQ(frmMain->barStatus->PanelText(2), "");
}

TEST_F(PlanModel, InitSwitchesACheckedLimitOffThroughItsHandler)
{
    StartPlan(kFullPlanet);
    int clicks = 0, changes = 0;
    frmMain->CheckBox1->OnClick = [&](TObject*) { ++clicks; };
    frmMain->Edit1->OnChange = [&](TObject*) { ++changes; };
    // SetCheckedSilently checks the box without running OnClick, and changes is reset after
    // SetText. Both counters therefore start at 0 once the limit is set up.
    frmMain->CheckBox1->SetCheckedSilently(true);
    frmMain->Edit1->SetText("250");
    changes = 0;
    // The model and the controls are set together, so both describe an active limit of 250.
    actPlan.ressources.limitOn = true;
    actPlan.ressources.populationLimit = 250;

    StartPlan(kSmallAsteroids);
    EXPECT_FALSE(frmMain->CheckBox1->Checked());
    // Init unchecks the box through the normal path, so OnClick runs once. Edit1 then gets "0",
    // which runs OnChange once.
    EXPECT_EQ(clicks, 1) << "unchecking runs OnClick";
    EXPECT_EQ(frmMain->Edit1->Text(), "0");
    EXPECT_EQ(changes, 1) << "the new text runs OnChange";
    EXPECT_FALSE(actPlan.ressources.limitOn);
    EXPECT_EQ(actPlan.ressources.populationLimit, 0);

    // Without a limit nothing changes, so neither handler runs.
    StartPlan(kFullPlanet);
    // The counters stay at 1: with the limit already off, Init runs neither handler.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 1);
}

// ---------------------------------------------------------------- selection

TEST_F(PlanModel, SelectionActsOnTheFieldOfItsSide)
{
    StartPlan(kFullPlanet);
    Field& surface = actPlan.fields.surface[2][1];
    Field& orbit = actPlan.fields.orbit[2][1];
    surface.fieldType = 3;
    orbit.fieldType = 9;
    Build(orbit, 32, false);

    // Selection{2, 1, true} resolves to fields.surface[2][1], as the address check below confirms.
    actPlan.selection = Selection{2, 1, true};
    // GetField returns a reference, compared here by address. Writes through the selection, such
    // as SetActive or setting building, therefore change the plan's own field.
    EXPECT_EQ(&actPlan.selection.GetField(), &surface);
    EXPECT_EQ(actPlan.selection.FieldType(), 3);
    EXPECT_FALSE(actPlan.selection.IsBuilt());
    actPlan.selection.SetActive(true);
    EXPECT_TRUE(surface.active);
    EXPECT_TRUE(actPlan.selection.IsActive());
    // Only the selected side changes. The orbit field at the same column and row stays switched
    // off.
    EXPECT_FALSE(orbit.active);

    // Flipping onSurface alone moves the selection to the orbit field at the same column and row.
    actPlan.selection.onSurface = false;
    EXPECT_EQ(&actPlan.selection.GetField(), &orbit);
    EXPECT_EQ(actPlan.selection.FieldType(), 9);
    EXPECT_TRUE(actPlan.selection.IsBuilt());
    EXPECT_FALSE(actPlan.selection.IsActive());
    actPlan.selection.GetField().building = 33;
    EXPECT_EQ(orbit.building, 33);
}

// ---------------------------------------------------------------- counting

TEST_F(PlanModel, CountBuildingsCountsSwitchedOffBuildingsOnBothSides)
{
    StartPlan(kFullPlanet);
    EXPECT_EQ(actPlan.CountBuildings(26), 0);
    Build(actPlan.fields.surface[0][0], 26, true);
    Build(actPlan.fields.surface[9][4], 26, false);  // switched off
    Build(actPlan.fields.orbit[5][1], 26, true);
    Build(actPlan.fields.orbit[0][0], 26, false);
    Build(actPlan.fields.surface[3][3], 25, true);
    // Four fields hold 26, two on the surface and two in the orbit, and active or not makes no
    // difference. The 25 on [3][3] is counted apart.
    EXPECT_EQ(actPlan.CountBuildings(26), 4);
    EXPECT_EQ(actPlan.CountBuildings(25), 1);
    const InfoPlanet& p = info.planet[kFullPlanet];
    // Passing -1 counts the empty fields: all fields minus the five built ones. With the sample 10
    // x 5 and 2 orbit rows, that is 70 - 5 = 65.
    EXPECT_EQ(actPlan.CountBuildings(-1), p.columns * (p.surfaceRows + p.orbitRows) - 5);
    // initialFields are never counted.
    actPlan.initialFields.surface[1][1].building = 26;
    // Writing 26 into initialFields leaves the count at 4, because only the current fields are
    // searched.
    EXPECT_EQ(actPlan.CountBuildings(26), 4);
}

TEST_F(PlanModel, CountBuildingsWithoutOrbitCountsTheSurfaceAlone)
{
    StartPlan(kLargeAsteroids);
    const InfoPlanet& p = info.planet[kLargeAsteroids];
    // Large asteroids have no orbit rows, so the count of empty fields is just columns times
    // surface rows.
    EXPECT_EQ(actPlan.CountBuildings(-1), p.columns * p.surfaceRows);
    // The last column and last row are used, which shows the count reaches the far corner of the
    // grid.
    Build(actPlan.fields.surface[p.columns - 1][p.surfaceRows - 1], 31, true);
    EXPECT_EQ(actPlan.CountBuildings(31), 1);
}

TEST_F(PlanModel, CountFieldTypesCountsTheCurrentSurfaceOnly)
{
    StartPlan(kFullPlanet);
    // Give every field a type of the test's own: 1 on the surface, 5 in the orbit.
    for (auto& column : actPlan.fields.surface)
        for (Field& f : column) f.fieldType = 1;
    for (auto& column : actPlan.fields.orbit)
        for (Field& f : column) f.fieldType = 5;
    const InfoPlanet& p = info.planet[kFullPlanet];
    EXPECT_EQ(actPlan.CountFieldTypes(1), p.columns * p.surfaceRows);
    // Type 5 fills the whole orbit yet counts 0, because only the surface grid is searched.
    EXPECT_EQ(actPlan.CountFieldTypes(5), 0) << "a type only in the orbit";

    actPlan.fields.surface[4][2].fieldType = 5;
    actPlan.initialFields.surface[4][3].fieldType = 5;  // initial types are not counted
    // Changing an initialFields type does not affect the count. Only the one surface field changed
    // at [4][2] moves from type 1 to type 5.
    EXPECT_EQ(actPlan.CountFieldTypes(5), 1);
    EXPECT_EQ(actPlan.CountFieldTypes(1), p.columns * p.surfaceRows - 1);
}

// ---------------------------------------------------------------- constants

TEST(CatalogueIndex, ConstantsHaveTheValuesOfTheTable)
{
    // Each pair holds a named catalogue index and the number it must equal. A mismatch reports the
    // position of the row.
    const std::vector<std::pair<int, int>> rows = {
        {environmentalistBuilding, 9}, {largeAsteroidFieldPlanet, 9}, {smallAsteroidFieldPlanet, 7},
        {iceAsteroidPlanet, 8},        {farmBuilding, 6},             {waterFarmBuilding, 8},
        {farmBoostBuilding, 38},       {orbitalYieldBuilding, 36},    {desertYieldBuilding, 12},
        {mountainYieldBuilding, 46},   {conditionalYieldBuilding, 48}, {reputationDrainBuilding, 35},
        {scienceBuilding39, 39},       {scienceBuilding25, 25},       {scienceBuilding26, 26},
        {holodeckBuilding4, 4},        {holodeckBuilding5, 5},        {radius2MarkerBuilding, 31},
        {radius1MarkerBuilding, 30},   {passiveBuilding, 10},         {passiveBspBuilding51, 51},
        {passiveBspBuilding50, 50},    {uniqueOrbitalBuilding42, 42}, {uniqueOrbitalBuilding43, 43},
        {baseBuilding0, 0},            {baseBuilding1, 1},            {baseBuilding2, 2},
        {workbeeStationBuilding, 32},  {orbitalTetherBuilding, 33},   {limitedBuilding47, 47},
        {limitedBuilding49, 49},       {orbitalBuilding37, 37},       {orbitalBuilding40, 40},
        {orbitalBuilding41, 41},       {orbitalBuilding44, 44},       {orbitalBuilding45, 45},
        {creditBuilding52, 52},        {creditBuilding53, 53},        {uniqueOrbitalBuilding54, 54},
    };
    // Checking the size guards the table itself: a dropped or duplicated row would move the count
    // away from 39.
    EXPECT_EQ(rows.size(), 39u);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].first, rows[i].second) << "row " << i;
}

PLANNER_TEST_MAIN()
