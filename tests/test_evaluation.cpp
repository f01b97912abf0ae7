// The evaluation of a plan and the controls around it: people and staff,
// production per tick, the cost views and BSP, the painting of the three
// result grids, the staff buttons, the population limit and the cost-view
// radio buttons. Each test runs on a fresh main window with the sample
// catalogue, whose building values are then neutralised so that every
// figure comes from the buildings a test sets up itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlannerWindowFixture.h"
#include "catalogue/Info.h"
#include "plan/CatalogueIndex.h"
#include "plan/Evaluation.h"

namespace {

// Buildings without a special rule, used as plain houses and workshops.
constexpr int house = 3;
constexpr int workshop = 7;
constexpr int depot = 11;

constexpr int kPlanet = 0;  // 10 columns, 5 surface rows, 2 orbit rows

// Fixture for every evaluation test. SetUp zeroes the housing, workers, attractiveness, storage,
// EPS, BSP and production of every catalogue building and the attractiveness of every planet, so
// each expected figure can be traced to the buildings a test places. TearDown puts back the
// decimal separator and the reputation, because they live outside the window and would otherwise
// carry into the next test.
class EvaluationTest : public PlannerWindowTest {
protected:
    void SetUp() override
    {
        PlannerWindowTest::SetUp();
        // Many expectations compare formatted text such as "0.3" or "+7.6", so a test starts from
        // '.' and switches to ',' itself when it checks the separator.
        FormatSettings.DecimalSeparator = '.';
        internalReputation = 0;
        for (InfoBuilding& b : info.building) {
            b.housing = b.workers = b.attractiveness = b.storage = b.eps = b.bsp = 0;
            b.production.fill(0);
        }
        for (InfoPlanet& p : info.planet) p.attractiveness = 0;
        // The plan starts only after the catalogue is neutralised, so anything the plan reads from
        // the catalogue while starting already sees the zeroed values.
        StartPlan(kPlanet);
    }
    void TearDown() override
    {
        FormatSettings.DecimalSeparator = '.';
        internalReputation = 0;
        PlannerWindowTest::TearDown();
    }

    // A new plan with every field empty.
    static void StartPlan(int planetType)
    {
        // The planet type is set before Init. The loop afterwards overwrites every surface and
        // orbit field with the -1 building that the tests use for an empty field; the same literal
        // clears single fields later in this file.
        actPlan.planetType = planetType;
        actPlan.Init();
        for (auto* grid : {&actPlan.fields.surface, &actPlan.fields.orbit})
            for (auto& column : *grid)
                for (Field& f : column) f = Field{-1, false, false, 0, 0, 0};
    }

    // The one running house of a test, at surface field (column, 0), with
    // the given housing and workers.
    static void House(int column, int housing, int workers)
    {
        // The values go into the catalogue entry of `house`, not into the field. Because every
        // test passes column 0, a second call reshapes the same house instead of adding one. For
        // example, House(0, 10, 10) after House(0, 30, 10) leaves housing 10.
        info.building[house].housing = housing;
        info.building[house].workers = workers;
        Place(Surface(column, 0), house, true);
    }

