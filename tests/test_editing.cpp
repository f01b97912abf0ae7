// Editing a plan through the field popup menu: area markers, building and
// terraforming, demolishing, switching and restoring, and long random runs
// of whatever the menu offers, checked against the plan's invariants. Each
// test starts a real new plan in a fresh main window on the sample
// catalogue, so every edit also redraws its fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <array>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "PlannerWindowFixture.h"
#include "catalogue/Info.h"
#include "plan/CatalogueIndex.h"
#include "planner/FieldMenu.h"
#include "planner/Graphic.h"

namespace {

// Field type indices; kHouse below is a building index, so sharing the value 3 with kIce is no
// clash.
constexpr int kSpace = 0;   // "Weltraum"
constexpr int kMeadow = 1;  // "Wiese"
constexpr int kForest = 2;  // "Wald"
constexpr int kIce = 3;     // "Eis"
constexpr int kHouse = 3;   // a building without special rules

// (on the surface, column, row) -> counter, for the fields whose counter is not 0.
using Counters = std::map<std::tuple<bool, int, int>, int>;

// Reads one counter of every field on both sides through a pointer to member, so the same helper
// checks radius2Markers or radius1Markers. Zero counters are left out, so an empty map means no
// field is marked anywhere, and comparing two maps compares the surface and the orbit at once.
Counters Marks(int Field::*counter)
{
    Counters marks;
    for (bool onSurface : {true, false}) {
        const FieldCells& grid = onSurface ? actPlan.fields.surface : actPlan.fields.orbit;
        for (size_t c = 0; c < grid.size(); ++c)
            for (size_t r = 0; r < grid[c].size(); ++r)
                if (grid[c][r].*counter != 0)
                    marks[{onSurface, static_cast<int>(c), static_cast<int>(r)}] = grid[c][r].*counter;
    }
    return marks;
}

// Every text of a result grid.
std::vector<AnsiString> Texts(const TStringGrid* grid)
{
    // Collects the cells column by column, so two results compare equal only if the grid shapes
    // and every text match.
    std::vector<AnsiString> texts;
    for (int c = 0; c < grid->ColCount(); ++c)
        for (int r = 0; r < grid->RowCount(); ++r) texts.push_back(grid->Cells(c, r));
    return texts;
}

// Each test works on the global plan, catalogue and main window that the base fixture sets up,
// through helpers that imitate the popup menu.
class EditingTest : public PlannerWindowTest {
protected:
    void SetUp() override
    {
        PlannerWindowTest::SetUp();
        // With alphabetical sorting off, the menu keeps the catalogue order. The random run
        // switches sorting on for odd planets, and TearDown resets it so later tests do not
        // inherit that order.
        sortAlphabetically = false;
        // Fixes the separator so that formatted numbers in the result grids do not depend on the
        // machine's locale.
        FormatSettings.DecimalSeparator = '.';
    }
    void TearDown() override
    {
        sortAlphabetically = false;
        PlannerWindowTest::TearDown();
    }

    // Gives planet type p the shape C x R x O with a meadow surface and an
    // orbit of space.
    static void Reshape(int p, int columns, int surfaceRows, int orbitRows)
    {
        // Changes the catalogue entry itself; the plan takes the new shape only from the next
        // graphic.NewPlan call, so every caller makes a new plan right after.
        InfoPlanet& planet = info.planet[p];
        planet.columns = columns;
        planet.surfaceRows = surfaceRows;
        planet.orbitRows = orbitRows;
        planet.surface.assign(columns, std::vector<int>(surfaceRows, kMeadow));
        planet.orbit.assign(columns, std::vector<int>(orbitRows, kSpace));
    }
    // A new Standardplanet whose surface is all meadow and whose orbit is
    // all space, so that the tests' buildings have their pictures.
    static void NewMeadowPlan()
    {
        // For example, 10 columns with 5 surface rows and 2 orbit rows. A radius-2 area around
        // surface row 2 then stays within rows 0 to 4 and never reaches the orbit.
        Reshape(0, 10, 5, 2);
        graphic.NewPlan(0);
    }

    static TImage* Picture(int c, int r, bool onSurface)
    {
        // The content layer of a field's picture stack is the widget that the popup is opened from
        // and whose hint names the building or field type drawn there.
        return (onSurface ? actPlan.pictures.surface : actPlan.pictures.orbit)[c][r][kContentPicture];
    }
    static Ressources& R() { return actPlan.ressources; }

    static void RightClick(int c, int r, bool onSurface)
    {
        // Opening the popup with a field's picture as sender selects that field. Choose and the
        // offered entries then act on the field clicked last.
        frmMain->PopupOpen(Picture(c, r, onSurface), mbRight, 0, 5, 5);
    }
    // Chooses an entry with this Tag, whether the menu offers it or not
    // (the actions themselves check no rule).
    static void Choose(int tag)
    {
        // A bare entry without a parent that carries only a Tag. In these tests, 0 demolishes, 1
        // switches on or off, 3 restores, 100 + b builds building b, and 200 + t applies
        // terraforming t; for example, 206 is info.terraforming[6], meadow to forest.
        TMenuItem entry(nullptr);
        entry.Tag = tag;
        frmMain->PopupClick(&entry);
    }
    static void Act(int c, int r, bool onSurface, int tag)
    {
        RightClick(c, r, onSurface);
        Choose(tag);
    }
    // Building 3 (kHouse) is chosen with Tag 103.
    static void BuildAt(int c, int r, bool onSurface, int building) { Act(c, r, onSurface, 100 + building); }

    // The entry with this Tag that the menu offers, or null.
    static TMenuItem* Offered(TMenuItem* item, int tag)
    {
        // Searches submenus depth first and returns the first leaf with this Tag. An entry counts
        // only if it has an OnClick handler, so entries that merely label something are never
        // returned.
        for (int i = 0; i < item->Count(); ++i) {
            TMenuItem* entry = item->Items(i);
            if (entry->Count() > 0) {
                if (TMenuItem* found = Offered(entry, tag)) return found;
            } else if (entry->OnClick && entry->Tag == tag) {
                return entry;
            }
        }
        return nullptr;
    }
    static void ChooseOffered(int c, int r, bool onSurface, int tag)
    {
        RightClick(c, r, onSurface);
        // Unlike Choose, this goes through the menu built for the clicked field, so the test also
        // proves that the entry is offered there.
        TMenuItem* entry = Offered(frmMain->menPopup->Items(), tag);
        ASSERT_NE(entry, nullptr) << "no entry " << tag;
        entry->Click();
    }

