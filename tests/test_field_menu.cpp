// The field popup menu: which buildings, terraformings, restore and on/off
// entries a field offers, how the menu is laid out and sorted, and how a
// right click selects the field. The plans here are set up in the model
// only (no pictures); the rules read nothing else.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlannerWindowFixture.h"
#include "catalogue/Info.h"
#include "plan/CatalogueIndex.h"
#include "plan/FieldMenuRules.h"
#include "planner/FieldMenu.h"

namespace {

// These values index info.field and are what the tests write into a cell's fieldType; StartPlan
// fills every surface cell with kMeadow and every orbit cell with kSpace.
constexpr int kMeadow = 1;     // "Wiese"
constexpr int kForest = 2;     // "Wald"
constexpr int kIce = 3;        // "Eis"
constexpr int kRock = 9;       // "Gestein"
constexpr int kCrater = 10;    // "Krater"
constexpr int kSpace = 0;      // "Weltraum"
constexpr int kVolcano = 13;   // "Vulkan"
constexpr int kRift = 14;      // "Kernspalte"
// The field type that the rule tests give the selected field; it allows
// every building and every terraforming, so only the other rules decide.
constexpr int kAnything = 12;  // "Lava"

// Each test starts from the same globals: alphabetical sorting off, and every planet type given
// the same limits, which the case tables below count against.
class FieldMenuTest : public PlannerWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the assignments that follow overwrite what it left in
        // info.
        PlannerWindowTest::SetUp();
        // sortAlphabetically is global, so it is reset here and in TearDown; otherwise SortingTest
        // switching it on would change the expected order of the next test's entries.
        sortAlphabetically = false;
        for (InfoPlanet& p : info.planet) {
            // The case tables count against these numbers: "47 at its limit" stands two 47s, which
            // equals maxBuilding47 = 2, so it is not offered, while one 49 already reaches
            // maxBuilding49 = 1.
            p.maxBuilding47 = 2;
            p.maxBuilding49 = 1;
            // A nonzero conditional yield lets case 48 be offered;
            // PlanetLimitsOfZeroNeverOfferWhatTheyLimit sets it to 0 and expects the building
            // withdrawn.
            p.conditionalYield = 5;
            p.maxCraterFields = 1;
            p.maxRiftFields = 1;
            p.maxVolcanoFields = 1;
        }
        // assign replaces the whole vector with kBuildingCount entries, so SortingTest can later
        // reset it to all false and switch on single buildings.
        info.field[kAnything].canBuild.assign(kBuildingCount, true);
        info.field[kAnything].canTerraform.assign(kTerraformingCount, true);
    }
    void TearDown() override
    {
        sortAlphabetically = false;
        PlannerWindowTest::TearDown();
    }

    // A plan of the planet type's shape whose surface is all meadow and
    // whose orbit is all space, current and initial types alike.
    static void StartPlan(int planetType)
    {
        // The planet type is set before Init, and the loops below take each grid's sizes from the
        // grids themselves, so no column or row count is assumed here.
        actPlan.planetType = planetType;
        actPlan.Init();
        // One loop body serves both layers: the flag picks the current and the initial grid
        // together, so surface and orbit are filled the same way.
        for (bool surface : {true, false}) {
            FieldCells& fields = surface ? actPlan.fields.surface : actPlan.fields.orbit;
            FieldCells& initial = surface ? actPlan.initialFields.surface : actPlan.initialFields.orbit;
            for (size_t c = 0; c < fields.size(); ++c)
                for (size_t r = 0; r < fields[c].size(); ++r) {
                    // Each cell is overwritten whole, so nothing from Init or from an earlier case
                    // in the same test can reach a rule.
                    fields[c][r] = Field{-1, false, false, surface ? kMeadow : kSpace, 0, 0};
                    // Initial and current types start equal, so no field offers a restore until a
                    // test changes one of them; RestoreOnlyWhereTheTypeWasChanged relies on this.
                    initial[c][r].fieldType = fields[c][r].fieldType;
                }
        }
    }
    // Rows reads column 0 of the surface, so both helpers need a plan with at least one surface
    // column.
    static int Columns() { return static_cast<int>(actPlan.fields.surface.size()); }
    static int Rows() { return static_cast<int>(actPlan.fields.surface[0].size()); }
    // Buildings standing in surface row 0, from column 0 on.
    static void PlaceInRow0(const std::vector<int>& buildings)
    {
        // Building i goes to column i; the field under test is the bottom-right cell, so these
        // never land on it while the surface has more than one row.
        for (size_t i = 0; i < buildings.size(); ++i) Place(Surface(static_cast<int>(i), 0), buildings[i]);
    }
    static void Select(int column, int row, bool onSurface)
    {
        // Only the selection is written; the menu is not rebuilt, so the rule functions and
        // BuildFieldMenu must be called afterwards.
        actPlan.selection.column = column;
        actPlan.selection.row = row;
        actPlan.selection.onSurface = onSurface;
    }
    // The bottom-right surface field, of the type that allows everything.
    static void SelectTestField()
    {
        // The type is changed after selecting, through GetField, so only the selected cell becomes
        // kAnything and the limits on other fields stay as placed.
        Select(Columns() - 1, Rows() - 1, true);
        actPlan.selection.GetField().fieldType = kAnything;
    }

    // The root item of the popup menu; BuildFieldMenu and PopupOpen fill it.
    static TMenuItem* Menu() { return frmMain->menPopup->Items(); }
    static std::vector<std::string> Captions(const TMenuItem* item)
    {
        std::vector<std::string> captions;
        // Captions are turned into UTF-8 so that German captions such as "Abreißen" compare with
        // the UTF-8 literals in the tests.
        for (int i = 0; i < item->Count(); ++i) captions.push_back(ToUtf8(item->Items(i)->Caption()));
        return captions;
    }
    static std::vector<int> Tags(const TMenuItem* item)
    {
        std::vector<int> tags;
        // The Tag tells entries apart: in these tests 0 is demolish, 1 is the switch, 3 is
        // restore, 100 plus a building number is under "Bauen" and 200 plus a terraforming number
        // is under "Terraforming"; building 3, for example, has tag 103.
        for (int i = 0; i < item->Count(); ++i) tags.push_back(item->Items(i)->Tag);
        return tags;
    }
    // The top-level entry with this caption, or null.
    static TMenuItem* Entry(const char* caption)
    {
        // Linear search of the top level; if two entries share a caption, the first one is
        // returned.
        for (int i = 0; i < Menu()->Count(); ++i)
            if (ToUtf8(Menu()->Items(i)->Caption()) == caption) return Menu()->Items(i);
        return nullptr;
    }
    static std::vector<int> Numbers(const std::vector<int>& tags, int base)
    {
        std::vector<int> numbers;
        // Turns tags back into numbers: tags {103, 104} with base 100 give {3, 4}.
        for (int tag : tags) numbers.push_back(tag - base);
        return numbers;
    }
};