    static Ressources& R() { return actPlan.ressources; }
    // People come before production because production reads the population and staff that
    // UpdatePeople settles. A test that sets staff and then calls Evaluate sees both grids agree.
    static void Evaluate()
    {
        R().UpdatePeople();
        actPlan.ShowProduction();
    }
    // Panel 2 of the status bar carries the hiring and dismissal messages that these tests check.
    static AnsiString Panel2() { return frmMain->barStatus->PanelText(2); }
    static AnsiString People(int col, int row) { return frmMain->grdPeople->Cells(col, row); }
    static AnsiString Tick(int col, int row) { return frmMain->grdTick->Cells(col, row); }
    static AnsiString Costs(int col, int row) { return frmMain->grdGesRess->Cells(col, row); }
    // Simulates a left mouse-up at x 5 and height y. The staff buttons decide from y alone whether
    // to hire, dismiss or do nothing.
    static void Release(TUpDown* button, int y) { button->OnMouseUp(button, mbLeft, 0, 5, y); }
};

// ---------------------------------------------------------------- people

TEST_F(EvaluationTest, FarmHousesFourWhileIdleAndItsOwnHousingWhileRunning)
{
    // An idle surface farm still gives 4 housing and no workers, whatever its catalogue housing.
    // Once it runs, it gives its own 10 housing and 3 workers.
    info.building[farmBuilding].housing = 10;
    info.building[farmBuilding].workers = 3;
    Place(Surface(0, 0), farmBuilding, false);
    R().UpdatePeople();
    EXPECT_EQ(R().housing, 4);
    EXPECT_EQ(R().workers, 0);

    Surface(0, 0).active = true;
    R().UpdatePeople();
    EXPECT_EQ(R().housing, 10);
    EXPECT_EQ(R().workers, 3);

    // In the orbit a farm is a plain building.
    Place(Orbit(1, 0), farmBuilding, false);
    R().UpdatePeople();
    EXPECT_EQ(R().housing, 10);
}

// The 40 is the planet's 30 plus 5 from each workshop, whether switched off or not. Housing 7
// comes only from the running one in the orbit.
TEST_F(EvaluationTest, AttractivenessCountsBuiltBuildingsOnSurfaceAndOrbit)
{
    info.planet[kPlanet].attractiveness = 30;
    info.building[workshop].attractiveness = 5;
    info.building[workshop].housing = 7;
    Place(Surface(2, 2), workshop, false);  // switched off: attractiveness only
    Place(Orbit(3, 1), workshop, true);
    R().UpdatePeople();
    EXPECT_EQ(actPlan.attractivenessBase, 40);
    EXPECT_EQ(R().housing, 7);
}

TEST_F(EvaluationTest, PlanetWithoutOrbitAddsOnlyTheSurface)
{
    // Planet type 9 has a surface row 5, which kPlanet lacks. Its orbit grid has the same size as
    // the surface, and the assertion checks that first.
    StartPlan(9);
    ASSERT_EQ(actPlan.fields.orbit.size(), actPlan.fields.surface.size());
    info.building[workshop].attractiveness = 5;
    Place(Surface(7, 5), workshop, true);
    R().UpdatePeople();
    // The expected 5 is the single workshop counted once.
    EXPECT_EQ(actPlan.attractivenessBase, 5);
}

// With the limit on, the population is min(housing, limit). Limits 50 and 60 leave it at 50, and
// limit 20 gives 20.
TEST_F(EvaluationTest, LimitAtOrAboveHousingLeavesThePopulationAtTheHousing)
{
    House(0, 50, 0);
    R().limitOn = true;
    for (int limit : {50, 60}) {
        R().populationLimit = limit;
        R().UpdatePeople();
        EXPECT_EQ(R().population, 50) << limit;
    }
    R().populationLimit = 20;
    R().UpdatePeople();
    EXPECT_EQ(R().population, 20);
}

// Demand is 10 workers + 3 environmentalists + 2 scientists + 3 soldiers = 18 against housing 15,
// so 3 must go. The environmentalists are cut first and cover the whole shortage.
TEST_F(EvaluationTest, ShortageCoveredByTheEnvironmentalists)
{
    House(0, 15, 10);
    Place(Surface(1, 1), environmentalistBuilding, false);
    Place(Surface(2, 1), scienceBuilding25, true);
    R().environmentalists = 3;
    R().scientists = 2;
    R().soldiers = 3;  // 10 + 3 + 2 + 3 - 15 = 3 too many
    R().UpdatePeople();
    EXPECT_EQ(R().environmentalists, 0);
    EXPECT_EQ(R().scientists, 2);
    EXPECT_EQ(R().soldiers, 3);
    EXPECT_EQ(Panel2(), Ansi("3 Umweltschützer entlassen"));
}

// Of the 5 surplus, the 2 environmentalists go silently, and the remaining 3 come from the
// scientists, 4 down to 1. The message names only the last group cut.
TEST_F(EvaluationTest, ShortageReachesTheScientistsAndReportsOnlyThem)
{
    House(0, 11, 10);
    Place(Surface(1, 1), environmentalistBuilding, false);
    Place(Surface(2, 1), scienceBuilding25, false);
    R().environmentalists = 2;
    R().scientists = 4;  // 10 + 2 + 4 - 11 = 5 too many
    R().UpdatePeople();
    EXPECT_EQ(R().environmentalists, 0);
    EXPECT_EQ(R().scientists, 1);
    EXPECT_EQ(Panel2(), Ansi("3 Wissenschaftler entlassen"));
}

// First round: 22 demand against 20 housing. The 1 environmentalist and 1 of the 2 scientists go,
// and the holodeck operators and soldiers are untouched, which proves the order. Later rounds
// reach the holodeck operators and then the soldiers.
TEST_F(EvaluationTest, ShortageOrderIsEnvironmentalistsScientistsHolodeckSoldiers)
{
    House(0, 20, 10);
    Place(Surface(1, 1), environmentalistBuilding, false);
    Place(Surface(2, 1), scienceBuilding25, true);
    Place(Surface(3, 1), holodeckBuilding4, true);
    R().environmentalists = 1;
    R().scientists = 2;
    R().holodeckOperators = 3;
    R().soldiers = 6;  // 10 + 12 - 20 = 2 too many
    R().UpdatePeople();
    EXPECT_EQ(R().environmentalists, 0);
    EXPECT_EQ(R().scientists, 1);
    EXPECT_EQ(R().holodeckOperators, 3);
    EXPECT_EQ(R().soldiers, 6);

    R().environmentalists = 0;
    R().scientists = 0;
    R().soldiers = 10;  // 10 + 3 + 10 - 20 = 3: holodeck gone, 0 more from the soldiers
    R().UpdatePeople();
    EXPECT_EQ(R().holodeckOperators, 0);
    EXPECT_EQ(R().soldiers, 10);
    EXPECT_EQ(Panel2(), Ansi("3 Holodeckbetreiber entlassen"));

    // Demand is 10 + 14 = 24 against 20, so 4 soldiers leave, 14 down to 10.
    R().soldiers = 14;  // 10 + 14 - 20 = 4
    R().UpdatePeople();
    EXPECT_EQ(R().soldiers, 10);
    EXPECT_EQ(Panel2(), Ansi("4 Soldaten entlassen"));
}

// With 20 workers against housing 8, every staff group is zeroed and no message is written. The
// grid shrinks to 3 rows and shows 8 - 20 = -12 missing workers, and all four staff buttons are
// disabled.
TEST_F(EvaluationTest, WorkersAbovePopulationDismissAllStaffSilentlyAndShowTheMissingWorkers)
{
    House(0, 8, 20);
    Place(Surface(1, 1), environmentalistBuilding, false);
    Place(Surface(2, 1), holodeckBuilding5, false);
    R().environmentalists = 2;
    R().holodeckOperators = 1;
    R().soldiers = 5;
    R().UpdatePeople();
    EXPECT_EQ(R().environmentalists, 0);
    EXPECT_EQ(R().holodeckOperators, 0);
    EXPECT_EQ(R().soldiers, 0);
    EXPECT_EQ(Panel2(), "");

    ASSERT_EQ(frmMain->grdPeople->RowCount(), 3);
    EXPECT_EQ(People(0, 0), Ansi("verfügb. Wohnraum"));
    EXPECT_EQ(People(1, 0), "8");
    EXPECT_EQ(People(0, 1), "Arbeiter");
    EXPECT_EQ(People(1, 1), "20");
    EXPECT_EQ(People(0, 2), "Fehlende Arbeiter!");
    EXPECT_EQ(People(1, 2), "-12");
    for (TUpDown* b : {frmMain->udOeko, frmMain->udHolodeck, frmMain->udStudy, frmMain->udSoldier})
        EXPECT_FALSE(b->Enabled()) << b->Name;
}

// When housing covers the workers, the grid has 7 rows: housing, workers, unemployed and the four
// staff groups. The staff buttons are enabled.
TEST_F(EvaluationTest, SevenRowsWithStaffWhenEveryWorkerIsThere)
{
    House(0, 30, 10);
    R().UpdatePeople();  // from 3 rows ...
    House(0, 10, 10);
    R().UpdatePeople();
    ASSERT_EQ(frmMain->grdPeople->RowCount(), 7);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"verfügb. Wohnraum", "10"}, {"Arbeiter", "10"},        {"Arbeitslose", "0"}, {"Ökos", "0"},
        {"Holodeckbetreiber", "0"},  {"Wissenschaftler", "0"}, {"Soldaten", "0"}};
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(People(0, r), Ansi(rows[r].first)) << r;
        EXPECT_EQ(People(1, r), rows[r].second) << r;
    }
    for (TUpDown* b : {frmMain->udOeko, frmMain->udHolodeck, frmMain->udStudy, frmMain->udSoldier})
        EXPECT_TRUE(b->Enabled()) << b->Name;

    Place(Surface(1, 1), scienceBuilding26, true);
    R().scientists = 4;
    R().soldiers = 2;
    House(0, 20, 10);
    R().UpdatePeople();
    // Unemployed is housing minus workers minus all staff: 20 - 10 - 4 - 2 = 4. Row 5 holds the
    // scientists and row 6 the soldiers.
    EXPECT_EQ(People(1, 2), "4");  // 20 - 10 - 4 - 2
    EXPECT_EQ(People(1, 5), "4");
    EXPECT_EQ(People(1, 6), "2");
}