    // Every field of the given columns and rows of one side with `count`.
    static void Expect(Counters& marks, bool onSurface, std::vector<int> columns, std::vector<int> rows,
                       int count = 1)
    {
        // Overwrites the count for every pair of the given columns and rows. Rows may be listed in
        // wrapped order such as {4, 5, 0, 1, 2}.
        for (int c : columns)
            for (int r : rows) marks[{onSurface, c, r}] = count;
    }
    // Panel 0 carries the messages for building, switching and demolishing; panel 1 carries the
    // terraforming messages.
    static std::string Panel(int i) { return ToUtf8(frmMain->barStatus->PanelText(i)); }
    static std::string Name(int building) { return ToUtf8(info.building[building].name); }
    static int CostSum(const CostCell& costs)
    {
        // Used to check that all costs of one kind were taken back, by expecting a sum of 0.
        int sum = 0;
        for (int v : costs) sum += v;
        return sum;
    }
};

// ------------------------------------------------------------------ markers

TEST_F(EditingTest, Radius2InSurfaceRow0MarksTheLastTwoOrbitRows)
{
    // Radius 2 from surface row 0 reaches rows -2 and -1. These wrap past the ring's end into the
    // orbit, to orbit rows 1 and 2 of 0..2, while surface rows 0..2 are covered directly.
    Reshape(0, 10, 5, 3);
    graphic.NewPlan(0);
    actPlan.MarkRadius2(true, 4, 0);
    Counters expected;
    Expect(expected, true, {2, 3, 4, 5, 6}, {0, 1, 2});
    Expect(expected, false, {2, 3, 4, 5, 6}, {1, 2});
    EXPECT_EQ(Marks(&Field::radius2Markers), expected);
    EXPECT_TRUE(Marks(&Field::radius1Markers).empty());
}

TEST_F(EditingTest, Radius2InTheLastSurfaceRowMarksOrbitRows0And1)
{
    Reshape(0, 10, 5, 3);
    graphic.NewPlan(0);
    // From row 4 of 5, rows 5 and 6 run on past the surface into orbit rows 0 and 1.
    actPlan.MarkRadius2(true, 4, 4);
    Counters expected;
    Expect(expected, true, {2, 3, 4, 5, 6}, {2, 3, 4});
    Expect(expected, false, {2, 3, 4, 5, 6}, {0, 1});
    EXPECT_EQ(Marks(&Field::radius2Markers), expected);
}

TEST_F(EditingTest, OnTheLargeAsteroidFieldRadius2WrapsOnTheSurfaceWhateverItsOrbitHolds)
{
    // On the large asteroid field, radius 2 does not run through the orbit: rows -2 and -1 wrap to
    // surface rows 4 and 5 of 6.
    Reshape(largeAsteroidFieldPlanet, 8, 6, 2);
    graphic.NewPlan(largeAsteroidFieldPlanet);
    actPlan.MarkRadius2(true, 3, 0);
    Counters expected;
    Expect(expected, true, {1, 2, 3, 4, 5}, {4, 5, 0, 1, 2});
    EXPECT_EQ(Marks(&Field::radius2Markers), expected);
}

TEST_F(EditingTest, AreasContinueAroundTheColumns)
{
    NewMeadowPlan();
    // Centred on column 0, columns -2 and -1 wrap to 8 and 9. Row 2 keeps all five rows on the
    // surface.
    actPlan.MarkRadius2(true, 0, 2);
    Counters expected;
    Expect(expected, true, {8, 9, 0, 1, 2}, {0, 1, 2, 3, 4});
    EXPECT_EQ(Marks(&Field::radius2Markers), expected);
    // The first area is removed so the next expectation counts only the area from column 9.
    actPlan.MarkRadius2(false, 0, 2);

    actPlan.MarkRadius2(true, 9, 2);
    expected.clear();
    Expect(expected, true, {7, 8, 9, 0, 1}, {0, 1, 2, 3, 4});
    EXPECT_EQ(Marks(&Field::radius2Markers), expected);

    // Only the radius-1 counters are compared, so the radius-2 area from column 9 that is still
    // marked does not matter here.
    actPlan.MarkRadius1(true, 0, 2);
    expected.clear();
    Expect(expected, true, {9, 0, 1}, {1, 2, 3});
    EXPECT_EQ(Marks(&Field::radius1Markers), expected);
}

TEST_F(EditingTest, Radius1InRow0CoversTheLastSurfaceRowAndNeverTheOrbit)
{
    NewMeadowPlan();
    // Row -1 wraps to the last surface row, 4; radius 1 never enters the orbit, even on a planet
    // that has one.
    actPlan.MarkRadius1(true, 4, 0);
    Counters expected;
    Expect(expected, true, {3, 4, 5}, {4, 0, 1});
    EXPECT_EQ(Marks(&Field::radius1Markers), expected);
    EXPECT_TRUE(Marks(&Field::radius2Markers).empty());
}

TEST_F(EditingTest, OverlappingAreasCountEachArea)
{
    NewMeadowPlan();
    // Columns 0..4 and 2..6 overlap on columns 2 to 4, so field 3 carries both areas. Removing one
    // area takes away only its own count.
    actPlan.MarkRadius2(true, 2, 2);
    actPlan.MarkRadius2(true, 4, 2);
    EXPECT_EQ(Surface(3, 2).radius2Markers, 2);
    EXPECT_EQ(Surface(0, 2).radius2Markers, 1);
    EXPECT_EQ(Surface(6, 2).radius2Markers, 1);
    actPlan.MarkRadius2(false, 2, 2);
    EXPECT_EQ(Surface(3, 2).radius2Markers, 1);
    EXPECT_EQ(Surface(0, 2).radius2Markers, 0);
    EXPECT_EQ(Surface(6, 2).radius2Markers, 1);
}

TEST_F(EditingTest, AddingAndRemovingAnAreaRestoresTheCountersAndRedrawsItsFields)
{
    NewMeadowPlan();
    // A built field inside the area must be redrawn as its building, not as bare meadow.
    BuildAt(4, 3, true, kHouse);  // a built field inside the area
    // Every content picture is tagged "x", so a hint other than "x" afterwards shows that the
    // field was drawn again.
    for (auto* grid : {&actPlan.pictures.surface, &actPlan.pictures.orbit})
        for (auto& column : *grid)
            for (PictureCell& cell : column) cell[kContentPicture]->SetHint("x");
    actPlan.MarkRadius2(true, 4, 2);
    actPlan.MarkRadius1(true, 4, 2);
    actPlan.MarkRadius2(false, 4, 2);
    actPlan.MarkRadius1(false, 4, 2);
    EXPECT_TRUE(Marks(&Field::radius2Markers).empty());
    EXPECT_TRUE(Marks(&Field::radius1Markers).empty());
    // The fields of the 5 x 5 area were drawn anew, the others not.
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 5; ++r) {
            const bool inside = c >= 2 && c <= 6;
            EXPECT_EQ(Picture(c, r, true)->Hint() != "x", inside) << c << "," << r;
        }
    EXPECT_EQ(ToUtf8(Picture(4, 3, true)->Hint()), Name(kHouse));
    EXPECT_EQ(ToUtf8(Picture(4, 2, true)->Hint()), "Wiese");
}