// ------------------------------------------------------------ building rules

struct BuildingCase {
    // The description is both the gtest case name, through NameOf, and what operator<< prints on
    // failure.
    const char* what;
    int planet;
    std::vector<int> standing;  // in operation, elsewhere on the surface
    int building;
    bool offered;
};

// Lets gtest print a failing case by its description instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const BuildingCase& c) { return out << c.what; }

// A case's test name: its description with every run of characters other
// than letters and digits turned into one "_".
template <class Case>
std::string NameOf(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* c = info.param.what; *c; ++c) {
        // The char is cast to unsigned char before isalnum, because a negative value is undefined
        // for isalnum.
        const unsigned char ch = static_cast<unsigned char>(*c);
        // The test for ch < 0x80 keeps non-ASCII bytes out even where the locale counts them as
        // letters, since gtest names accept only letters, digits and "_". Example: "base 0
        // standing: no second base 0" becomes "base_0_standing_no_second_base_0", because ": " is
        // a single run; leading separators are dropped because name is still empty.
        if (std::isalnum(ch) && ch < 0x80)
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    // Trailing underscores were trimmed above, so a description ending in ")" adds no "_" at the
    // end. Two descriptions that reduce to the same name would make gtest refuse the duplicate.
    return name;
}

// Each case runs on a fresh fixture, so limits or names that one case changes never reach another.
class BuildingRuleTest : public FieldMenuTest, public ::testing::WithParamInterface<BuildingCase> {};

TEST_P(BuildingRuleTest, OffersTheBuildingExactlyWhenEveryRuleHolds)
{
    const BuildingCase& c = GetParam();
    // Order matters: the plan is rebuilt, the standing buildings go into row 0, and the selected
    // field is given kAnything last, so only the standing buildings and the planet type decide.
    StartPlan(c.planet);
    PlaceInRow0(c.standing);
    SelectTestField();
    // BuildingOffered is asked directly, without building the menu.
    EXPECT_EQ(BuildingOffered(c.building), c.offered);
}