TEST_F(EvaluationTest, ReputationGrowthOfTheWorkedExample)
{
    info.planet[kPlanet].attractiveness = 80;
    House(0, 120, 0);
    Place(Surface(1, 1), environmentalistBuilding, false);
    R().environmentalists = 3;
    R().soldiers = 1;
    R().UpdatePeople();
    // The label shows the growth with an explicit sign, one decimal and the current separator, in
    // green when positive.
    EXPECT_FLOAT_EQ(actPlan.reputationGrowth, 7.6f);  // 8 + 0.6 - 2 + 1
    EXPECT_EQ(frmMain->lblAnsehen->Caption(), "+7.6");
    EXPECT_EQ(frmMain->lblAnsehen->Font().Color, clGreen);

    FormatSettings.DecimalSeparator = ',';
    R().UpdatePeople();
    EXPECT_EQ(frmMain->lblAnsehen->Caption(), "+7,6");
}

TEST_F(EvaluationTest, NegativeGrowthShowsZeroInGray)
{
    info.planet[kPlanet].attractiveness = 50;
    House(0, 30, 0);
    Place(Surface(1, 1), reputationDrainBuilding, false);
    R().UpdatePeople();
    // Growth below zero is stored as 0 and shown as "0.0" in gray.
    EXPECT_EQ(actPlan.reputationGrowth, 0.0f);
    EXPECT_EQ(frmMain->lblAnsehen->Caption(), "0.0");
    EXPECT_EQ(frmMain->lblAnsehen->Font().Color, clGray);

    // A credit building takes 10.
    Surface(1, 1) = Field{-1, false, false, 0, 0, 0};
    Place(Surface(2, 1), creditBuilding52, false);
    R().UpdatePeople();
    EXPECT_EQ(frmMain->lblAnsehen->Caption(), "0.0");
}

// Each of the three parts is printed with its own sign, including a plus for zero. The third part
// is wrapped in parentheses.
TEST(AttractivenessText, SignsOfTheThreeParts)
{
    struct Case {
        int a, r, b;
        const char* text;
    };
    const Case cases[] = {{35, 2, 25, "+35+2(+25)"}, {0, 0, 0, "+0+0(+0)"},
                          {-5, -1, 10, "-5-1(+10)"}, {12, 0, -3, "+12+0(-3)"}};
    for (const Case& c : cases) EXPECT_EQ(AttractivenessText(c.a, c.r, c.b), c.text);
}

// The reputation enters the middle part in whole thousands, cut toward zero: 2500 and 2999 give
// +2, -999 gives +0 and -1000 gives -1. The bracketed 25 stays fixed because the soldiers and
// holodeck operators never change.
TEST_F(EvaluationTest, AttractivenessLabelTakesTheReputationInThousands)
{
    info.planet[kPlanet].attractiveness = 35;
    House(0, 40, 0);
    Place(Surface(1, 1), holodeckBuilding4, true);
    R().soldiers = 2;
    R().holodeckOperators = 1;
    struct Case {
        int reputation;
        const char* text;
    };
    const Case cases[] = {{2500, "+35+2(+25)"}, {-999, "+35+0(+25)"}, {-1000, "+35-1(+25)"},
                          {2999, "+35+2(+25)"}, {0, "+35+0(+25)"}};
    for (const Case& c : cases) {
        internalReputation = c.reputation;
        R().UpdatePeople();
        EXPECT_EQ(frmMain->lblAttrak->Caption(), c.text) << c.reputation;
    }
}

TEST_F(EvaluationTest, AttractivenessColoursAgainstTheWorkers)
{
    info.planet[kPlanet].attractiveness = 20;
    House(0, 100, 25);
    // The label turns green when the sum of the three parts reaches the workers. Label2 turns
    // white in that case and red along with the attractiveness label otherwise; 31 workers against
    // 30 tips it.
    R().soldiers = 1;  // 20 + 0 + 10 = 30 >= 25
    R().UpdatePeople();
    EXPECT_EQ(frmMain->lblAttrak->Font().Color, clGreen);
    EXPECT_EQ(frmMain->Label2->Font().Color, clWhite);

    House(0, 100, 31);
    R().UpdatePeople();
    EXPECT_EQ(frmMain->lblAttrak->Font().Color, clRed);
    EXPECT_EQ(frmMain->Label2->Font().Color, clRed);

    // A credit building makes any attractiveness enough, even switched off.
    Place(Surface(1, 1), creditBuilding52, false);
    R().UpdatePeople();
    EXPECT_EQ(frmMain->lblAttrak->Font().Color, clGreen);
    EXPECT_EQ(frmMain->Label2->Font().Color, clWhite);
}