TEST_F(EditingTest, OnTwoColumnsRadius1ReachesTheOtherColumnFromBothSides)
{
    // With two columns, columns -1 and +1 from column 0 both wrap to column 1, so its fields count
    // 2.
    Reshape(0, 2, 5, 2);
    graphic.NewPlan(0);
    actPlan.MarkRadius1(true, 0, 2);
    Counters expected;
    Expect(expected, true, {0}, {1, 2, 3}, 1);
    Expect(expected, true, {1}, {1, 2, 3}, 2);
    EXPECT_EQ(Marks(&Field::radius1Markers), expected);
}

TEST_F(EditingTest, OneOrbitRowIsReachedFromBothEndsOfTheRing)
{
    Reshape(0, 10, 3, 1);
    graphic.NewPlan(0);
    // Rows -1 and 3 both land on the single orbit row: -1 wraps to the ring's end and 3 runs on
    // past the 3 surface rows. Orbit row 0 therefore counts 2.
    actPlan.MarkRadius2(true, 4, 1);
    Counters expected;
    Expect(expected, true, {2, 3, 4, 5, 6}, {0, 1, 2});
    Expect(expected, false, {2, 3, 4, 5, 6}, {0}, 2);
    EXPECT_EQ(Marks(&Field::radius2Markers), expected);
}

TEST_F(EditingTest, WithoutOrbitRowsRadius2StopsAtTheSurfaceEdge)
{
    Reshape(0, 10, 5, 0);
    // Without orbit rows, rows -2 and -1 from row 0 would land on surface rows, so they are left
    // out rather than wrapped.
    graphic.NewPlan(0);
    actPlan.MarkRadius2(true, 4, 0);
    Counters expected;
    Expect(expected, true, {2, 3, 4, 5, 6}, {0, 1, 2});
    EXPECT_EQ(Marks(&Field::radius2Markers), expected);
}

// Plans too small for an area: what lies outside every grid after one
// step around the globe is left out, and nothing reaches beyond the grids.
TEST_F(EditingTest, AreasOnTinyPlansStayInsideTheGrids)
{
    // Each shape is tried on a new plan. Every surface field gets both areas, and then all of them
    // are removed again, so every counter must return to zero.
    struct Shape {
        int planet, columns, surfaceRows, orbitRows;
    };
    for (const Shape& s : {Shape{0, 1, 5, 2}, Shape{0, 1, 1, 0}, Shape{0, 3, 1, 1}, Shape{0, 10, 5, 1},
                           Shape{largeAsteroidFieldPlanet, 8, 1, 0}, Shape{largeAsteroidFieldPlanet, 1, 1, 0}}) {
        Reshape(s.planet, s.columns, s.surfaceRows, s.orbitRows);
        graphic.NewPlan(s.planet);
        for (int c = 0; c < s.columns; ++c)
            for (int r = 0; r < s.surfaceRows; ++r) {
                actPlan.MarkRadius2(true, c, r);
                actPlan.MarkRadius1(true, c, r);
            }
        // Only radius 2 is checked here for counters above zero; a field covered by several areas
        // must still show a positive count.
        for (const auto& [field, count] : Marks(&Field::radius2Markers)) EXPECT_GT(count, 0);
        for (int c = 0; c < s.columns; ++c)
            for (int r = 0; r < s.surfaceRows; ++r) {
                actPlan.MarkRadius2(false, c, r);
                actPlan.MarkRadius1(false, c, r);
            }
        EXPECT_TRUE(Marks(&Field::radius2Markers).empty()) << s.columns << "x" << s.surfaceRows;
        EXPECT_TRUE(Marks(&Field::radius1Markers).empty()) << s.columns << "x" << s.surfaceRows;
    }
    // One column: the area reaches the column from three of its five positions.
    Reshape(0, 1, 5, 2);
    graphic.NewPlan(0);
    // With one column, column positions -1, 0 and +1 all wrap to column 0. Rows 1 to 3 each
    // include row 2, so that field counts 3.
    actPlan.MarkRadius1(true, 0, 2);
    EXPECT_EQ(Surface(0, 2).radius1Markers, 3);
}

// ------------------------------------------------------- build and terraform

TEST_F(EditingTest, BuildingOnAnEmptyField)
{
    NewMeadowPlan();
    BuildAt(2, 2, true, kHouse);
    const Field& field = Surface(2, 2);
    EXPECT_TRUE(field.built);
    EXPECT_TRUE(field.active);
    EXPECT_EQ(field.building, kHouse);
    EXPECT_EQ(Panel(0), Name(kHouse) + " gebaut");
    // The plan's building costs equal the catalogue costs of the one building placed.
    EXPECT_EQ(R().buildingCosts, CostCell(info.building[kHouse].cost.begin(), info.building[kHouse].cost.end()));
    EXPECT_EQ(ToUtf8(Picture(2, 2, true)->Hint()), Name(kHouse));
    EXPECT_TRUE(unsavedChanges);
}