// One instance per case, named by NameOf.
INSTANTIATE_TEST_SUITE_P(
    Rules, BuildingRuleTest,
    ::testing::Values(
        // Base buildings first; 0 and 1 on the planet types 0, 5, 6, 2 elsewhere.
        BuildingCase{"empty type 0 offers base 0", 0, {}, 0, true},
        BuildingCase{"empty type 0 offers base 1", 0, {}, 1, true},
        BuildingCase{"empty type 0 offers no other building", 0, {}, 3, false},
        BuildingCase{"empty type 0 offers no workbee station", 0, {}, 32, false},
        BuildingCase{"base 2 never on type 0", 0, {}, 2, false},
        BuildingCase{"base 2 never on type 5", 5, {}, 2, false},
        BuildingCase{"base 2 never on type 6", 6, {}, 2, false},
        BuildingCase{"base 0 on type 5", 5, {}, 0, true},
        BuildingCase{"base 1 on type 6", 6, {}, 1, true},
        BuildingCase{"base 0 not on type 1", 1, {}, 0, false},
        BuildingCase{"base 1 not on type 9", 9, {}, 1, false},
        BuildingCase{"empty type 1 offers base 2", 1, {}, 2, true},
        BuildingCase{"empty type 1 offers no other building", 1, {}, 3, false},
        BuildingCase{"base 2 standing opens the others", 1, {2}, 3, true},
        BuildingCase{"base 2 only once", 1, {2}, 2, false},
        BuildingCase{"base 0 standing: no second base 0", 0, {0}, 0, false},
        BuildingCase{"base 0 standing: no base 1", 0, {0}, 1, false},
        BuildingCase{"base 1 standing: no base 0", 0, {1}, 0, false},
        BuildingCase{"base 0 standing opens the others", 0, {0}, 3, true},
        BuildingCase{"base 2 standing (from a file) opens the others on type 0", 0, {2}, 3, true},
        // The workbee station and the orbital tether.
        BuildingCase{"workbee station once a base stands", 0, {0}, 32, true},
        BuildingCase{"workbee station only once", 0, {0, 32}, 32, false},
        BuildingCase{"tether once a base stands", 0, {0}, 33, true},
        BuildingCase{"tether only once", 0, {0, 33}, 33, false},
        // Planet types of 36, 38 and 54.
        BuildingCase{"36 on type 1", 1, {2, 32}, 36, true},
        BuildingCase{"36 not on type 7", 7, {2, 32}, 36, false},
        BuildingCase{"36 not on type 8", 8, {2, 32}, 36, false},
        BuildingCase{"36 not on type 9", 9, {2, 32}, 36, false},
        BuildingCase{"38 on type 8", 8, {2, 32}, 38, true},
        BuildingCase{"38 not on type 7", 7, {2, 32}, 38, false},
        BuildingCase{"38 not on type 9", 9, {2, 32}, 38, false},
        BuildingCase{"54 on type 0", 0, {0, 32}, 54, true},
        BuildingCase{"54 not on type 5", 5, {0, 32}, 54, false},
        BuildingCase{"54 not on type 1", 1, {2, 32}, 54, false},
        // Limited numbers (47 up to 2, 49 up to 1 in this fixture).
        BuildingCase{"47 below its limit", 0, {0, 47}, 47, true},
        BuildingCase{"47 at its limit", 0, {0, 47, 47}, 47, false},
        BuildingCase{"49 below its limit", 0, {0}, 49, true},
        BuildingCase{"49 at its limit", 0, {0, 49}, 49, false},
        BuildingCase{"48 with a conditional yield", 0, {0}, 48, true},
        // Unique buildings.
        BuildingCase{"35 once", 0, {0}, 35, true},
        BuildingCase{"35 only once", 0, {0, 35}, 35, false},
        BuildingCase{"38 only once", 0, {0, 32, 38}, 38, false},
        BuildingCase{"42 only once", 0, {0, 32, 42}, 42, false},
        BuildingCase{"43 only once", 0, {0, 32, 43}, 43, false},
        BuildingCase{"54 only once", 0, {0, 32, 54}, 54, false},
        BuildingCase{"a plain building any number of times", 0, {0, 3, 3}, 3, true}),
    NameOf<BuildingCase>);

// Base 0 alone is not enough for the orbital list; the station must also stand.
TEST_F(FieldMenuTest, BuildingsOfTheWorkbeeStationNeedIt)
{
    StartPlan(0);
    PlaceInRow0({0});
    SelectTestField();
    const std::vector<int> orbital = {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 54};
    for (int n : orbital) EXPECT_FALSE(BuildingOffered(n)) << n;
    // The third argument places the station switched off, and it still opens every building in the
    // list.
    Place(Surface(1, 0), workbeeStationBuilding, false);  // switched off counts
    for (int n : orbital) EXPECT_TRUE(BuildingOffered(n)) << n;
}