// LimitStaff caps each group at the room its buildings give, counting buildings that are switched
// off. The two science buildings together allow 15, holodeckBuilding5 allows 4 and the
// environmentalist building allows 10. Soldiers and the maxScientists member are left alone.
TEST_F(EvaluationTest, LimitStaffCutsToTheBuildingsStandingEvenSwitchedOff)
{
    Place(Surface(0, 1), scienceBuilding25, false);
    Place(Orbit(0, 0), scienceBuilding39, false);
    Place(Surface(1, 1), holodeckBuilding5, true);
    Place(Surface(2, 1), environmentalistBuilding, false);
    R().scientists = 20;
    R().holodeckOperators = 9;
    R().environmentalists = 12;
    R().soldiers = 50;
    R().maxScientists = 99;
    R().LimitStaff();
    EXPECT_EQ(R().scientists, 15);
    EXPECT_EQ(R().holodeckOperators, 4);
    EXPECT_EQ(R().environmentalists, 10);
    EXPECT_EQ(R().soldiers, 50);
    EXPECT_EQ(R().maxScientists, 99);

    // A science building gone: the scientists follow before the
    // population is compared.
    Orbit(0, 0) = Field{-1, false, false, 0, 0, 0};
    House(0, 1000, 0);
    R().UpdatePeople();
    EXPECT_EQ(R().scientists, 5);
    EXPECT_EQ(Panel2(), "");
}

// ------------------------------------------------------------ production

TEST(PopulationUse, FifthRoundedAwayFromZeroByTheRemainderRule)
{
    const std::pair<int, int> cases[] = {{0, 0},  {7, 2},   {10, 2},  {11, 3},
                                         {-3, 1}, {-5, -1}, {-7, 0}, {1, 1}};
    for (auto [population, use] : cases) EXPECT_EQ(PopulationUse(population), use) << population;
}

// The tick grid has 19 rows: storage, EPS, an empty spacer, then one row per resource from row 3.
// Resource 8 is the one shown with a decimal.
TEST_F(EvaluationTest, EmptyPlanProducesNothing)
{
    R().population = 0;
    actPlan.ShowProduction();
    ASSERT_EQ(frmMain->grdTick->RowCount(), 19);
    EXPECT_EQ(Tick(0, 0), "Lagerraum");
    EXPECT_EQ(Tick(1, 0), "0");
    EXPECT_EQ(Tick(0, 1), "EPS");
    EXPECT_EQ(Tick(1, 1), "0");
    EXPECT_EQ(Tick(0, 2), "");
    EXPECT_EQ(Tick(1, 2), "");
    for (int i = 0; i < kRessourceCount; ++i) {
        EXPECT_EQ(Tick(0, 3 + i), info.ressource[i].name);
        EXPECT_EQ(Tick(1, 3 + i), i == 8 ? "0.0" : "0") << i;
    }
}

// Storage and EPS come from both depots, whether running or not (2 × 300, 2 × 12). Production
// comes only from the running orbit depot: +5 and -3.
TEST_F(EvaluationTest, SwitchedOffBuildingsStoreButDoNotProduce)
{
    info.building[depot].storage = 300;
    info.building[depot].eps = 12;
    info.building[depot].production[4] = 5;
    info.building[depot].production[2] = -3;
    Place(Surface(0, 0), depot, false);
    Place(Orbit(1, 1), depot, true);
    R().population = 0;
    actPlan.ShowProduction();
    EXPECT_EQ(Tick(1, 0), "600");
    EXPECT_EQ(Tick(1, 1), "24");
    EXPECT_EQ(Tick(1, 3 + 4), "5");
    EXPECT_EQ(Tick(1, 3 + 2), "-3");
}

// Resource 1 sums the running farms: two surface farms, the water farm and the orbit farm, 4 × 10
// = 40. The switched-off farm adds nothing.
TEST_F(EvaluationTest, FarmBoosterAddsTheRunningSurfaceFarmsOnce)
{
    info.building[farmBuilding].production[1] = 10;
    info.building[waterFarmBuilding].production[1] = 10;
    Place(Surface(0, 0), farmBuilding, true);
    Place(Surface(1, 0), farmBuilding, true);
    Place(Surface(2, 0), waterFarmBuilding, true);
    Place(Surface(3, 0), farmBuilding, false);
    Place(Orbit(4, 0), farmBuilding, true);       // a farm in the orbit: no bonus
    Place(Surface(5, 0), farmBoostBuilding, true);  // a booster on the surface: none either
    R().population = 0;

    actPlan.ShowProduction();
    EXPECT_EQ(Tick(1, 3 + 1), "40");

    // One running booster in the orbit adds 1 for each running surface farm: 40 + 3 = 43. The
    // orbit farm, the idle farm and a booster on the surface earn no bonus.
    Place(Orbit(6, 0), farmBoostBuilding, true);
    actPlan.ShowProduction();
    EXPECT_EQ(Tick(1, 3 + 1), "43");

    Place(Orbit(7, 1), farmBoostBuilding, true);  // a second booster adds nothing more
    actPlan.ShowProduction();
    EXPECT_EQ(Tick(1, 3 + 1), "43");

    Orbit(6, 0).active = false;
    Orbit(7, 1).active = false;
    actPlan.ShowProduction();
    EXPECT_EQ(Tick(1, 3 + 1), "40");
}

// Food is minus PopulationUse. Population 11 eats 3, and -5 gives +1.
TEST_F(EvaluationTest, PopulationEatsFoodIncludingANegativePopulation)
{
    const std::pair<int, const char*> cases[] = {{0, "0"}, {7, "-2"}, {10, "-2"}, {11, "-3"},
                                                 {-3, "-1"}, {-5, "1"}};
    for (auto [population, text] : cases) {
        R().population = population;
        actPlan.ShowProduction();
        EXPECT_EQ(Tick(1, 3 + 1), text) << population;
    }
}