TEST_F(EditingTest, BuildingOverABuildingReplacesIt)
{
    NewMeadowPlan();
    BuildAt(2, 2, true, kHouse);
    // Rebuilding replaces the field's building. Only the new building's costs remain, and panel 0
    // names both buildings.
    BuildAt(2, 2, true, holodeckBuilding4);
    EXPECT_EQ(Panel(0), Name(kHouse) + " in " + Name(holodeckBuilding4) + " umgebaut");
    const auto& cost = info.building[holodeckBuilding4].cost;
    EXPECT_EQ(R().buildingCosts, CostCell(cost.begin(), cost.end()));
    EXPECT_EQ(Surface(2, 2).building, holodeckBuilding4);
}

TEST_F(EditingTest, ReplacingAScienceBuildingMovesItsShareByItsState)
{
    NewMeadowPlan();
    // Building 26 borrows 39's picture so that it can be drawn on a space field in the orbit.
    info.building[scienceBuilding26].image = info.building[scienceBuilding39].image;  // a picture in space
    BuildAt(3, 0, false, scienceBuilding39);
    EXPECT_EQ(R().maxScientists, 10);
    // Both buildings give 10 scientists, so replacing one that runs leaves the maximum unchanged.
    BuildAt(3, 0, false, scienceBuilding26);  // over a running 39
    EXPECT_EQ(R().maxScientists, 10);
    Act(3, 0, false, 1);  // off
    EXPECT_EQ(R().maxScientists, 0);
    // A building placed over a switched-off one runs from the start, and its share comes back.
    BuildAt(3, 0, false, scienceBuilding39);  // over a switched-off 26
    EXPECT_EQ(R().maxScientists, 10);
    EXPECT_TRUE(Orbit(3, 0).active);
}

TEST_F(EditingTest, ReplacingAMarkerBuildingRemovesItsAreaOnlyWhileItRuns)
{
    NewMeadowPlan();
    BuildAt(4, 2, true, radius2MarkerBuilding);
    // A radius-2 area around row 2 of a 10 x 5 plan covers 5 x 5 = 25 surface fields.
    EXPECT_EQ(Marks(&Field::radius2Markers).size(), 25u);
    BuildAt(4, 2, true, kHouse);
    EXPECT_TRUE(Marks(&Field::radius2Markers).empty());

    BuildAt(4, 2, true, radius2MarkerBuilding);
    // The area of a switched-off marker is already gone, so replacing it must take nothing more
    // away; a negative counter would show up as an entry in Marks.
    Act(4, 2, true, 1);  // off: the area goes
    EXPECT_TRUE(Marks(&Field::radius2Markers).empty());
    BuildAt(4, 2, true, kHouse);
    EXPECT_TRUE(Marks(&Field::radius2Markers).empty());
}

TEST_F(EditingTest, BuildingARunningBuildingOverItselfChangesNoTotal)
{
    NewMeadowPlan();
    BuildAt(4, 2, true, radius2MarkerBuilding);
    BuildAt(6, 2, true, scienceBuilding26);
    const Counters marks = Marks(&Field::radius2Markers);
    const CostCell costs = R().buildingCosts;
    // The same building over itself takes its area, costs and scientists out and puts them back,
    // so every total ends where it started.
    BuildAt(4, 2, true, radius2MarkerBuilding);
    BuildAt(6, 2, true, scienceBuilding26);
    EXPECT_EQ(Marks(&Field::radius2Markers), marks);
    EXPECT_EQ(R().buildingCosts, costs);
    EXPECT_EQ(R().maxScientists, 10);
}

TEST_F(EditingTest, TheEnvironmentalistBuildingRaisesItsMaximumAndNeverRuns)
{
    NewMeadowPlan();
    // The building is placed on a forest field.
    Surface(1, 1).fieldType = kForest;
    BuildAt(1, 1, true, environmentalistBuilding);
    // The environmentalist maximum counts the building as soon as it is built, although it never
    // becomes active.
    EXPECT_EQ(R().maxEnvironmentalists, 10);
    EXPECT_TRUE(Surface(1, 1).built);
    EXPECT_FALSE(Surface(1, 1).active);
    BuildAt(2, 1, true, passiveBuilding);
    EXPECT_TRUE(Surface(2, 1).built);
    EXPECT_FALSE(Surface(2, 1).active);
}

TEST_F(EditingTest, TerraformingAnOrbitFieldBooksItsCostsThere)
{
    NewMeadowPlan();
    // Tag 200 is terraforming 0, which turns space into a Dyson sphere; 201 turns it back.
    Act(5, 1, false, 200);  // space -> Dyson sphere
    EXPECT_EQ(ToUtf8(frmMain->barStatus->PanelText(1)), "Weltraum in Dyson Sphere terraformiert");
    EXPECT_EQ(Orbit(5, 1).fieldType, info.terraforming[0].result);
    Act(5, 1, false, 201);  // and back
    EXPECT_EQ(Panel(1), "Dyson Sphere in Weltraum terraformiert");
    EXPECT_EQ(Orbit(5, 1).fieldType, kSpace);
    // Terraforming leaves the plan's initial fields alone; restoring goes back to them.
    EXPECT_EQ(actPlan.initialFields.orbit[5][1].fieldType, kSpace);
    // Costs add up instead of cancelling. Both terraformings are booked on the orbit field and in
    // the total, and nothing is booked on the surface cell with the same indices.
    for (int k = 0; k < kRessourceCount; ++k) {
        const int both = info.terraforming[0].cost[k] + info.terraforming[1].cost[k];
        EXPECT_EQ(R().orbitTerraformingCosts[5][1][k], both) << k;
        EXPECT_EQ(R().terraformingCosts[k], both) << k;
        EXPECT_EQ(R().surfaceTerraformingCosts[5][1][k], 0) << k;
    }
    EXPECT_TRUE(unsavedChanges);
}