TEST_F(FieldMenuTest, LimitsCountSwitchedOffBuildingsAndTheOrbit)
{
    StartPlan(0);
    PlaceInRow0({0});
    SelectTestField();
    // Worked count: one switched-off 47 is 1 of 2, so a 47 is still offered; the 47 in the orbit
    // makes 2, which reaches the limit.
    Place(Surface(1, 0), limitedBuilding47, false);
    EXPECT_TRUE(BuildingOffered(limitedBuilding47));
    Place(Orbit(1, 0), limitedBuilding47, true);
    EXPECT_FALSE(BuildingOffered(limitedBuilding47));
}

TEST_F(FieldMenuTest, PlanetLimitsOfZeroNeverOfferWhatTheyLimit)
{
    StartPlan(0);
    PlaceInRow0({0});
    SelectTestField();
    info.planet[0].maxBuilding47 = 0;
    // -1 shows that a limit below zero also withdraws the building, not only zero.
    info.planet[0].maxBuilding49 = -1;
    info.planet[0].conditionalYield = 0;
    EXPECT_FALSE(BuildingOffered(limitedBuilding47));
    EXPECT_FALSE(BuildingOffered(limitedBuilding49));
    EXPECT_FALSE(BuildingOffered(conditionalYieldBuilding));
}

TEST_F(FieldMenuTest, TheFieldTypeMustAllowTheBuilding)
{
    StartPlan(0);
    PlaceInRow0({0});
    SelectTestField();
    // Only the building that was switched off disappears; building 4 on the same field type is
    // unaffected.
    info.field[kAnything].canBuild[3] = false;
    EXPECT_FALSE(BuildingOffered(3));
    EXPECT_TRUE(BuildingOffered(4));
}

TEST_F(FieldMenuTest, CountsIncludeTheSelectedFieldItself)
{
    StartPlan(0);
    SelectTestField();
    // Base 0 on the selected field itself counts as standing: it opens the other buildings, and a
    // second base 0 is not offered there.
    Place(actPlan.selection.GetField(), baseBuilding0);
    // The only base building stands here: others are offered in its place.
    EXPECT_TRUE(BuildingOffered(3));
    EXPECT_FALSE(BuildingOffered(baseBuilding0));
    // The selected field now holds the reputation drain building and base 0 stands elsewhere;
    // because the field's own building counts, the drain building is not offered again there.
    Place(actPlan.selection.GetField(), reputationDrainBuilding);
    Place(Surface(0, 0), baseBuilding0);
    EXPECT_FALSE(BuildingOffered(reputationDrainBuilding));
}

// -------------------------------------------------------- terraforming rules

struct TerraformingCase {
    const char* what;
    int planet;
    // These types go into row 0 and the buildings into row 1, so they never share a cell, and
    // neither row is the bottom-right field under test.
    std::vector<int> surfaceTypes;  // given to surface row 0 from column 0 on
    std::vector<int> standing;      // in surface row 1
    int terraforming;
    bool offered;
};

std::ostream& operator<<(std::ostream& out, const TerraformingCase& c) { return out << c.what; }

class TerraformingRuleTest : public FieldMenuTest, public ::testing::WithParamInterface<TerraformingCase> {};

TEST_P(TerraformingRuleTest, OffersTheTerraformingExactlyWhenEveryRuleHolds)
{
    const TerraformingCase& c = GetParam();
    StartPlan(c.planet);
    // Only current types are changed; the initial grid stays meadow.
    for (size_t i = 0; i < c.surfaceTypes.size(); ++i) Surface(static_cast<int>(i), 0).fieldType = c.surfaceTypes[i];
    for (size_t i = 0; i < c.standing.size(); ++i) Place(Surface(static_cast<int>(i), 1), c.standing[i]);
    SelectTestField();
    EXPECT_EQ(TerraformingOffered(c.terraforming), c.offered);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TerraformingRuleTest,
    ::testing::Values(
        // Limits are 1 crater, 1 rift and 1 volcano in this fixture.
        TerraformingCase{"crater while there is room", 0, {}, {}, 13, true},
        TerraformingCase{"crater at the limit", 0, {kCrater}, {}, 13, false},
        TerraformingCase{"rift while there is room", 0, {}, {}, 10, true},
        TerraformingCase{"rift at the limit", 0, {kRift}, {}, 10, false},
        TerraformingCase{"volcano while there is room", 0, {}, {}, 16, true},
        TerraformingCase{"volcano at the limit", 0, {kVolcano}, {}, 16, false},
        TerraformingCase{"other terraformings ignore the limits", 0, {kCrater, kRift, kVolcano}, {}, 6, true},
        TerraformingCase{"Dyson sphere without tether", 0, {}, {}, 0, false},
        TerraformingCase{"Dyson sphere with tether", 0, {}, {33}, 0, true},
        TerraformingCase{"3 not on the ice asteroid", 8, {}, {}, 3, false},
        TerraformingCase{"3 on type 0", 0, {}, {}, 3, true},
        TerraformingCase{"3 on type 7", 7, {}, {}, 3, true}),
    NameOf<TerraformingCase>);