// Each scientist adds a tenth of resource 8 and leaves resources 7 and 9 untouched. Three give
// 0.3, and with a workshop's -2 the row reads -2 + 0.3 = -1.7, written with ','.
TEST_F(EvaluationTest, ScientistsYieldTenthsOfResourceEightInTheUsersSeparator)
{
    R().population = 0;
    R().scientists = 3;
    actPlan.ShowProduction();
    EXPECT_EQ(Tick(1, 3 + 8), "0.3");
    EXPECT_EQ(Tick(1, 3 + 7), "0");
    EXPECT_EQ(Tick(1, 3 + 9), "0");

    FormatSettings.DecimalSeparator = ',';
    info.building[workshop].production[8] = -2;
    Place(Surface(0, 0), workshop, true);
    actPlan.ShowProduction();
    EXPECT_EQ(Tick(1, 3 + 8), "-1,7");
}

// Population 12 costs 3 food, and 5 scientists yield 0.5. Both come from the state that
// UpdatePeople left.
TEST_F(EvaluationTest, ProductionFollowsThePeopleEvaluation)
{
    House(0, 12, 0);
    Place(Surface(1, 1), scienceBuilding26, true);
    R().scientists = 5;
    Evaluate();
    EXPECT_EQ(Tick(1, 3 + 1), "-3");
    EXPECT_EQ(Tick(1, 3 + 8), "0.5");
}

// ----------------------------------------------------------- cost views

TEST_F(EvaluationTest, CreditsFromTheCreditBuildingsInBuildingAndTotalViewsOnly)
{
    Place(Surface(0, 0), creditBuilding52, true);
    Place(Orbit(1, 0), creditBuilding52, false);
    Place(Surface(2, 3), creditBuilding53, false);
    actPlan.ShowBuildingCosts();
    ASSERT_EQ(frmMain->grdGesRess->RowCount(), 17);
    EXPECT_EQ(Costs(0, 16), "Credits");
    EXPECT_EQ(Costs(1, 16), "1750");
    actPlan.ShowTotalCosts();
    EXPECT_EQ(Costs(1, 16), "1750");
    actPlan.ShowTerraformingCosts();
    EXPECT_EQ(Costs(1, 16), "0");
}

// The building view shows only building costs, the terraforming view only terraforming costs, and
// the total view their sum per resource. With no building costs the total equals the terraforming
// view, and later 250 + 100 = 350.
TEST_F(EvaluationTest, TheThreeViewsOfTheCostTotals)
{
    R().terraformingCosts[0] = 100;
    R().terraformingCosts[5] = 40;
    actPlan.ShowBuildingCosts();
    for (int i = 0; i < kRessourceCount; ++i) {
        EXPECT_EQ(Costs(0, i), info.ressource[i].name);
        EXPECT_EQ(Costs(1, i), "0") << i;
    }
    actPlan.ShowTotalCosts();
    std::vector<AnsiString> total;
    for (int i = 0; i < 17; ++i) total.push_back(Costs(1, i));
    actPlan.ShowTerraformingCosts();
    for (int i = 0; i < 17; ++i) EXPECT_EQ(Costs(1, i), total[i]) << i;
    EXPECT_EQ(Costs(1, 0), "100");
    EXPECT_EQ(Costs(1, 5), "40");

    R().buildingCosts[0] = 250;
    R().buildingCosts[3] = 7;
    actPlan.ShowTotalCosts();
    EXPECT_EQ(Costs(1, 0), "350");
    EXPECT_EQ(Costs(1, 3), "7");
    EXPECT_EQ(Costs(1, 5), "40");
    actPlan.ShowBuildingCosts();
    EXPECT_EQ(Costs(1, 0), "250");
    EXPECT_EQ(Costs(1, 5), "0");
}

// BSP sums running buildings plus passiveBspBuilding50 on the surface even while switched off: 500
// + 150 = 650. The same passive type in the orbit counts only when running. Switching the base on
// adds its 100, giving 750.
TEST_F(EvaluationTest, BspOfRunningBuildingsAndOfThePassiveOnesOnTheSurface)
{
    info.building[passiveBspBuilding50].bsp = 500;
    info.building[passiveBspBuilding51].bsp = 1000;
    info.building[baseBuilding0].bsp = 100;
    info.building[orbitalBuilding45].bsp = 150;
    Place(Surface(0, 0), passiveBspBuilding50, false);  // counts
    Place(Surface(1, 0), baseBuilding0, false);          // off: nothing
    Place(Orbit(2, 0), passiveBspBuilding51, false);     // off in the orbit: nothing
    Place(Orbit(3, 0), orbitalBuilding45, true);         // counts
    actPlan.ShowTotalCosts();
    EXPECT_EQ(frmMain->lblBSP->Caption(), "650");

    Surface(1, 0).active = true;
    actPlan.ShowTotalCosts();
    EXPECT_EQ(frmMain->lblBSP->Caption(), "750");
}

// Selecting a cost view through its radio button redraws it, but only the total view rewrites
// lblBSP. After a second passive building, the building view still shows the stale 1000.
TEST_F(EvaluationTest, OnlyTheTotalViewWritesTheBsp)
{
    info.building[passiveBspBuilding51].bsp = 1000;
    EXPECT_EQ(frmMain->lblBSP->Caption(), "0");
    Place(Surface(0, 0), passiveBspBuilding51, false);
    frmMain->rbtBuildings->SetChecked(true);
    EXPECT_EQ(frmMain->lblBSP->Caption(), "0");
    frmMain->rbtTerraformings->SetChecked(true);
    EXPECT_EQ(frmMain->lblBSP->Caption(), "0");
    EXPECT_EQ(Costs(1, 16), "0");
    frmMain->rbtAll->SetChecked(true);
    EXPECT_EQ(frmMain->lblBSP->Caption(), "1000");

    Place(Surface(1, 0), passiveBspBuilding51, false);
    frmMain->rbtBuildings->SetChecked(true);
    EXPECT_EQ(frmMain->lblBSP->Caption(), "1000");
}

// --------------------------------------------------------- result grids

struct Look {
    TColor color;
    bool bold;
};

// Paints one cell and reports its font colour and boldness. Every cell is expected on a black
// background.
Look Painted(TStringGrid* grid, int col, int row)
{
    const TCanvas canvas = grid->DrawCell(col, row);
    EXPECT_EQ(canvas.Brush.Color, clBlack);
    return {canvas.Font.Color, (canvas.Font.Style & fsBold) != 0};
}