TEST_F(EditingTest, TerraformingReEvaluatesOnlyTheCosts)
{
    NewMeadowPlan();
    // The catalogue is changed after building, so only a new evaluation could show the new housing
    // and production values.
    info.building[kHouse].housing = 40;
    info.building[kHouse].production[0] = 3;
    BuildAt(0, 0, true, kHouse);
    const auto people = Texts(frmMain->grdPeople);
    const auto tick = Texts(frmMain->grdTick);
    info.building[kHouse].housing = 90;
    info.building[kHouse].production[0] = 9;
    Act(3, 3, true, 206);  // meadow -> forest
    EXPECT_EQ(Texts(frmMain->grdPeople), people);
    EXPECT_EQ(Texts(frmMain->grdTick), tick);
    // The total grid still shows the updated costs: resource 1 of the terraforming plus resource 1
    // of the house, in column 1, row 1.
    const int wood = info.terraforming[6].cost[1] + info.building[kHouse].cost[1];
    EXPECT_EQ(ToUtf8(frmMain->grdGesRess->Cells(1, 1)), std::to_string(wood));
    // An evaluation would have shown the changed catalogue values.
    R().UpdatePeople();
    // Evaluating by hand shows different texts. This proves that the unchanged grids came from the
    // missing evaluation and not from values that happened to match.
    actPlan.ShowProduction();
    EXPECT_NE(Texts(frmMain->grdPeople), people);
    EXPECT_NE(Texts(frmMain->grdTick), tick);
}

// ------------------------------------------------- demolish, on/off, restore

TEST_F(EditingTest, DemolishingARunningScienceBuildingLowersTheMaximum)
{
    NewMeadowPlan();
    // The terraforming is booked and the type is then set back to meadow directly, so the building
    // goes on meadow while those costs stay booked. Demolishing must leave them untouched.
    Act(2, 2, true, 206);  // terraformed first: these costs stay booked
    const CostCell terraforming = R().terraformingCosts;
    Surface(2, 2).fieldType = kMeadow;
    BuildAt(2, 2, true, scienceBuilding26);
    EXPECT_EQ(R().maxScientists, 10);
    // Cleared so that the demolish alone has to mark the plan as changed.
    unsavedChanges = false;
    Act(2, 2, true, 0);
    EXPECT_EQ(R().maxScientists, 0);
    EXPECT_EQ(Panel(0), Name(scienceBuilding26) + " abgerissen");
    const Field& field = Surface(2, 2);
    EXPECT_FALSE(field.built);
    EXPECT_FALSE(field.active);
    // A demolished field holds building -1 and keeps its field type; its picture shows the field
    // type again.
    EXPECT_EQ(field.building, -1);
    EXPECT_EQ(field.fieldType, kMeadow);
    EXPECT_EQ(CostSum(R().buildingCosts), 0);
    EXPECT_EQ(R().terraformingCosts, terraforming);
    EXPECT_EQ(ToUtf8(Picture(2, 2, true)->Hint()), "Wiese");
    EXPECT_TRUE(unsavedChanges);
}

TEST_F(EditingTest, SwitchingOffAndThenDemolishingLowersTheMaximumOnce)
{
    NewMeadowPlan();
    BuildAt(2, 2, true, scienceBuilding26);
    // Building 26 gives 10 and building 25 gives 5, so the maximum is 15.
    BuildAt(3, 2, true, scienceBuilding25);
    Act(2, 2, true, 1);
    EXPECT_EQ(R().maxScientists, 5);
    // The share left with the switch-off; demolishing the switched-off building must not take it a
    // second time (5 stays 5).
    Act(2, 2, true, 0);
    EXPECT_EQ(R().maxScientists, 5);
}

TEST_F(EditingTest, DemolishingTheEnvironmentalistBuildingLowersItsMaximum)
{
    NewMeadowPlan();
    Surface(1, 1).fieldType = kForest;
    BuildAt(1, 1, true, environmentalistBuilding);
    Act(1, 1, true, 0);
    EXPECT_EQ(R().maxEnvironmentalists, 0);
}

TEST_F(EditingTest, SwitchingOffAScienceBuildingCutsTheScientists)
{
    NewMeadowPlan();
    // The house gives enough housing for the staff counts set below.
    info.building[kHouse].housing = 100;
    BuildAt(0, 0, true, kHouse);
    BuildAt(2, 2, true, scienceBuilding26);
    BuildAt(3, 2, true, scienceBuilding25);
    EXPECT_EQ(R().maxScientists, 15);
    R().scientists = 12;
    Act(2, 2, true, 1);
    EXPECT_EQ(Panel(0), Name(scienceBuilding26) + " offline genommen");
    EXPECT_EQ(R().maxScientists, 5);
    // With 12 scientists and a new maximum of 5, the count is cut to the maximum.
    EXPECT_EQ(R().scientists, 5);
    EXPECT_FALSE(Surface(2, 2).active);
}

TEST_F(EditingTest, SwitchingAHolodeckOffLeavesItsOperators)
{
    NewMeadowPlan();
    info.building[kHouse].housing = 100;
    BuildAt(0, 0, true, kHouse);
    BuildAt(2, 2, true, holodeckBuilding4);
    EXPECT_EQ(R().maxHolodeckOperators, 4);
    R().holodeckOperators = 3;
    Act(2, 2, true, 1);
    EXPECT_EQ(R().maxHolodeckOperators, 0);
    // Holodeck operators are not cut when their maximum drops; 3 stays while the maximum is 0.
    EXPECT_EQ(R().holodeckOperators, 3);
    Act(2, 2, true, 1);
    EXPECT_EQ(Panel(0), Name(holodeckBuilding4) + " online genommen");
    EXPECT_EQ(R().maxHolodeckOperators, 4);
    EXPECT_TRUE(Surface(2, 2).active);
}