TEST_F(FieldMenuTest, OrbitFieldsDoNotCountTowardsTheSurfaceLimits)
{
    StartPlan(0);
    // Two orbit craters already exceed the limit of 1, yet crater stays offered; a limit of 0 then
    // removes it, so a limit of 0 forbids even with no crater on the surface.
    Orbit(0, 0).fieldType = kCrater;
    Orbit(1, 0).fieldType = kCrater;
    SelectTestField();
    EXPECT_TRUE(TerraformingOffered(13));
    info.planet[0].maxCraterFields = 0;
    EXPECT_FALSE(TerraformingOffered(13));
}

TEST_F(FieldMenuTest, BuiltFieldsOfferNoTerraforming)
{
    StartPlan(0);
    SelectTestField();
    Place(actPlan.selection.GetField(), baseBuilding0);
    // No terraforming and no restore are offered while a building stands on the field, whatever
    // its type.
    for (int t = 0; t < kTerraformingCount; ++t) EXPECT_FALSE(TerraformingOffered(t)) << t;
    EXPECT_FALSE(RestoreOffered());
}

// ----------------------------------------------------------------- restore

struct RestoreCase {
    int initial;
    // A pointer to a member of InfoPlanet, so one loop can set the crater, rift or volcano limit
    // through info.planet[2].*c.limit.
    int InfoPlanet::*limit;
};

TEST_F(FieldMenuTest, RestoreRespectsTheSurfaceLimitOfTheInitialType)
{
    for (const RestoreCase& c : {RestoreCase{kCrater, &InfoPlanet::maxCraterFields},
                                 RestoreCase{kRift, &InfoPlanet::maxRiftFields},
                                 RestoreCase{kVolcano, &InfoPlanet::maxVolcanoFields}}) {
        // A new plan on each pass, so the types changed on the last pass do not carry over.
        StartPlan(2);
        info.planet[2].*c.limit = 2;
        Select(4, 2, true);
        // Worked count with a limit of 2: the field started as c.initial and is rock now; one
        // other c.initial field means a count of 1 < 2, so restore is offered; a second makes 2,
        // which reaches the limit; changing one back to meadow gives 1 again.
        actPlan.initialFields.surface[4][2].fieldType = c.initial;
        Surface(4, 2).fieldType = kRock;  // terraformed away
        Surface(0, 0).fieldType = c.initial;
        EXPECT_TRUE(RestoreOffered()) << c.initial;
        Surface(1, 0).fieldType = c.initial;  // the limit is reached
        EXPECT_FALSE(RestoreOffered()) << c.initial;
        Surface(1, 0).fieldType = kMeadow;  // one changed to another type
        EXPECT_TRUE(RestoreOffered()) << c.initial;
    }
}

TEST_F(FieldMenuTest, RestoreInTheOrbitKnowsNoLimit)
{
    StartPlan(0);
    // The crater limit is 0, yet an orbit field whose initial type was crater may be restored.
    info.planet[0].maxCraterFields = 0;
    Select(2, 1, false);
    actPlan.initialFields.orbit[2][1].fieldType = kCrater;
    EXPECT_TRUE(RestoreOffered());
}

TEST_F(FieldMenuTest, RestoreOnlyWhereTheTypeWasChanged)
{
    StartPlan(0);
    Select(2, 2, true);
    EXPECT_FALSE(RestoreOffered());
    Surface(2, 2).fieldType = kForest;
    EXPECT_TRUE(RestoreOffered());
    // StartPlan copied meadow into the initial grid, so meadow is what restore goes back to.
    EXPECT_EQ(InitialFieldType(), kMeadow);
}

// ------------------------------------------------------------ switch entry