void ExpectLook(TStringGrid* grid, int col, int row, TColor color, bool bold)
{
    const Look look = Painted(grid, col, row);
    EXPECT_EQ(look.color, color) << "cell " << col << "," << row;
    EXPECT_EQ(look.bold, bold) << "cell " << col << "," << row;
}

// Row 2 turns red once it holds missing workers: a plain caption and a bold value. Positive values
// are green and bold. Painting a value widens column 0 from 30 to 120 and leaves column 1 at 30.
TEST_F(EvaluationTest, PeopleGridShowsMissingWorkersInRed)
{
    TStringGrid* grid = frmMain->grdPeople;
    EXPECT_EQ(grid->ColWidths(0), 30);
    House(0, 8, 20);
    Place(Surface(1, 0), workshop, false);  // nothing
    R().UpdatePeople();
    ASSERT_EQ(People(1, 2), "-12");
    ExpectLook(grid, 0, 2, clRed, false);
    ExpectLook(grid, 1, 2, clRed, true);
    ExpectLook(grid, 0, 0, clWhite, false);
    ExpectLook(grid, 1, 0, clGreen, true);
    ExpectLook(grid, 1, 1, clGreen, true);
    EXPECT_EQ(grid->ColWidths(0), 120);
    EXPECT_EQ(grid->ColWidths(1), 30);

    // With no workers the worker count 0 is painted gray.
    House(0, 8, 0);  // no workers, no one missing
    R().UpdatePeople();
    ExpectLook(grid, 1, 1, clGray, true);
}

TEST_F(EvaluationTest, PeopleGridShowsZeroInGrayAndCaptionsInWhite)
{
    TStringGrid* grid = frmMain->grdPeople;
    House(0, 10, 10);
    R().UpdatePeople();
    ASSERT_EQ(grid->RowCount(), 7);
    ExpectLook(grid, 1, 2, clGray, true);
    ExpectLook(grid, 0, 2, clWhite, false);
    ExpectLook(grid, 0, 0, clWhite, false);
    EXPECT_EQ(grid->ColWidths(0), 120);

    // A negative value outside row 2 stays white.
    grid->SetCell(1, 4, "-2");
    ExpectLook(grid, 1, 4, clWhite, true);
}

// Captions are white and leave column 0 at 42, and painting a value widens it to 122. Values are
// red below zero, gray at zero and green above, read with the current separator, so "0,3" is green
// too. The spacer row is 8 pixels high against 16 for the others.
TEST_F(EvaluationTest, TickGridColoursBySignAndKeepsTheSpacerNarrow)
{
    TStringGrid* grid = frmMain->grdTick;
    info.building[depot].storage = 100;
    info.building[depot].eps = 3;
    info.building[depot].production[2] = -3;
    Place(Surface(0, 0), depot, true);
    R().population = 0;
    R().scientists = 3;
    actPlan.ShowProduction();

    ExpectLook(grid, 0, 3, clWhite, false);  // a caption
    EXPECT_EQ(grid->ColWidths(0), 42);        // captions leave the width alone
    ExpectLook(grid, 1, 3 + 2, clRed, true);
    EXPECT_EQ(grid->ColWidths(0), 122);
    ExpectLook(grid, 1, 3 + 0, clGray, true);
    ExpectLook(grid, 1, 3 + 8, clGreen, true);
    ExpectLook(grid, 1, 0, clGreen, true);
    ExpectLook(grid, 1, 1, clGreen, true);
    ExpectLook(grid, 1, 2, clWhite, false);  // the empty spacer
    EXPECT_EQ(grid->RowHeights(2), 8);
    EXPECT_EQ(grid->RowHeights(3), 16);
    EXPECT_EQ(grid->ColWidths(1), 42);

    FormatSettings.DecimalSeparator = ',';
    actPlan.ShowProduction();
    ASSERT_EQ(Tick(1, 3 + 8), "0,3");
    ExpectLook(grid, 1, 3 + 8, clGreen, true);
}

// Nonzero costs are painted white and zero costs gray, both bold. Painting a value widens column 0
// from 60 to 152, and the 550 credits of a credit building turn row 16 white.
TEST_F(EvaluationTest, CostGridShowsCostsWhiteAndUntouchedResourcesGray)
{
    TStringGrid* grid = frmMain->grdGesRess;
    R().buildingCosts[4] = 250;
    actPlan.ShowTotalCosts();
    ExpectLook(grid, 0, 4, clWhite, false);
    EXPECT_EQ(grid->ColWidths(0), 60);
    ExpectLook(grid, 1, 4, clWhite, true);
    EXPECT_EQ(grid->ColWidths(0), 152);
    ExpectLook(grid, 1, 5, clGray, true);
    ExpectLook(grid, 1, 16, clGray, true);  // Credits 0

    Place(Surface(0, 0), creditBuilding53, false);
    actPlan.ShowTotalCosts();
    ASSERT_EQ(Costs(1, 16), "550");
    ExpectLook(grid, 1, 16, clWhite, true);
    EXPECT_EQ(grid->ColWidths(1), 60);
}

// A fresh window has one empty row per grid. The people value cell is bold, and the tick value
// cell is not.
TEST_F(EvaluationTest, GridsBeforeTheFirstPlanPaintTheirEmptyRow)
{
    // A window without any evaluation yet: one empty row each.
    delete frmMain;
    frmMain = new TfrmMain(nullptr);
    for (TStringGrid* grid : {frmMain->grdPeople, frmMain->grdTick, frmMain->grdGesRess}) {
        ASSERT_EQ(grid->RowCount(), 1);
        ExpectLook(grid, 0, 0, clWhite, false);
    }
    ExpectLook(frmMain->grdPeople, 1, 0, clWhite, true);
    ExpectLook(frmMain->grdTick, 1, 0, clWhite, false);
    EXPECT_EQ(frmMain->grdTick->ColWidths(0), 42);
    EXPECT_EQ(frmMain->grdGesRess->ColWidths(0), 60);
}