TEST_F(EditingTest, SwitchingAMarkerBuildingOffAndOnRestoresItsArea)
{
    NewMeadowPlan();
    BuildAt(4, 2, true, radius2MarkerBuilding);
    BuildAt(1, 1, true, radius1MarkerBuilding);
    const Counters two = Marks(&Field::radius2Markers);
    const Counters one = Marks(&Field::radius1Markers);
    EXPECT_EQ(two.size(), 25u);
    // The radius-1 marker at (1, 1) covers columns 0 to 2 and rows 0 to 2, which makes 9 fields.
    EXPECT_EQ(one.size(), 9u);
    Act(4, 2, true, 1);
    Act(1, 1, true, 1);
    EXPECT_TRUE(Marks(&Field::radius2Markers).empty());
    EXPECT_TRUE(Marks(&Field::radius1Markers).empty());
    // Field (5, 3) lies inside the radius-2 area. Its "x" hint shows whether switching on draws
    // the area's fields again.
    Picture(5, 3, true)->SetHint("x");
    Act(4, 2, true, 1);
    Act(1, 1, true, 1);
    EXPECT_EQ(Marks(&Field::radius2Markers), two);
    EXPECT_EQ(Marks(&Field::radius1Markers), one);
    EXPECT_EQ(ToUtf8(Picture(5, 3, true)->Hint()), "Wiese");  // redrawn

    // Demolishing a running marker building takes its area with it; one
    // that was switched off has none left to take.
    Act(4, 2, true, 0);
    EXPECT_TRUE(Marks(&Field::radius2Markers).empty());
    // The radius-1 marker is switched off first, so demolishing it afterwards has no area to take.
    Act(1, 1, true, 1);
    Act(1, 1, true, 0);
    EXPECT_TRUE(Marks(&Field::radius1Markers).empty());
}

TEST_F(EditingTest, TheTotalViewFollowsEveryActionWithItsBsp)
{
    NewMeadowPlan();
    // The sample's BSP value is replaced by 7 so that the label's text is known.
    info.building[baseBuilding0].bsp = 7;
    ASSERT_TRUE(frmMain->rbtAll->Checked());
    BuildAt(2, 2, true, baseBuilding0);
    EXPECT_EQ(ToUtf8(frmMain->lblBSP->Caption()), "7");
    // Each switch or demolish shows the BSP of the running buildings only: 7, 0, 7, then 0 once
    // demolished.
    Act(2, 2, true, 1);
    EXPECT_EQ(ToUtf8(frmMain->lblBSP->Caption()), "0");
    Act(2, 2, true, 1);
    EXPECT_EQ(ToUtf8(frmMain->lblBSP->Caption()), "7");
    Act(2, 2, true, 0);
    EXPECT_EQ(ToUtf8(frmMain->lblBSP->Caption()), "0");

    // Only the total view writes the BSP; the building view shows the
    // building costs alone.
    frmMain->rbtBuildings->SetChecked(true);
    // A terraforming at (3, 3) is booked first; the building view must leave it out of the
    // building cost shown.
    Act(3, 3, true, 206);
    BuildAt(2, 2, true, baseBuilding0);
    EXPECT_EQ(ToUtf8(frmMain->lblBSP->Caption()), "0");
    EXPECT_EQ(ToUtf8(frmMain->grdGesRess->Cells(1, 0)), std::to_string(info.building[baseBuilding0].cost[0]));
    frmMain->rbtTerraformings->SetChecked(true);
    // The terraforming view counts both meadow-to-forest terraformings, at (3, 3) and (4, 3), and
    // not the building at (2, 2).
    Act(4, 3, true, 206);
    EXPECT_EQ(ToUtf8(frmMain->grdGesRess->Cells(1, 0)), std::to_string(2 * info.terraforming[6].cost[0]));
}

TEST_F(EditingTest, RestoringReturnsTheCostsOfEveryTerraformingOfTheField)
{
    NewMeadowPlan();
    Surface(3, 1).fieldType = kIce;
    // The current and the initial type are both set to ice, so restoring goes back to ice.
    actPlan.initialFields.surface[3][1].fieldType = kIce;
    // Both steps go through the offered entries, so ice must offer 203 and the new meadow must
    // offer 206.
    ChooseOffered(3, 1, true, 203);  // ice -> meadow
    ChooseOffered(3, 1, true, 206);  // meadow -> forest
    EXPECT_EQ(Surface(3, 1).fieldType, kForest);
    EXPECT_NE(CostSum(R().terraformingCosts), 0);
    // A marker text in panel 0 shows that restoring writes no status message.
    frmMain->barStatus->SetPanelText(0, "vorher");
    const std::string panel1 = Panel(1);
    unsavedChanges = false;
    ChooseOffered(3, 1, true, 3);
    EXPECT_EQ(Surface(3, 1).fieldType, kIce);
    // Restoring takes back the costs of both terraformings of the field, so both the total and the
    // field's own cell return to zero.
    EXPECT_EQ(CostSum(R().terraformingCosts), 0);
    EXPECT_EQ(CostSum(R().surfaceTerraformingCosts[3][1]), 0);
    EXPECT_EQ(ToUtf8(Picture(3, 1, true)->Hint()), "Eis");
    EXPECT_EQ(Panel(0), "vorher");  // no status text
    EXPECT_EQ(Panel(1), panel1);
    EXPECT_TRUE(unsavedChanges);
}

TEST_F(EditingTest, RestoringClampsTheStaffByTheBuildings)
{
    NewMeadowPlan();
    Surface(3, 1).fieldType = kIce;
    // No building gives scientists here, so the maximum is 0 and restoring clamps the 4 down to 0
    // even though the field was never terraformed.
    R().scientists = 4;  // more than any building allows
    Act(3, 1, true, 3);
    EXPECT_EQ(R().scientists, 0);
}

TEST_F(EditingTest, EveryFieldEditLeavesUnsavedChanges)
{
    NewMeadowPlan();
    // The sequence builds, switches off and on, demolishes, turns meadow into forest, and restores
    // meadow from the initial fields, so the field ends as it began.
    const int tags[] = {100 + kHouse, 1, 1, 0, 206, 3};  // build, off, on, demolish, terraform, restore
    for (int tag : tags) {
        unsavedChanges = false;
        Act(2, 2, true, tag);
        EXPECT_TRUE(unsavedChanges) << tag;
    }
    EXPECT_EQ(Surface(2, 2).fieldType, kMeadow);
    EXPECT_FALSE(Surface(2, 2).built);
}

TEST_F(EditingTest, DemolishingTheWorkbeeStationLeavesTheOrbitalBuildings)
{
    NewMeadowPlan();
    BuildAt(0, 0, true, baseBuilding0);
    BuildAt(1, 0, true, workbeeStationBuilding);
    // The orbital building must be offered on an orbit field while the workbee station stands.
    ChooseOffered(2, 0, false, 100 + orbitalBuilding37);
    Act(1, 0, true, 0);
    EXPECT_EQ(Orbit(2, 0).building, orbitalBuilding37);
    RightClick(3, 0, false);
    // With the station gone, the orbital building already placed stays, but the menu no longer
    // offers it on another orbit field.
    EXPECT_EQ(Offered(frmMain->menPopup->Items(), 100 + orbitalBuilding37), nullptr);
}