TEST_F(FieldMenuTest, SwitchEntryFollowsTheBuildingAndItsState)
{
    struct Case {
        int building;
        bool active;
        SwitchEntry entry;
    };
    // Placing one after another on the same field replaces the building each time, so each
    // expectation sees only its own building and state.
    const Case cases[] = {
        {environmentalistBuilding, false, SwitchEntry::none},
        {passiveBuilding, false, SwitchEntry::none},
        {passiveBspBuilding50, false, SwitchEntry::none},
        {passiveBspBuilding51, false, SwitchEntry::none},
        {holodeckBuilding4, true, SwitchEntry::switchOff},
        {holodeckBuilding4, false, SwitchEntry::switchOn},
        {radius2MarkerBuilding, true, SwitchEntry::switchOff},
    };
    StartPlan(0);
    Select(3, 3, true);
    // Before anything is placed, the field is empty.
    EXPECT_EQ(SwitchEntryOf(), SwitchEntry::none);  // empty field
    for (const Case& c : cases) {
        Place(Surface(3, 3), c.building, c.active);
        EXPECT_EQ(SwitchEntryOf(), c.entry) << c.building;
    }
}

// ------------------------------------------------------------ the menu

TEST_F(FieldMenuTest, NewStandardPlanetOffersOnlyTheBaseBuildingsOnAMeadow)
{
    StartPlan(0);
    Select(2, 2, true);
    BuildFieldMenu();
    // A fresh type-0 meadow offers two buildings (tags 100 and 101) and terraforming 6.
    EXPECT_EQ(Captions(Menu()), (std::vector<std::string>{"Bauen", "Terraforming"}));
    EXPECT_EQ(Tags(Entry("Bauen")), (std::vector<int>{100, 101}));
    EXPECT_EQ(Captions(Entry("Bauen")), (std::vector<std::string>{ToUtf8(info.building[0].name),
                                                                  ToUtf8(info.building[1].name)}));
    EXPECT_EQ(Tags(Entry("Terraforming")), (std::vector<int>{206}));
    EXPECT_EQ(ToUtf8(Entry("Terraforming")->Items(0)->Caption()), ToUtf8(info.terraforming[6].name));

    // With base building 0 elsewhere, a meadow offers everything else that
    // meadows allow: none of the remaining rules excludes any of them here.
    Place(Surface(0, 0), baseBuilding0);
    BuildFieldMenu();
    std::vector<int> expected;
    // The expected list comes from the catalogue: every building that meadows allow, except the
    // two base buildings.
    for (int n = 0; n < kBuildingCount; ++n)
        if (info.field[kMeadow].canBuild[n] && n != baseBuilding0 && n != baseBuilding1) expected.push_back(n);
    // This keeps the comparison from passing on two empty lists.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Numbers(Tags(Entry("Bauen")), 100), expected);
}

TEST_F(FieldMenuTest, MeadowOnTypeOneShowsAnInertEmptyBauenUntilBaseTwoStands)
{
    StartPlan(1);
    Select(2, 2, true);
    BuildFieldMenu();
    ASSERT_NE(Entry("Bauen"), nullptr);
    // "Bauen" is shown with no entries on a type-1 meadow, and the next steps show that clicking
    // it changes nothing.
    EXPECT_EQ(Entry("Bauen")->Count(), 0);
    // Choosing it does nothing.
    Entry("Bauen")->Click();
    EXPECT_FALSE(unsavedChanges);
    EXPECT_FALSE(Surface(2, 2).built);

    // Base 2 is placed on a field first made ice; once it stands, the meadow's "Bauen" gets
    // entries.
    Surface(0, 0).fieldType = kIce;
    Place(Surface(0, 0), baseBuilding2);
    BuildFieldMenu();
    EXPECT_GT(Entry("Bauen")->Count(), 0);
}

TEST_F(FieldMenuTest, EmptySpaceNeedsWorkbeeStationAndTether)
{
    StartPlan(0);
    PlaceInRow0({0});
    Select(3, 1, false);
    BuildFieldMenu();
    // An orbit field with only base 0 on the surface: "Bauen" is there but empty, and no
    // "Terraforming" appears.
    EXPECT_EQ(Captions(Menu()), (std::vector<std::string>{"Bauen"}));
    EXPECT_EQ(Entry("Bauen")->Count(), 0);

    Place(Surface(1, 0), workbeeStationBuilding);
    BuildFieldMenu();
    EXPECT_GT(Entry("Bauen")->Count(), 0);
    EXPECT_EQ(Entry("Terraforming"), nullptr);

    Place(Surface(2, 0), orbitalTetherBuilding);
    BuildFieldMenu();
    ASSERT_NE(Entry("Terraforming"), nullptr);
    // With station and tether standing, terraforming 0 is the only one offered in space.
    EXPECT_EQ(Tags(Entry("Terraforming")), (std::vector<int>{200}));
}