// ------------------------------------------------------- staff controls

// The hiring texts of the four buttons.
struct StaffCase {
    TUpDown* TfrmMain::*button;
    int Ressources::*group;
    int Ressources::*maximum;
    const char* hired;
    const char* dismissed;
};
const StaffCase kStaff[] = {
    {&TfrmMain::udOeko, &Ressources::environmentalists, &Ressources::maxEnvironmentalists,
     "1 Umweltschützer eingestellt", "1 Umweltschützer entlassen"},
    {&TfrmMain::udHolodeck, &Ressources::holodeckOperators, &Ressources::maxHolodeckOperators,
     "1 Holodeck-Betreiber eingestellt", "1 Holodeck-Betreiber entlassen"},
    {&TfrmMain::udStudy, &Ressources::scientists, &Ressources::maxScientists, "1 Wissenschaftler eingestellt",
     "1 Wissenschaftler entlassen"},
    {&TfrmMain::udSoldier, &Ressources::soldiers, nullptr, "1 Soldat eingestellt", "1 Soldat entlassen"},
};

// Housing 30 with 10 workers leaves 20 free inhabitants. There is one staff building per group,
// and each capped group gets a maximum before the first evaluation.
class StaffTest : public EvaluationTest {
protected:
    void SetUp() override
    {
        EvaluationTest::SetUp();
        House(0, 30, 10);
        Place(Surface(1, 1), environmentalistBuilding, false);
        Place(Surface(2, 1), holodeckBuilding4, true);
        Place(Surface(3, 1), scienceBuilding26, true);
        R().maxEnvironmentalists = 10;
        R().maxHolodeckOperators = 4;
        R().maxScientists = 10;
        Evaluate();
    }
};

// For a 17-pixel button the middle is 17 / 2 = 8. A release above it hires, including 0, 7 and -4.
// Exactly 8 does nothing and writes no message. Below it dismisses, including 9, 16 and 40.
TEST_F(StaffTest, UpperHalfHiresLowerHalfDismissesMiddleDoesNothing)
{
    for (const StaffCase& s : kStaff) {
        TUpDown* button = frmMain->*s.button;
        SCOPED_TRACE(button->Name);
        ASSERT_EQ(button->Height(), 17);
        const int before = R().*s.group;

        frmMain->barStatus->SetPanelText(2, "");
        Release(button, 0);
        EXPECT_EQ(R().*s.group, before + 1);
        EXPECT_EQ(Panel2(), Ansi(s.hired));
        Release(button, 7);
        EXPECT_EQ(R().*s.group, before + 2);
        Release(button, -4);  // above the button
        EXPECT_EQ(R().*s.group, before + 3);

        frmMain->barStatus->SetPanelText(2, "");
        Release(button, 8);  // the middle row of 17 pixels
        EXPECT_EQ(R().*s.group, before + 3);
        EXPECT_EQ(Panel2(), "");

        Release(button, 9);
        EXPECT_EQ(R().*s.group, before + 2);
        EXPECT_EQ(Panel2(), Ansi(s.dismissed));
        Release(button, 16);
        Release(button, 40);  // below the button after pressing on it
        EXPECT_EQ(R().*s.group, before);
    }
}

// Height 10 puts the middle at 5, so 4 hires. Height 11 also puts it at 5, so 6 dismisses.
TEST_F(StaffTest, TheMiddleIsHalfTheButtonHeightRoundedDown)
{
    frmMain->udSoldier->SetHeight(10);
    Release(frmMain->udSoldier, 5);
    EXPECT_EQ(R().soldiers, 0);
    Release(frmMain->udSoldier, 4);
    EXPECT_EQ(R().soldiers, 1);
    frmMain->udSoldier->SetHeight(11);
    Release(frmMain->udSoldier, 5);
    EXPECT_EQ(R().soldiers, 1);
    Release(frmMain->udSoldier, 6);
    EXPECT_EQ(R().soldiers, 0);
}

// At the maximum of 10, hiring does nothing and writes no message, while dismissing still works. A
// group at 0 is not dismissed further.
TEST_F(StaffTest, HiringStopsAtTheMaximumAndDismissingAtZero)
{
    R().environmentalists = 10;
    frmMain->barStatus->SetPanelText(2, "");
    Release(frmMain->udOeko, 2);
    EXPECT_EQ(R().environmentalists, 10);
    EXPECT_EQ(Panel2(), "");
    Release(frmMain->udOeko, 12);
    EXPECT_EQ(R().environmentalists, 9);
    EXPECT_EQ(Panel2(), Ansi("1 Umweltschützer entlassen"));

    frmMain->barStatus->SetPanelText(2, "");
    Release(frmMain->udStudy, 12);
    EXPECT_EQ(R().scientists, 0);
    EXPECT_EQ(Panel2(), "");

    // The maximum is the member, not the buildings' room.
    R().maxHolodeckOperators = 0;
    Release(frmMain->udHolodeck, 2);
    EXPECT_EQ(R().holodeckOperators, 0);
}

// With no free inhabitant, no button hires or writes a message. Each release still reruns the
// evaluation, which replaces the stale cells with 30 and 0.
TEST_F(StaffTest, WithoutAFreeInhabitantNothingIsHiredButTheEvaluationRuns)
{
    R().soldiers = 20;  // 30 - 10 - 20 = 0 free
    Evaluate();
    ASSERT_EQ(People(1, 2), "0");
    frmMain->barStatus->SetPanelText(2, "");
    for (const StaffCase& s : kStaff) {
        frmMain->grdPeople->SetCell(1, 0, "stale");
        frmMain->grdTick->SetCell(1, 0, "stale");
        Release(frmMain->*s.button, 3);
        EXPECT_EQ(Panel2(), "");
        EXPECT_EQ(People(1, 0), "30");
        EXPECT_EQ(Tick(1, 0), "0");
    }
    EXPECT_EQ(R().soldiers, 20);
    EXPECT_EQ(R().environmentalists, 0);
}