TEST_F(EditingTest, AFailingPictureStopsTheBuildWhereItFailed)
{
    NewMeadowPlan();
    // The image name points to no picture, so drawing the building throws.
    info.building[kHouse].image = "fehlt";
    TImage* before = Picture(2, 2, true);
    RightClick(2, 2, true);
    EXPECT_ANY_THROW(Choose(100 + kHouse));
    // The plan changed up to the drawing; the old pictures stay.
    EXPECT_TRUE(Surface(2, 2).built);
    // The field and its costs were changed before the drawing failed; the field's picture object
    // and its hint stay as they were.
    EXPECT_EQ(R().buildingCosts[0], info.building[kHouse].cost[0]);
    EXPECT_EQ(Picture(2, 2, true), before);
    EXPECT_EQ(ToUtf8(before->Hint()), "Wiese");
}

// ------------------------------------------------ the whole road, by mouse

void Release(TImage* picture, Qt::MouseButton button)
{
    // Sends a press and then a release at local point (5, 5) of the picture's widget, as a real
    // click would. The release carries no held buttons because the button is already up.
    QWidget* w = picture->Widget();
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

int Popups()
{
    int count = 0;
    // Counts the popups that the UI script logged as shown.
    for (const UiScript::Shown& shown : UiScript::Log()) count += shown.kind == "Popup";
    return count;
}

TEST_F(EditingTest, ARightClickOnAFieldOpensItsMenuAndAChoiceBuilds)
{
    NewMeadowPlan();
    // The scripted answer is a path of indices through the menu: the first top-level entry,
    // "Bauen", then its first child. It answers the next popup that opens.
    UiScript::PushPopupChoice(std::vector<int>{0, 0});  // "Bauen", the first building
    Release(Picture(3, 2, true), Qt::RightButton);
    EXPECT_EQ(Popups(), 1);
    // The right-click selected the clicked surface field before the menu acted on it.
    EXPECT_EQ(actPlan.selection.column, 3);
    EXPECT_EQ(actPlan.selection.row, 2);
    EXPECT_TRUE(actPlan.selection.onSurface);
    EXPECT_EQ(Surface(3, 2).building, baseBuilding0);
    EXPECT_EQ(ToUtf8(Picture(3, 2, true)->Hint()), Name(baseBuilding0));

    // The new picture opens the menu of the built field.
    UiScript::PushPopupChoice(std::vector<int>{0});  // "Abreißen"
    // The picture is fetched again, since the build may have put a new picture in place; entry 0
    // of a built field's menu is "Abreißen".
    Release(Picture(3, 2, true), Qt::RightButton);
    EXPECT_FALSE(Surface(3, 2).built);
}

TEST_F(EditingTest, LeftClicksAndClosedMenusChangeNothing)
{
    NewMeadowPlan();
    // Left and middle clicks open no popup and fill no menu.
    Release(Picture(3, 2, true), Qt::LeftButton);
    Release(Picture(3, 2, true), Qt::MiddleButton);
    EXPECT_EQ(Popups(), 0);
    EXPECT_EQ(frmMain->menPopup->Items()->Count(), 0);

    // A popup closed without a choice opens the menu but changes nothing in the plan.
    UiScript::PushPopupChoice(std::nullopt);
    Release(Picture(3, 2, true), Qt::RightButton);
    EXPECT_EQ(Popups(), 1);
    EXPECT_FALSE(unsavedChanges);
    EXPECT_FALSE(Surface(3, 2).built);
    EXPECT_EQ(Surface(3, 2).fieldType, kMeadow);
}

// ------------------------------------------------------ random runs

// The fields an area covers, worked out on the ring of rows of each
// column: the surface rows, followed by the orbit rows when the area runs
// through the orbit. A position one step before the surface lies at the end
// of the ring, one after the surface continues it; whatever lies beyond the
// ring after that step is not covered.
void SimulateArea(Counters& marks, bool radius2, int x, int y)
{
    // Radius 1 never runs through the orbit; radius 2 does so everywhere except on the large
    // asteroid field.
    const int radius = radius2 ? 2 : 1;
    const bool throughOrbit = radius2 && actPlan.planetType != largeAsteroidFieldPlanet;
    const int columns = static_cast<int>(actPlan.fields.surface.size());
    for (int i = x - radius; i <= x + radius; ++i) {
        int c = i;
        // Columns wrap only once. On a one-column plan, x = 0 with radius 2 gives -2 → -1 and 2 →
        // 1, both still outside, so they are skipped, while -1, 0 and 1 all land on column 0.
        if (c < 0) c += columns;
        if (c >= columns) c -= columns;
        if (c < 0 || c >= columns) continue;
        const int surfaceRows = static_cast<int>(actPlan.fields.surface[c].size());
        // Without the orbit part, the ring is just the surface rows.
        const int orbitRows = throughOrbit ? static_cast<int>(actPlan.fields.orbit[c].size()) : 0;
        std::vector<std::pair<bool, int>> ring;
        for (int r = 0; r < surfaceRows; ++r) ring.emplace_back(true, r);
        for (int r = 0; r < orbitRows; ++r) ring.emplace_back(false, r);
        const int size = static_cast<int>(ring.size());
        for (int j = y - radius; j <= y + radius; ++j) {
            int at = j;
            // A row before the surface is counted from the ring's end. For 5 surface rows and 3
            // orbit rows the size is 8, so y = 0 with radius 2 gives 6 and 7, which are orbit rows
            // 1 and 2. If that index falls back into the surface, the row is left out.
            if (j < 0) {
                at = size + j;
                if (throughOrbit && at < surfaceRows) continue;  // not in the orbit part
            } else if (j >= surfaceRows) {
                // Through the orbit, row 5 of a 5-row surface is ring index 5, orbit row 0.
                // Otherwise it wraps to the start of the surface; for example, radius 1 from row 4
                // gives row 0.
                at = throughOrbit ? j : j - surfaceRows;
            }
            // Anything still past the ring is dropped. For example, with no orbit rows, rows 5 and
            // 6 from row 4 exceed a ring of size 5.
            if (at < 0 || at >= size) continue;
            ++marks[{ring[at].first, c, ring[at].second}];
        }
    }
}

void ExpectInvariants(const std::string& where)
{
    // Works out every total again from the fields and the catalogue, and stops at the first one
    // that differs from what the plan keeps.
    const Ressources& r = actPlan.ressources;
    // Sums are held in long long so that adding many fields' costs cannot overflow before the
    // comparison.
    std::array<long long, kRessourceCount> terraforming{}, building{};
    int scientists = 0, holodeck = 0, environmentalists = 0;
    Counters radius2, radius1;
    for (bool onSurface : {true, false}) {
        const FieldCells& grid = onSurface ? actPlan.fields.surface : actPlan.fields.orbit;
        const CostCells& costs = onSurface ? r.surfaceTerraformingCosts : r.orbitTerraformingCosts;
        for (size_t c = 0; c < grid.size(); ++c)
            for (size_t row = 0; row < grid[c].size(); ++row) {
                const Field& f = grid[c][row];
                for (int k = 0; k < kRessourceCount; ++k) terraforming[k] += costs[c][row][k];
                // A field is built exactly when it holds a building index of 0 or more, and an
                // unbuilt field may never be active.
                ASSERT_EQ(f.built, f.building >= 0) << where;
                if (!f.built) {
                    ASSERT_FALSE(f.active) << where;
                    continue;
                }
                for (int k = 0; k < kRessourceCount; ++k) building[k] += info.building[f.building].cost[k];
                // The environmentalist maximum counts every built environmentalist building;
                // everything after the next check counts only running buildings.
                if (f.building == environmentalistBuilding) environmentalists += 10;
                if (!f.active) continue;
                if (f.building == scienceBuilding26 || f.building == scienceBuilding39) scientists += 10;
                if (f.building == scienceBuilding25) scientists += 5;
                if (f.building == holodeckBuilding4 || f.building == holodeckBuilding5) holodeck += 4;
                // Only running markers have an area, simulated here on their own, so overlapping
                // areas add up just as the plan's counters do.
                if (f.building == radius2MarkerBuilding)
                    SimulateArea(radius2, true, static_cast<int>(c), static_cast<int>(row));
                if (f.building == radius1MarkerBuilding)
                    SimulateArea(radius1, false, static_cast<int>(c), static_cast<int>(row));
            }
    }
    for (int k = 0; k < kRessourceCount; ++k) {
        ASSERT_EQ(r.terraformingCosts[k], terraforming[k]) << where << " resource " << k;
        ASSERT_EQ(r.buildingCosts[k], building[k]) << where << " resource " << k;
    }
    ASSERT_EQ(r.maxScientists, scientists) << where;
    ASSERT_EQ(r.maxHolodeckOperators, holodeck) << where;
    ASSERT_EQ(r.maxEnvironmentalists, environmentalists) << where;
    ASSERT_EQ(Marks(&Field::radius2Markers), radius2) << where;
    ASSERT_EQ(Marks(&Field::radius1Markers), radius1) << where;
}

// The entries a player can choose: every entry that acts, reached through
// its top-level entry, each top-level entry equally likely.
TMenuItem* RandomChoice(std::mt19937& random)
{
    // Keeps the top-level entries that have children or a handler.
    std::vector<TMenuItem*> top;
    TMenuItem* menu = frmMain->menPopup->Items();
    for (int i = 0; i < menu->Count(); ++i)
        if (menu->Items(i)->Count() > 0 || menu->Items(i)->OnClick) top.push_back(menu->Items(i));
    if (top.empty()) return nullptr;
    // First a top-level entry is drawn uniformly, then one of its direct children. Entries in
    // large submenus are therefore picked less often than single entries.
    TMenuItem* entry = top[std::uniform_int_distribution<size_t>(0, top.size() - 1)(random)];
    if (entry->Count() == 0) return entry;
    return entry->Items(std::uniform_int_distribution<int>(0, entry->Count() - 1)(random));
}

TEST_F(EditingTest, RandomEditsOnEverySamplePlanetKeepThePlanConsistent)
{
    // Every sample planet is run with the catalogue shapes, on a new plan each.
    for (int planet = 0; planet < kPlanetCount; ++planet) {
        graphic.NewPlan(planet);
        const InfoPlanet& p = info.planet[planet];
        // Each planet has its own fixed seed, so a failing run repeats exactly.
        std::mt19937 random(4711u + static_cast<unsigned>(planet));
        // Odd planets sort the menu alphabetically, so the same random indices reach other
        // entries.
        sortAlphabetically = planet % 2 == 1;
        std::map<int, int> chosen;
        for (int step = 0; step < 300; ++step) {
            // When the planet has an orbit, a field in it is chosen with probability 1/3.
            const bool onSurface = p.orbitRows == 0 || std::uniform_int_distribution<int>(0, 2)(random) > 0;
            const int rows = onSurface ? p.surfaceRows : p.orbitRows;
            const int c = std::uniform_int_distribution<int>(0, p.columns - 1)(random);
            const int row = std::uniform_int_distribution<int>(0, rows - 1)(random);
            RightClick(c, row, onSurface);
            TMenuItem* entry = RandomChoice(random);
            if (!entry) continue;
            // Tags are grouped by kind: those below 100 count as themselves, and the others by
            // hundreds, so 103 counts as 100 and 206 as 200.
            ++chosen[entry->Tag < 100 ? entry->Tag : entry->Tag / 100 * 100];
            entry->Click();
            ExpectInvariants("planet " + std::to_string(planet) + " step " + std::to_string(step));
            // The invariant checks use ASSERT, so the run stops after the first broken step
            // instead of piling up failures that follow from it.
            if (HasFatalFailure()) return;
        }
        // Every kind of action happened on this planet.
        for (int kind : {0, 1, 100, 200}) EXPECT_GT(chosen[kind], 0) << "planet " << planet << " kind " << kind;
    }
}

}  // namespace

PLANNER_TEST_MAIN()