TEST_F(FieldMenuTest, BuiltFieldsShowDemolishTheSwitchAndBauen)
{
    StartPlan(0);
    Select(4, 1, true);
    // A switched-off environmentalist building gets no switch entry, so only demolish and "Bauen"
    // are shown.
    Place(Surface(4, 1), environmentalistBuilding, false);
    BuildFieldMenu();
    EXPECT_EQ(Captions(Menu()), (std::vector<std::string>{"Abreißen", "Bauen"}));
    EXPECT_EQ(Menu()->Items(0)->Tag, 0);

    Place(Surface(4, 1), holodeckBuilding4, true);
    BuildFieldMenu();
    // The switch entry keeps tag 1 in either state; only its caption follows the active flag.
    EXPECT_EQ(Captions(Menu()), (std::vector<std::string>{"Abreißen", "Betrieb einstellen", "Bauen"}));
    EXPECT_EQ(Menu()->Items(0)->Tag, 0);
    EXPECT_EQ(Menu()->Items(1)->Tag, 1);

    // The flag is flipped on the field directly, without Place, and the menu is rebuilt.
    Surface(4, 1).active = false;
    BuildFieldMenu();
    EXPECT_EQ(Captions(Menu()), (std::vector<std::string>{"Abreißen", "In Betrieb nehmen", "Bauen"}));
    EXPECT_EQ(Menu()->Items(1)->Tag, 1);
}

TEST_F(FieldMenuTest, RestoreEntryComesFirstUnderTerraforming)
{
    StartPlan(0);
    Select(2, 3, true);
    Surface(2, 3).fieldType = kForest;
    BuildFieldMenu();
    const TMenuItem* terraforming = Entry("Terraforming");
    ASSERT_NE(terraforming, nullptr);
    ASSERT_GE(terraforming->Count(), 2);
    // The restore entry names the initial type in parentheses and carries tag 3; the field's
    // current forest type allows terraforming 5 only, so one more entry follows it.
    EXPECT_EQ(ToUtf8(terraforming->Items(0)->Caption()), "Anfangszustand (Wiese)");
    EXPECT_EQ(terraforming->Items(0)->Tag, 3);
    EXPECT_EQ(terraforming->Items(1)->Tag, 205);  // "Wald" allows terraforming 5 only
    EXPECT_EQ(terraforming->Count(), 2);
}

TEST_F(FieldMenuTest, EveryEntryThatActsRunsPopupClick)
{
    StartPlan(0);
    Select(4, 1, true);
    Place(Surface(4, 1), holodeckBuilding4);
    Place(Surface(0, 0), baseBuilding0);
    BuildFieldMenu();
    EXPECT_TRUE(static_cast<bool>(Entry("Abreißen")->OnClick));
    EXPECT_TRUE(static_cast<bool>(Entry("Betrieb einstellen")->OnClick));
    // "Bauen" is only a submenu, so it has no handler of its own; its children do.
    EXPECT_FALSE(static_cast<bool>(Entry("Bauen")->OnClick));
    for (int i = 0; i < Entry("Bauen")->Count(); ++i) EXPECT_TRUE(static_cast<bool>(Entry("Bauen")->Items(i)->OnClick));
}

TEST_F(FieldMenuTest, RebuildingReplacesTheEntries)
{
    StartPlan(0);
    Select(2, 2, true);
    BuildFieldMenu();
    BuildFieldMenu();
    // A second build gives the same two entries, so entries are replaced and not appended.
    EXPECT_EQ(Menu()->Count(), 2);
    EXPECT_EQ(Entry("Bauen")->Count(), 2);
}

// ----------------------------------------------------------------- sorting

class SortingTest : public FieldMenuTest {
protected:
    void SetUp() override
    {
        FieldMenuTest::SetUp();
        StartPlan(0);
        PlaceInRow0({0});
        // Seven buildings that a test field allows, named for the sort.
        const std::vector<std::pair<int, const char*>> names = {
            {3, "bau"}, {4, "Zelt"}, {6, "Ähre"}, {7, "Bau"}, {11, "äffchen"}, {16, "Abc"}, {17, "Ab"}};
        // Every building is switched off for the field under test, and then only the seven named
        // ones are switched on, so the menu holds exactly them.
        info.field[kAnything].canBuild.assign(kBuildingCount, false);
        for (const auto& [n, name] : names) {
            // Names are stored through Ansi and read back through ToUtf8 in Captions, so the
            // literals compare both ways.
            info.building[n].name = Ansi(name);
            info.field[kAnything].canBuild[n] = true;
        }
        SelectTestField();
    }
};