TEST_F(StaffTest, SoldiersNeedOnlyAFreeInhabitant)
{
    // Soldiers have no maximum, so the 20 free inhabitants can all be hired. The 21st release
    // finds none and leaves unemployed at 0.
    for (int i = 0; i < 20; ++i) Release(frmMain->udSoldier, 1);
    EXPECT_EQ(R().soldiers, 20);
    Release(frmMain->udSoldier, 1);
    EXPECT_EQ(R().soldiers, 20);
    EXPECT_EQ(People(1, 2), "0");
}

TEST_F(StaffTest, StaffChangesDoNotTouchTheCostViewOrUnsavedChanges)
{
    frmMain->grdGesRess->SetCell(1, 0, "untouched");
    Release(frmMain->udSoldier, 1);
    EXPECT_EQ(Costs(1, 0), "untouched");
    EXPECT_FALSE(unsavedChanges);
}

// ------------------------------------------------------ population limit

// Housing 50 and a limit text typed before the box is checked.
class LimitTest : public EvaluationTest {
protected:
    void SetUp() override
    {
        EvaluationTest::SetUp();
        House(0, 50, 0);
        Evaluate();
    }
    static void CheckWith(const char* text)
    {
        frmMain->Edit1->SetText(text);
        frmMain->CheckBox1->SetChecked(true);
    }
};

// The limit of 30 is taken, and the population of 30 is all unemployed and eats 6 food. Nothing
// marks the plan as changed.
TEST_F(LimitTest, LimitBelowTheHousingIsTaken)
{
    CheckWith("30");
    EXPECT_TRUE(R().limitOn);
    EXPECT_EQ(R().populationLimit, 30);
    EXPECT_EQ(R().population, 30);
    EXPECT_EQ(People(1, 2), "30");
    EXPECT_EQ(Tick(1, 3 + 1), "-6");
    EXPECT_FALSE(unsavedChanges);
}

// A limit of 80 above housing 50 is not stored, and the previous limit 0 stays in force. The
// population drops to 0, the soldiers go, and 5 workers are shown missing.
TEST_F(LimitTest, LimitAboveTheHousingKeepsThePreviousLimit)
{
    House(0, 50, 5);
    R().soldiers = 3;
    Evaluate();
    CheckWith("80");
    EXPECT_TRUE(R().limitOn);
    EXPECT_EQ(R().populationLimit, 0);
    EXPECT_EQ(R().population, 0);
    EXPECT_EQ(R().soldiers, 0);
    EXPECT_EQ(People(0, 2), "Fehlende Arbeiter!");
    EXPECT_EQ(People(1, 2), "-5");
}

// A negative limit is accepted as it is: population -5 yields +1 food.
TEST_F(LimitTest, NegativeLimitGivesANegativePopulation)
{
    CheckWith("-5");
    EXPECT_EQ(R().populationLimit, -5);
    EXPECT_EQ(R().population, -5);
    EXPECT_EQ(Tick(1, 3 + 1), "1");
}

// Text that does not parse as an int, including one out of range, resets the box to the housing of
// 50 and unticks the check box. The population goes back to 50, and the last valid limit of 30 is
// kept.
TEST_F(LimitTest, TextThatIsNoNumberShowsTheHousingAndSwitchesTheLimitOff)
{
    CheckWith("30");
    frmMain->CheckBox1->SetChecked(false);
    for (const char* text : {"abc", "", "12x", "99999999999"}) {
        SCOPED_TRACE(text);
        CheckWith(text);
        EXPECT_EQ(frmMain->Edit1->Text(), "50");
        EXPECT_FALSE(frmMain->CheckBox1->Checked());
        EXPECT_FALSE(R().limitOn);
        EXPECT_EQ(R().population, 50);
        EXPECT_EQ(R().populationLimit, 30);
    }
}

TEST_F(LimitTest, TypingWhileCheckedSwitchesTheLimitOff)
{
    CheckWith("30");
    ASSERT_EQ(R().population, 30);
    frmMain->Edit1->SetText("3");
    EXPECT_FALSE(frmMain->CheckBox1->Checked());
    EXPECT_FALSE(R().limitOn);
    EXPECT_EQ(R().population, 50);
    EXPECT_EQ(R().populationLimit, 30);  // kept for the next check
    EXPECT_EQ(People(1, 2), "50");
}

// Population INT_MIN with 7 workers would overflow the unemployed count. The row shows the
// saturated -2147483648 in red bold, the soldiers are dismissed and hiring stays blocked.
TEST_F(LimitTest, ExtremeLimitDoesNotOverflowTheStaffArithmetic)
{
    House(0, 50, 7);
    R().soldiers = 2;
    Evaluate();
    CheckWith("-2147483648");
    EXPECT_EQ(R().population, -2147483648LL);
    EXPECT_EQ(R().soldiers, 0);
    EXPECT_EQ(People(1, 2), "-2147483648");  // saturated, read back by the painter
    ExpectLook(frmMain->grdPeople, 1, 2, clRed, true);
    Release(frmMain->udSoldier, 1);
    EXPECT_EQ(R().soldiers, 0);
}

// StrToFloat accepts only the current decimal separator, plus surrounding spaces and a leading
// sign. Every rejection throws EConvertError with the quoted input in its message.
TEST(StrToFloat, UsersSeparatorOnly)
{
    FormatSettings.DecimalSeparator = ',';
    EXPECT_DOUBLE_EQ(StrToFloat("0,3"), 0.3);
    EXPECT_DOUBLE_EQ(StrToFloat("-12"), -12.0);
    EXPECT_DOUBLE_EQ(StrToFloat(" +1,5 "), 1.5);
    EXPECT_THROW(StrToFloat("0.3"), EConvertError);
    FormatSettings.DecimalSeparator = '.';
    EXPECT_DOUBLE_EQ(StrToFloat("0.3"), 0.3);
    for (const char* bad : {"", "-", "abc", "1,5", "+-1", "1.2.3"}) {
        try {
            StrToFloat(bad);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message.Utf8(), "'" + std::string(bad) + "' ist kein gültiger Gleitkommawert");
        }
    }
}

}  // namespace

PLANNER_TEST_MAIN()