TEST_F(SortingTest, WithoutSortingTheOrderIsThatOfTheBuildingNumbers)
{
    BuildFieldMenu();
    // Without sorting, entries come in ascending building number.
    EXPECT_EQ(Tags(Entry("Bauen")), (std::vector<int>{103, 104, 106, 107, 111, 116, 117}));
    EXPECT_EQ(Captions(Entry("Bauen")),
              (std::vector<std::string>{"bau", "Zelt", "Ähre", "Bau", "äffchen", "Abc", "Ab"}));
}

TEST_F(SortingTest, SortsByTheBytesOfTheCaptions)
{
    sortAlphabetically = true;
    BuildFieldMenu();
    // The byte order: capitals (0x41 to 0x5A) before lower case (0x61 to 0x7A), letters with
    // umlauts, whose bytes are above 0x7F, after both, and "Ab" before "Abc" because it is a
    // prefix.
    EXPECT_EQ(Captions(Entry("Bauen")),
              (std::vector<std::string>{"Ab", "Abc", "Bau", "Zelt", "bau", "Ähre", "äffchen"}));
    // The Tags travel with their captions.
    EXPECT_EQ(Tags(Entry("Bauen")), (std::vector<int>{117, 116, 107, 104, 103, 106, 111}));
}

TEST_F(SortingTest, EqualCaptionsKeepTheirOrder)
{
    info.building[4].name = Ansi("Bau");
    sortAlphabetically = true;
    BuildFieldMenu();
    // Buildings 4 and 7 now both read "Bau" and keep their number order, 4 before 7, so the sort
    // is stable.
    EXPECT_EQ(Numbers(Tags(Entry("Bauen")), 100), (std::vector<int>{17, 16, 4, 7, 3, 6, 11}));
}

// ------------------------------------------------------------- right click

TEST_F(FieldMenuTest, RightClickDecodesThePictureTag)
{
    // This is set before StartPlan so the orbit grid is built with three rows.
    info.planet[0].orbitRows = 3;  // so that orbit row 2 exists
    StartPlan(0);
    struct Case {
        int tag;
        int column;
        int row;
        bool onSurface;
    };
    // The tag is 10000 for the surface plus 100 times the column plus the row: 10302 gives column
    // 3, row 2 on the surface; 302 gives the same cell in the orbit; 901 gives column 9, row 1 in
    // the orbit.
    for (const Case& c : {Case{10302, 3, 2, true}, Case{302, 3, 2, false}, Case{10000, 0, 0, true},
                          Case{901, 9, 1, false}}) {
        // The picture has no owner and is freed by the unique_ptr when each pass ends.
        auto picture = std::make_unique<TImage>(nullptr);
        picture->Tag = c.tag;
        // The menu is cleared first, so finding "Bauen" afterwards proves that PopupOpen built the
        // menu again.
        Menu()->Clear();
        frmMain->PopupOpen(picture.get(), mbRight, 0, 5, 5);
        EXPECT_EQ(actPlan.selection.column, c.column) << c.tag;
        EXPECT_EQ(actPlan.selection.row, c.row) << c.tag;
        EXPECT_EQ(actPlan.selection.onSurface, c.onSurface) << c.tag;
        EXPECT_NE(Entry("Bauen"), nullptr) << c.tag;  // the menu was built
    }
}

TEST_F(FieldMenuTest, LeftAndMiddleClicksChangeNothing)
{
    StartPlan(0);
    Select(1, 1, true);
    BuildFieldMenu();
    // The first entry's address is kept, so a rebuild would show up as a different pointer.
    const TMenuItem* first = Menu()->Items(0);
    auto picture = std::make_unique<TImage>(nullptr);
    picture->Tag = 302;
    for (TMouseButton button : {mbLeft, mbMiddle}) {
        // Tag 302 would select orbit column 3, row 2; the selection staying at surface (1, 1)
        // shows that these buttons are ignored.
        frmMain->PopupOpen(picture.get(), button, 0, 5, 5);
        EXPECT_EQ(actPlan.selection.column, 1);
        EXPECT_EQ(actPlan.selection.row, 1);
        EXPECT_TRUE(actPlan.selection.onSurface);
        EXPECT_EQ(Menu()->Items(0), first);
    }
}

}  // namespace

PLANNER_TEST_MAIN()
