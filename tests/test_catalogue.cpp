// The game catalogue: the built-in field types and terraformings, and the
// readers of "planets.tsr", "buildings.tsr" and "ressources.tsr".
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ErrorCases.h"
#include "HeldLocks.h"
#include "TempDir.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Info.h"
#include "platform/SysUtils.h"

namespace {

using Lines = std::vector<std::string>;

// Builds the message expected from the list-index error a reader raises when it asks for a line
// the file does not have. `index` is the 0-based line asked for, so an empty file gives "(0)". The
// literal holds "ü" as UTF-8, hence FromUtf8.
UnicodeString IndexError(int index)
{
    return UnicodeString::FromUtf8("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
}

// Builds the message expected from a failed integer conversion, with the offending line quoted
// exactly as it stands, blanks included: the line "5 " gives "'5 ' ist kein …". The literal spells
// ü as the Windows-1252 byte \xFC, so it goes through FromAnsi, not FromUtf8.
UnicodeString ConvertError(const std::string& text)
{
    return UnicodeString::FromAnsi("'" + text + "' ist kein g\xFCltiger Integerwert");
}

// The message of a file that cannot be opened starts with this.
std::string OpenErrorHead(const std::string& file) { return "Datei " + file + " kann nicht geöffnet werden. "; }

// Parses "36-45, 54" into the set of numbers it names ("" names none).
std::set<int> NumberSet(const std::string& text)
{
    std::set<int> numbers;
    std::stringstream in(text);
    std::string item;
    // Each comma-separated item is a single number or an inclusive range. std::stoi skips leading
    // blanks, so " 54" after a comma parses. For "36-45, 54" the items are "36-45" and " 54",
    // which give 36..45 plus 54: 11 numbers, matching buildCount of row 0. An empty text yields no
    // item at all, so it gives the empty set.
    while (std::getline(in, item, ',')) {
        const size_t dash = item.find('-');
        const int from = std::stoi(item.substr(0, dash));
        const int to = dash == std::string::npos ? from : std::stoi(item.substr(dash + 1));
        for (int i = from; i <= to; ++i) numbers.insert(i);
    }
    return numbers;
}

// The indices whose flag is set, so a flag vector can be compared with a NumberSet result without
// caring about order.
std::set<int> TrueFlags(const std::vector<bool>& flags)
{
    std::set<int> set;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) set.insert(static_cast<int>(i));
    return set;
}

// Every test starts from an empty catalogue with the program in a fresh
// folder.
class CatalogueTest : public ::testing::Test {
protected:
    // `info` is global and every reader writes into it, so it is reset to its defaults before each
    // test; no test then sees what an earlier one loaded.
    void SetUp() override
    {
        info = Info{};
        // The readers look for their files beside the program, so pointing the program's own path
        // into the fresh folder makes them read the files the test writes there.
        SetExeName(dir.File("planner"));
    }
    // Full path of the planet file beside the program; messages about it name this path.
    std::string PlanetPath() const { return dir / "planets.tsr"; }
    std::string BuildingPath() const { return dir / "buildings.tsr"; }
    std::string RessourcePath() const { return dir / "ressources.tsr"; }

    // Constructed before SetUp runs, so each test gets its own new folder, and it is removed with
    // its files after the test.
    TempDir dir;
};

// =================================================== built-in field types

class FieldTable : public CatalogueTest {
protected:
    // The built-in field table is built fresh before each of these tests.
    void SetUp() override
    {
        CatalogueTest::SetUp();
        InitFields();
    }
};

// The expected contents of one built-in field type, as one row of the table below.
struct FieldRow {
    int type;
    const char* name;   // Windows-1252 bytes
    const char* image;  // as stored, "\" separated
    // Building and terraforming numbers, as ranges in the form NumberSet reads; "" means none.
    const char* canBuild;
    const char* canTerraform;
    // Given separately as a cross-check on the range strings, so a mistyped range shows up as a
    // count mismatch.
    int buildCount;
    int terraformCount;
};

// One row per field type, 0 to 14. Types 11 and 12 allow no building, and types 13 and 14 allow no
// terraforming.
const FieldRow kFieldRows[] = {
    {0, "Weltraum", "m\\1", "36-45, 54", "0", 11, 1},
    {1, "Wiese", "m\\2", "0, 1, 3, 4, 6, 10, 11, 16-19, 21-34, 52, 53", "6", 27, 1},
    {2, "Wald", "m\\3", "9", "5", 1, 1},
    {3, "Eis", "m\\4", "2, 5, 7, 10, 16, 17, 19-24, 27-35, 52", "3, 9, 10", 22, 3},
    {4, "W\xFCste", "m\\5", "2, 5, 7, 10, 12, 16, 17, 19, 21-24, 27-35, 52", "4, 12", 22, 2},
    {5, "Gebirge", "m\\6", "46, 47, 49, 50, 51", "8", 5, 1},
    {6, "Wasser", "m\\7", "5, 7, 8, 13, 20", "2", 5, 1},
    {7, "W\xFCstengebirge", "m\\8", "46, 47, 48, 50, 51", "11", 5, 1},
    {8, "Dyson Sphere", "m\\9", "7, 10, 16, 17, 19, 21-24, 27, 28, 29, 34", "1", 13, 1},
    {9, "Gestein", "m\\10", "2, 5, 7, 10, 16, 17, 19, 21-24, 27-35, 46, 47, 48, 50, 51, 52", "13, 16", 26, 2},
    {10, "Krater", "m\\11", "14", "14", 1, 1},
    {11, "Eisformation", "m\\13", "", "7", 0, 1},
    {12, "Lava", "m\\14", "", "15", 0, 1},
    {13, "Vulkan", "m\\19", "15", "", 1, 0},
    {14, "Kernspalte", "m\\12", "15", "", 1, 0},
};

// Runs the test below once for each row of kFieldRows.
class FieldRows : public FieldTable, public ::testing::WithParamInterface<FieldRow> {};

TEST_P(FieldRows, NameFolderAndPermissions)
{
    const FieldRow& row = GetParam();
    const InfoField& f = info.field[row.type];
    EXPECT_EQ(f.name, row.name);
    EXPECT_EQ(f.image, row.image);
    // Every field type carries one flag per building (55) and one per terraforming (17). The sizes
    // are asserted first, so the set comparisons do not run on a vector of the wrong length.
    ASSERT_EQ(f.canBuild.size(), 55u);
    ASSERT_EQ(f.canTerraform.size(), 17u);
    EXPECT_EQ(TrueFlags(f.canBuild), NumberSet(row.canBuild));
    EXPECT_EQ(TrueFlags(f.canTerraform), NumberSet(row.canTerraform));
    // The counts agree with the range strings only if those expand to the number of entries the
    // row claims.
    EXPECT_EQ(static_cast<int>(TrueFlags(f.canBuild).size()), row.buildCount);
    EXPECT_EQ(static_cast<int>(TrueFlags(f.canTerraform).size()), row.terraformCount);
}

// Names the cases "Type0" to "Type14" after the field type, not after the position of the row.
INSTANTIATE_TEST_SUITE_P(Types, FieldRows, ::testing::ValuesIn(kFieldRows),
                         [](const ::testing::TestParamInfo<FieldRow>& i) {
                             return "Type" + std::to_string(i.param.type);
                         });

// Names are stored as Windows-1252 bytes. The test expects Ansi to turn the UTF-8 literal "Wüste"
// into the same bytes as "W\xFCste".
TEST_F(FieldTable, NamesAreTheGermanNamesInWindows1252)
{
    EXPECT_EQ(info.field[4].name, Ansi("Wüste"));
    EXPECT_EQ(info.field[4].name, "W\xFCste");
    EXPECT_EQ(info.field[7].name, Ansi("Wüstengebirge"));
    EXPECT_EQ(info.field[0].image, "m\\1");
    EXPECT_EQ(info.field[0].image, std::string({'m', 92, '1'})) << "m, one backslash, 1";
}

// 140 is the sum of the buildCount column of kFieldRows (11+27+1+22+22+5+5+5+13+26+1+0+0+1+1). 17
// is the sum of the terraformCount column: one type per terraforming, as the next tests check.
TEST_F(FieldTable, FlagTotals)
{
    int build = 0;
    int terraform = 0;
    for (const InfoField& f : info.field) {
        build += static_cast<int>(TrueFlags(f.canBuild).size());
        terraform += static_cast<int>(TrueFlags(f.canTerraform).size());
    }
    EXPECT_EQ(build, 140);
    EXPECT_EQ(terraform, 17);
}

TEST_F(FieldTable, BuildingsOnOneKindOfFieldOnly)
{
    // For one building, the set of field types whose canBuild flag is set.
    const auto typesAllowing = [](int building) {
        std::set<int> types;
        for (int t = 0; t < kFieldCount; ++t)
            if (info.field[t].canBuild[building]) types.insert(t);
        return types;
    };
    // Building 15 may stand only on types 13 and 14, building 14 only on type 10, and building 9
    // only on type 2. Buildings 36 to 45 and 54 go only on type 0.
    EXPECT_EQ(typesAllowing(15), (std::set<int>{13, 14}));
    EXPECT_EQ(typesAllowing(14), (std::set<int>{10}));
    EXPECT_EQ(typesAllowing(9), (std::set<int>{2}));
    for (int b = 36; b <= 45; ++b) EXPECT_EQ(typesAllowing(b), (std::set<int>{0})) << b;
    EXPECT_EQ(typesAllowing(54), (std::set<int>{0}));
}

// Each of the 17 terraformings must be allowed on exactly one field type, counted over all 15
// types.
TEST_F(FieldTable, EveryTerraformingOnExactlyOneType)
{
    for (int t = 0; t < kTerraformingCount; ++t) {
        int types = 0;
        for (const InfoField& f : info.field) types += f.canTerraform[t] ? 1 : 0;
        EXPECT_EQ(types, 1) << "terraforming " << t;
    }
}

// A second InitFields call must rebuild the whole table and not merge with what is there. The flag
// set by hand and the changed name both come back to their built-in values.
TEST_F(FieldTable, CallingAgainGivesTheSameTable)
{
    info.field[11].canBuild[3] = true;
    info.field[2].name = "x";
    InitFields();
    EXPECT_FALSE(info.field[11].canBuild[3]);
    EXPECT_EQ(info.field[2].name, "Wald");
    EXPECT_EQ(info.field[2].canBuild.size(), 55u);
}

// ================================================= built-in terraformings

struct TerraformingRow {
    // Index of the terraforming, 0 to 16.
    int t;
    const char* name;  // Windows-1252 bytes
    int from;          // the one field type that allows it
    // Index of the field type the terraforming turns the field into.
    int result;
    // Resource index to cost; a resource not listed must cost 0.
    std::map<int, int> cost;
};

// One row per terraforming, 0 to 16. Rows 3, 4 and 5 share a result and differ only in the field
// type they start from.
const TerraformingRow kTerraformingRows[] = {
    {0, "Dyson-Sph\xE4re erschaffen (Dyson-Sph\xE4ren-Konstr.)", 0, 8, {{0, 50}, {2, 50}, {4, 100}, {5, 100}}},
    {1, "Weltall erschaffen", 8, 0, {{0, 10}}},
    {2, "Wiese erschaffen", 6, 1, {{0, 50}, {1, 100}, {3, 200}}},
    {3, "Wiese erschaffen (Terraforming)", 3, 1, {{0, 50}, {1, 200}}},
    {4, "Wiese erschaffen (Terraforming)", 4, 1, {{0, 50}, {1, 200}}},
    {5, "Wiese erschaffen (Terraforming)", 2, 1, {{0, 5}}},
    {6, "Wald erschaffen", 1, 2, {{0, 10}, {1, 30}}},
    {7, "Eis erschaffen (Globale Spregungen)", 11, 3, {{7, 10}}},
    {8, "Eis erschaffen (Globale Spregungen)", 5, 3, {{7, 10}}},
    {9, "Gebirge erschaffen (Tektonik)", 3, 5, {{0, 100}, {6, 50}, {7, 20}}},
    {10, "Kernspalte erschaffen (Level 7)", 3, 14, {{0, 50}}},
    {11, "W\xFCste erschaffen (Globale Spregungen)", 7, 4, {{7, 10}}},
    {12, "W\xFCstengebirge erschaffen (Tektonik)", 4, 7, {{0, 100}, {6, 50}, {7, 20}}},
    {13, "Krater erschaffen (Globale Spregungen)", 9, 10, {{7, 10}}},
    {14, "Gestein erschaffen (Kaskaden-Schmelze)", 10, 9, {{0, 200}}},
    {15, "Gestein erschaffen (Terraforming)", 12, 9, {{0, 50}, {5, 2000}}},
    {16, "Vulkan erschaffen (Tektonik)", 9, 13, {{0, 100}, {6, 50}, {7, 20}}},
};

// InitFields runs before InitTerraformings, because the checks read each field's canTerraform
// flags together with the terraforming table.
class TerraformingTable : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        InitFields();
        InitTerraformings();
    }
};

class TerraformingRows : public TerraformingTable,
                         public ::testing::WithParamInterface<TerraformingRow> {};

// Checks name, result and all 16 costs for one terraforming, and that its `from` type is the only
// field type allowing it.
TEST_P(TerraformingRows, NameResultCostAndFieldType)
{
    const TerraformingRow& row = GetParam();
    const InfoTerraforming& tf = info.terraforming[row.t];
    EXPECT_EQ(tf.name, row.name);
    EXPECT_EQ(tf.result, row.result);
    // Compares every resource, not just the listed ones, so a stray nonzero cost on an unlisted
    // resource fails.
    for (int r = 0; r < kRessourceCount; ++r) {
        const auto listed = row.cost.find(r);
        EXPECT_EQ(tf.cost[r], listed == row.cost.end() ? 0 : listed->second) << "resource " << r;
    }
    // Every field type is compared, so a flag set on a second type fails here as well.
    for (int type = 0; type < kFieldCount; ++type)
        EXPECT_EQ(info.field[type].canTerraform[row.t], type == row.from) << "field type " << type;
}

// Names the cases "T0" to "T16".
INSTANTIATE_TEST_SUITE_P(Terraformings, TerraformingRows, ::testing::ValuesIn(kTerraformingRows),
                         [](const ::testing::TestParamInfo<TerraformingRow>& i) {
                             return "T" + std::to_string(i.param.t);
                         });

// The conversions that the permissions and the results give together, by
// field-type name.
TEST_F(TerraformingTable, Conversions)
{
    // One entry per terraforming, as "source name>result name". Row 2 (type 6 to type 1), for
    // example, gives "Wasser>Wiese". A multiset keeps count, so a conversion listed twice would
    // have to occur twice.
    const std::multiset<std::string> expected = {
        "Weltraum>Dyson Sphere", "Dyson Sphere>Weltraum",
        "Wasser>Wiese", "Eis>Wiese", "W\xFCste>Wiese", "Wald>Wiese",
        "Wiese>Wald",
        "Eisformation>Eis", "Gebirge>Eis",
        "Eis>Gebirge", "Eis>Kernspalte",
        "W\xFCstengebirge>W\xFCste", "W\xFCste>W\xFCstengebirge",
        "Gestein>Krater", "Gestein>Vulkan",
        "Krater>Gestein", "Lava>Gestein"};
    // Built from the flags and the result table together, so it tests how the two tables fit, not
    // either one alone.
    std::multiset<std::string> actual;
    for (int t = 0; t < kTerraformingCount; ++t)
        for (const InfoField& f : info.field)
            if (f.canTerraform[t]) actual.insert(f.name + ">" + info.field[info.terraforming[t].result].name);
    EXPECT_EQ(actual, expected);
}

// Terraformings 3 and 4 share the caption "Wiese erschaffen (Terraforming)", but they start from
// types 3 and 4. No single field type may offer two entries whose captions cannot be told apart.
TEST_F(TerraformingTable, NoFieldTypeAllowsTwoOfTheSameCaption)
{
    for (int type = 0; type < kFieldCount; ++type) {
        std::set<AnsiString> captions;
        int allowed = 0;
        for (int t = 0; t < kTerraformingCount; ++t)
            if (info.field[type].canTerraform[t]) {
                captions.insert(info.terraforming[t].name);
                ++allowed;
            }
        EXPECT_EQ(static_cast<int>(captions.size()), allowed) << "field type " << type;
    }
}

// The results cover 12 of the 15 types. Types 6, 11 and 12 never come out of a terraforming; they
// appear only as sources.
TEST_F(TerraformingTable, ResultsNeverWaterIceFormationOrLava)
{
    std::set<int> results;
    for (const InfoTerraforming& tf : info.terraforming) results.insert(tf.result);
    EXPECT_EQ(results, (std::set<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 13, 14}));
}

// Terraforming 1 lists only resource 0. The 99 put into resource 15 must be back to 0 after the
// rebuild, while the listed cost of 10 stays.
TEST_F(TerraformingTable, CostsNotListedAreZeroAfterCallingAgain)
{
    info.terraforming[1].cost[15] = 99;
    InitTerraformings();
    EXPECT_EQ(info.terraforming[1].cost[15], 0);
    EXPECT_EQ(info.terraforming[1].cost[0], 10);
}

// ======================================================== planet file

// A block with deterministic contents: values 100*seed + k on lines 5+k,
// surface and orbit field types from the seed, column and row.
int SurfaceType(int seed, int c, int r) { return (seed + c + 2 * r) % 15; }
// For non-negative arguments the % 15 keeps every generated type within 0..14, so generated blocks
// never hit the field-type check.
int OrbitType(int seed, int c, int r) { return (seed + 2 * c + r + 5) % 15; }

Lines PlanetBlock(int seed, int columns, int surfaceRows, int orbitRows,
                  const std::optional<std::string>& name = std::nullopt)
{
    // Without an explicit name the block is named "Planet <seed>", which makes its name unique.
    Lines lines = {name ? *name : "Planet " + std::to_string(seed),
                   "planet" + std::to_string(seed) + ".gif", std::to_string(columns),
                   std::to_string(surfaceRows), std::to_string(orbitRows)};
    // Value k is 100·seed + k, so a value read from the wrong line shows up at once.
    for (int k = 0; k < 10; ++k) lines.push_back(std::to_string(100 * seed + k));
    for (int r = 0; r < surfaceRows; ++r)
        for (int c = 0; c < columns; ++c) lines.push_back(std::to_string(SurfaceType(seed, c, r)));
    for (int r = 0; r < orbitRows; ++r)
        for (int c = 0; c < columns; ++c) lines.push_back(std::to_string(OrbitType(seed, c, r)));
    return lines;
}

// Concatenation; `a` is taken by value, so the caller's lists stay as they are.
Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Checks planet type `type` against what PlanetBlock(seed, …) wrote: the ten values in file order
// and every grid cell, indexed [column][row].
void ExpectPlanet(int type, int seed, int columns, int surfaceRows, int orbitRows)
{
    // Each failure message then names the planet type being checked.
    SCOPED_TRACE("planet type " + std::to_string(type));
    const InfoPlanet& p = info.planet[type];
    EXPECT_EQ(p.image, "planet" + std::to_string(seed) + ".gif");
    EXPECT_EQ(p.columns, columns);
    EXPECT_EQ(p.surfaceRows, surfaceRows);
    EXPECT_EQ(p.orbitRows, orbitRows);
    EXPECT_EQ(p.maxCraterFields, 100 * seed + 0);
    EXPECT_EQ(p.maxRiftFields, 100 * seed + 1);
    EXPECT_EQ(p.maxVolcanoFields, 100 * seed + 2);
    EXPECT_EQ(p.attractiveness, 100 * seed + 3);
    EXPECT_EQ(p.orbitalYield, 100 * seed + 4);
    EXPECT_EQ(p.desertYield, 100 * seed + 5);
    EXPECT_EQ(p.maxBuilding47, 100 * seed + 6);
    EXPECT_EQ(p.mountainYield, 100 * seed + 7);
    EXPECT_EQ(p.maxBuilding49, 100 * seed + 8);
    EXPECT_EQ(p.conditionalYield, 100 * seed + 9);
    // Both grids have one entry per column, the orbit grid too, even when there are no orbit rows.
    ASSERT_EQ(p.surface.size(), static_cast<size_t>(columns));
    ASSERT_EQ(p.orbit.size(), static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        ASSERT_EQ(p.surface[c].size(), static_cast<size_t>(surfaceRows));
        ASSERT_EQ(p.orbit[c].size(), static_cast<size_t>(orbitRows));
        for (int r = 0; r < surfaceRows; ++r) EXPECT_EQ(p.surface[c][r], SurfaceType(seed, c, r));
        for (int r = 0; r < orbitRows; ++r) EXPECT_EQ(p.orbit[c][r], OrbitType(seed, c, r));
    }
}

// The state a planet type keeps when no block filled it: empty texts, zero sizes and values, no
// columns.
void ExpectEmptyPlanet(int type)
{
    const InfoPlanet& p = info.planet[type];
    EXPECT_EQ(p.name, "") << type;
    EXPECT_EQ(p.image, "") << type;
    EXPECT_EQ(p.columns, 0) << type;
    EXPECT_EQ(p.surfaceRows, 0) << type;
    EXPECT_EQ(p.orbitRows, 0) << type;
    EXPECT_EQ(p.attractiveness, 0) << type;
    EXPECT_EQ(p.conditionalYield, 0) << type;
    EXPECT_TRUE(p.surface.empty()) << type;
    EXPECT_TRUE(p.orbit.empty()) << type;
}

class PlanetFile : public CatalogueTest {
protected:
    // `line` is the index in the file; the message counts from 1.
    UnicodeString Rejection(int line, const std::string& reason) const
    {
        // `line` is a 0-based index and the message counts from 1: index 16 gives "Zeile 17". The
        // path and "Zeile" part is built from UTF-8; the reason is Windows-1252 bytes, as the
        // literals in kPlanetFailures are.
        return UnicodeString::FromUtf8("Ungültige Planetendatei " + PlanetPath() + ": Zeile " +
                                       std::to_string(line + 1) + ": ") +
               UnicodeString::FromAnsi(reason);
    }
};

// The worked example: 2 columns, 2 surface rows, 1 orbit row, 21 lines.
const Lines kWorkedExample = {
    "Standardplanet", "standard.gif", "2", "2", "1",
    "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
    "1", "14",   // surface row 0: columns 0 and 1
    "4", "5",    // surface row 1
    "0", "8"};   // orbit row 0

TEST_F(PlanetFile, WorkedExampleLineByLine)
{
    dir.WriteLines("planets.tsr", kWorkedExample + Lines{"!"});
    LoadPlanets();
    const InfoPlanet& p = info.planet[0];
    EXPECT_EQ(p.name, "Standardplanet");
    EXPECT_EQ(p.image, "standard.gif");
    EXPECT_EQ(p.columns, 2);
    EXPECT_EQ(p.surfaceRows, 2);
    EXPECT_EQ(p.orbitRows, 1);
    EXPECT_EQ(p.maxCraterFields, 3);    // line 5
    EXPECT_EQ(p.maxRiftFields, 4);      // line 6
    EXPECT_EQ(p.maxVolcanoFields, 5);   // line 7
    EXPECT_EQ(p.attractiveness, 6);     // line 8, after the three limits
    EXPECT_EQ(p.orbitalYield, 7);
    EXPECT_EQ(p.desertYield, 8);
    EXPECT_EQ(p.maxBuilding47, 9);
    EXPECT_EQ(p.mountainYield, 10);
    EXPECT_EQ(p.maxBuilding49, 11);
    EXPECT_EQ(p.conditionalYield, 12);  // line 14
    // The outer vector holds columns: column 0 holds rows {1, 4} and column 1 holds {14, 5}.
    EXPECT_EQ(p.surface, (FieldGrid{{1, 4}, {14, 5}}));  // [column][row]
    EXPECT_EQ(p.surface[1][0], 14) << "column 1, row 0 is on line 16";
    EXPECT_EQ(p.surface[0][1], 4) << "column 0, row 1 is on line 15 + C";
    EXPECT_EQ(p.orbit, (FieldGrid{{0}, {8}}));
    for (int type = 1; type < kPlanetCount; ++type) ExpectEmptyPlanet(type);
}

// A "!" on the first line ends the file before any block, so the junk after it, "-5" and "abc"
// included, is never converted.
TEST_F(PlanetFile, FirstLineBangReadsNoPlanetType)
{
    dir.WriteLines("planets.tsr", {"!", "Standardplanet", "x", "-5", "abc"});
    LoadPlanets();
    for (int type = 0; type < kPlanetCount; ++type) ExpectEmptyPlanet(type);
}

// Block t is built with seed t+1, so every block's values differ. The sizes vary so that each
// block must start exactly where the one before it ended.
TEST_F(PlanetFile, TenBlocksOfDifferentSizes)
{
    const int sizes[10][3] = {{10, 5, 2}, {4, 3, 1}, {1, 1, 1}, {6, 2, 0}, {3, 4, 2},
                              {7, 1, 3}, {2, 6, 0}, {5, 5, 5}, {8, 2, 1}, {9, 4, 0}};
    Lines lines;
    for (int t = 0; t < 10; ++t) {
        // The literal is split after \xDF because a hex escape takes every hex digit that follows,
        // and "es" starts with the hex digit 'e'.
        const auto name = t == 9 ? std::optional<std::string>("Gro\xDF" "es Asteroidenfeld") : std::nullopt;
        lines = lines + PlanetBlock(t + 1, sizes[t][0], sizes[t][1], sizes[t][2], name);
    }
    dir.WriteLines("planets.tsr", lines + Lines{"!"});
    LoadPlanets();
    for (int t = 0; t < 10; ++t) ExpectPlanet(t, t + 1, sizes[t][0], sizes[t][1], sizes[t][2]);
    EXPECT_EQ(info.planet[0].name, "Planet 1");
    EXPECT_EQ(info.planet[9].name, Ansi("Großes Asteroidenfeld"));
}

TEST_F(PlanetFile, OrbitRowsZeroGivesEmptyColumnsAndNextBlockFollowsSurface)
{
    dir.WriteLines("planets.tsr", PlanetBlock(1, 3, 2, 0) + PlanetBlock(2, 2, 1, 1) + Lines{"!"});
    LoadPlanets();
    ExpectPlanet(0, 1, 3, 2, 0);
    EXPECT_EQ(info.planet[0].orbit, (FieldGrid{{}, {}, {}}));
    ExpectPlanet(1, 2, 2, 1, 1);
    for (int type = 2; type < kPlanetCount; ++type) ExpectEmptyPlanet(type);
}

// The first block is 15 + 2 × 3 = 21 lines. The second claims a million rows of each kind but has
// no columns, so it has no grid lines and the third block starts 15 lines later. Its row counts
// are stored as written.
TEST_F(PlanetFile, SurfaceRowsZeroAndColumnsZero)
{
    // No columns: however many rows, the block has 15 lines and no grid.
    dir.WriteLines("planets.tsr", PlanetBlock(1, 2, 0, 3) + PlanetBlock(2, 0, 1000000, 1000000) +
                                      PlanetBlock(3, 0, 0, 0) + Lines{"!"});
    LoadPlanets();
    ExpectPlanet(0, 1, 2, 0, 3);
    EXPECT_EQ(info.planet[0].surface, (FieldGrid{{}, {}}));
    EXPECT_EQ(info.planet[1].surfaceRows, 1000000);
    EXPECT_TRUE(info.planet[1].surface.empty());
    EXPECT_TRUE(info.planet[1].orbit.empty());
    ExpectPlanet(2, 3, 0, 0, 0);
}

// The largest row counts without columns: reading them builds and walks
// nothing for the rows, as the planner and the designer (which passes over
// the planet values) read the file. Run in a child whose address space is
// limited to 256 MB, where a grid of 2^31 rows cannot hide.
class ZeroColumnBlock : public PlanetFile, public ::testing::WithParamInterface<PlanetValues> {};

// Runs once with the planner's way of reading the values and once with the designer's, which skips
// them.
TEST_P(ZeroColumnBlock, LoadsWithinASmallAddressSpace)
{
    if (ORVALIS_UNDER_ASAN) GTEST_SKIP() << "AddressSanitizer needs far more address space";
    // Zero columns and the largest int row counts: a 15-line block that would mean 2^31 − 1 rows
    // if rows were built per count.
    const Lines empty = {"Leer", "leer.gif", "0", "2147483647", "2147483647", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    dir.WriteLines("planets.tsr", empty + PlanetBlock(2, 2, 1, 1) + Lines{"!"});
    const PlanetValues values = GetParam();
    // The load runs in a child process, so that limiting its address space leaves the test process
    // alone. What it found comes back as text.
    const ChildOutcome outcome = RunInChild([values] {
        // 256u << 20 is 256 MB.
        LimitAddressSpace(256u << 20);
        LoadPlanets(values);
        const InfoPlanet& p = info.planet[0];
        // Reports both row counts, both grid sizes and the second planet's column count, in one
        // line for the comparison below.
        return std::to_string(p.surfaceRows) + " " + std::to_string(p.orbitRows) + " " +
               std::to_string(p.surface.size()) + " " + std::to_string(p.orbit.size()) + " " +
               std::to_string(info.planet[1].surface.size());
    });
    // The child may find it cannot set up its limit here, and that skips the test rather than
    // failing it.
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "2147483647 2147483647 0 0 2") << "the next block follows the 15 lines";
}

// Read is the planner's reading and Skip the designer's; the names label the two cases.
std::string ReaderName(PlanetValues values) { return values == PlanetValues::Read ? "Planner" : "Designer"; }

INSTANTIATE_TEST_SUITE_P(Readers, ZeroColumnBlock, ::testing::Values(PlanetValues::Read, PlanetValues::Skip),
                         [](const ::testing::TestParamInfo<PlanetValues>& i) { return ReaderName(i.param); });

// Lines that only look like the end mark are read as a planet name, and the block after them loads
// normally. Only the exact line "!" ends the file.
TEST_F(PlanetFile, OnlyAnExactBangEndsTheFile)
{
    for (const std::string bang : {"! ", " !", "!!", "", "!\t"}) {
        SCOPED_TRACE("'" + bang + "'");
        // Each round loads into a cleared catalogue, so a name left over from the previous round
        // cannot make it pass.
        info = Info{};
        dir.WriteLines("planets.tsr", PlanetBlock(1, 1, 1, 0, bang) + Lines{"!"});
        LoadPlanets();
        EXPECT_EQ(info.planet[0].name, bang);
        ExpectPlanet(0, 1, 1, 1, 0);
    }
}

// Reading stops at the first "!". The junk after it, a second "!" and "-1" included, is never
// read, and planet type 1 stays empty.
TEST_F(PlanetFile, LinesAfterBangAreIgnored)
{
    Lines junk = {"kein Block", "-1", "!", ""};
    for (int i = 0; i < 1000; ++i) junk.push_back("x");
    dir.WriteLines("planets.tsr", PlanetBlock(4, 2, 2, 2) + Lines{"!"} + junk);
    LoadPlanets();
    ExpectPlanet(0, 4, 2, 2, 2);
    ExpectEmptyPlanet(1);
}

TEST_F(PlanetFile, FewerBlocksLeaveTheOthersEmpty)
{
    dir.WriteLines("planets.tsr", PlanetBlock(1, 2, 2, 1) + PlanetBlock(2, 3, 1, 1) + Lines{"!"});
    LoadPlanets();
    ExpectPlanet(0, 1, 2, 2, 1);
    ExpectPlanet(1, 2, 3, 1, 1);
    for (int type = 2; type < kPlanetCount; ++type) ExpectEmptyPlanet(type);
}

// Leading blanks and a '+' are accepted, "-0" is 0 and "01" is 1. Index 2 is the column count, 5
// the crater limit, 8 attractiveness and 15 the first surface cell.
TEST_F(PlanetFile, NumberFormsAndLineEnds)
{
    Lines lines = kWorkedExample + Lines{"!"};
    lines[2] = "  +2";
    lines[5] = "-3";
    lines[8] = "  -0";
    lines[15] = "01";
    std::string bytes;
    // Written with Write rather than WriteLines, so the lines end in LF alone, not CR LF.
    for (const std::string& l : lines) bytes += l + "\n";  // lone line feeds
    dir.Write("planets.tsr", bytes);
    LoadPlanets();
    EXPECT_EQ(info.planet[0].columns, 2);
    EXPECT_EQ(info.planet[0].maxCraterFields, -3);
    EXPECT_EQ(info.planet[0].attractiveness, 0);
    EXPECT_EQ(info.planet[0].surface[0][0], 1);
}

// Name and image lines are taken whole: blanks at both ends are kept, and the backslash stays a
// character, not a separator.
TEST_F(PlanetFile, TextLinesTakenWholeInWindows1252)
{
    Lines lines = kWorkedExample + Lines{"!"};
    lines[0] = "  Gro\xDF" "er W\xFCstenplanet ";
    lines[1] = "m\\planet 1.gif";
    dir.WriteLines("planets.tsr", lines);
    LoadPlanets();
    EXPECT_EQ(info.planet[0].name, "  Gro\xDF" "er W\xFCstenplanet ");
    EXPECT_EQ(info.planet[0].image, "m\\planet 1.gif");
}

// Our own rejections name the line as an editor shows it: the 17th line of
// the file (index 16) is "Zeile 17".
TEST_F(PlanetFile, RejectionCountsLinesFromOne)
{
    // Index 16 is surface column 1 row 0, and 15 is one past the largest field type. The worked
    // example without "!" still fails on this line first.
    Lines lines = kWorkedExample;
    lines[16] = "15";
    dir.WriteLines("planets.tsr", lines);
    EXPECT_EQ(MessageOf<Exception>([] { LoadPlanets(); }).Utf8(),
              "Ungültige Planetendatei " + PlanetPath() + ": Zeile 17: Feldtyp 15 liegt nicht zwischen 0 und 14");
}

TEST_F(PlanetFile, MissingFile)
{
    // Only the start of the message is fixed here, so the test checks that the message begins with
    // it.
    const std::string message = MessageOf<EFOpenError>([] { LoadPlanets(); }).Utf8();
    EXPECT_EQ(message.rfind(OpenErrorHead(PlanetPath()), 0), 0u) << message;
}

TEST_F(PlanetFile, FolderOfTheProgramNotTheCurrentFolder)
{
    // planets.tsr exists only in this other folder, which becomes the current one. The program's
    // folder has no planets.tsr, so the load must fail.
    TempDir other;
    other.WriteLines("planets.tsr", {"!"});
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(other.Path());
    EXPECT_THROW(LoadPlanets(), EFOpenError);
    // Put back, so the following tests run in the current folder they started with.
    std::filesystem::current_path(old);
}

// Files that a well-behaved reader turns down, with the exact message.
struct PlanetFailure {
    const char* name;
    std::function<Lines()> lines;
    // Each kind maps to a different exception type and message: list index, integer conversion, or
    // the reader's own rejection.
    enum Kind { Index, Convert, Rejected } kind;
    // For Index, the 0-based line asked for. For Rejected, the 0-based line named in the message.
    // Unused for Convert.
    int line;                // the index asked for, or the line rejected
    std::string detail;      // the text that is no integer, or the reason
};

class PlanetFailures : public PlanetFile, public ::testing::WithParamInterface<PlanetFailure> {};

TEST_P(PlanetFailures, Message)
{
    const PlanetFailure& c = GetParam();
    dir.WriteLines("planets.tsr", c.lines());
    switch (c.kind) {
    case PlanetFailure::Index:
        // The test expects the list-index exception with IndexError's text for the line asked for.
        EXPECT_EQ(MessageOf<EStringListError>([] { LoadPlanets(); }), IndexError(c.line));
        break;
    case PlanetFailure::Convert:
        EXPECT_EQ(MessageOf<EConvertError>([] { LoadPlanets(); }), ConvertError(c.detail));
        break;
    case PlanetFailure::Rejected:
        EXPECT_EQ(MessageOf<Exception>([] { LoadPlanets(); }), Rejection(c.line, c.detail));
        break;
    }
    // Nothing outside 0..14 reaches a grid, whatever was stored before the
    // failure.
    for (const InfoPlanet& p : info.planet)
        for (const FieldGrid* grid : {&p.surface, &p.orbit})
            for (const auto& column : *grid)
                for (int v : column) EXPECT_TRUE(v >= 0 && v < kFieldCount) << v;
}

// A copy of `lines` with the line at `index` replaced.
Lines With(Lines lines, size_t index, const std::string& text)
{
    lines[index] = text;
    return lines;
}

// The first `count` lines; `count` must not exceed the size.
Lines Head(const Lines& lines, size_t count) { return Lines(lines.begin(), lines.begin() + count); }

// The end-of-file mark, appended to make a file that ends properly.
const Lines kBang = {"!"};

// A block whose sizes claim far more lines than the file has.
Lines HugeBlock(const std::string& columns, const std::string& surfaceRows, const std::string& orbitRows,
                const Lines& grid)
{
    // A 15-line head whose ten values are all 1, followed only by the grid lines given, which are
    // far fewer than the sizes claim.
    Lines lines = {"Riese", "riese.gif", columns, surfaceRows, orbitRows};
    for (int k = 0; k < 10; ++k) lines.push_back("1");
    return lines + grid;
}

const PlanetFailure kPlanetFailures[] = {
    // The file ends inside a block, or no "!" follows.
    {"EmptyFile", [] { return Lines{}; }, PlanetFailure::Index, 0, ""},
    {"OnlyAName", [] { return Lines{"Standardplanet"}; }, PlanetFailure::Index, 1, ""},
    {"EndsInValues", [] { return Head(kWorkedExample, 9); }, PlanetFailure::Index, 9, ""},
    {"EndsInSurface", [] { return Head(kWorkedExample, 17); }, PlanetFailure::Index, 17, ""},
    {"EndsInOrbit", [] { return Head(kWorkedExample, 20); }, PlanetFailure::Index, 20, ""},
    {"NoBangAfterLastBlock", [] { return kWorkedExample; }, PlanetFailure::Index, 21, ""},
    {"NoBangAfterSecondBlock", [] { return kWorkedExample + PlanetBlock(2, 3, 1, 0); },
     PlanetFailure::Index, 21 + 18, ""},
    {"BangInsideABlockIsANumberLine", [] { return With(kWorkedExample, 12, "!"); },
     PlanetFailure::Convert, 0, "!"},
    {"TenBlocksWithoutBang",
     [] {
         Lines l;
         for (int t = 0; t < 10; ++t) l = l + PlanetBlock(t, 2, 1, 1);
         return l;
     },
     PlanetFailure::Index, 10 * 19, ""},
    // Number lines that are no integers.
    {"ColumnsNotANumber", [] { return With(kWorkedExample + kBang, 2, "zwei"); }, PlanetFailure::Convert, 0, "zwei"},
    {"EmptyNumberLine", [] { return With(kWorkedExample + kBang, 8, ""); }, PlanetFailure::Convert, 0, ""},
    {"TrailingBlank", [] { return With(kWorkedExample + kBang, 7, "5 "); }, PlanetFailure::Convert, 0, "5 "},
    {"GridNotANumber", [] { return With(kWorkedExample + kBang, 18, "4a"); }, PlanetFailure::Convert, 0, "4a"},
    {"OrbitNotANumber", [] { return With(kWorkedExample + kBang, 20, "1.0"); }, PlanetFailure::Convert, 0, "1.0"},
    {"SizeOutOfRange", [] { return With(kWorkedExample + kBang, 3, "2147483648"); },
     PlanetFailure::Convert, 0, "2147483648"},
    // Field types outside 0..14.
    {"SurfaceType15", [] { return With(kWorkedExample + kBang, 16, "15"); },
     PlanetFailure::Rejected, 16, "Feldtyp 15 liegt nicht zwischen 0 und 14"},
    {"SurfaceTypeMinus1", [] { return With(kWorkedExample + kBang, 15, "-1"); },
     PlanetFailure::Rejected, 15, "Feldtyp -1 liegt nicht zwischen 0 und 14"},
    {"OrbitType99", [] { return With(kWorkedExample + kBang, 20, "99"); },
     PlanetFailure::Rejected, 20, "Feldtyp 99 liegt nicht zwischen 0 und 14"},
    {"TypeInSecondBlock", [] { return kWorkedExample + With(PlanetBlock(2, 2, 1, 1), 16, "2147483647") + kBang; },
     PlanetFailure::Rejected, 21 + 16, "Feldtyp 2147483647 liegt nicht zwischen 0 und 14"},
    // Negative sizes.
    {"NegativeColumns", [] { return With(kWorkedExample + kBang, 2, "-1"); },
     PlanetFailure::Rejected, 2, "negative Gr\xF6\xDF" "e -1"},
    {"NegativeSurfaceRows", [] { return With(kWorkedExample + kBang, 3, "-3"); },
     PlanetFailure::Rejected, 3, "negative Gr\xF6\xDF" "e -3"},
    {"NegativeOrbitRows", [] { return With(kWorkedExample + kBang, 4, "-2147483648"); },
     PlanetFailure::Rejected, 4, "negative Gr\xF6\xDF" "e -2147483648"},
    {"NegativeInSecondBlock", [] { return kWorkedExample + With(PlanetBlock(2, 2, 1, 1), 4, "-1") + kBang; },
     PlanetFailure::Rejected, 25, "negative Gr\xF6\xDF" "e -1"},
    {"SizesAreConvertedBeforeTheyAreChecked", [] { return With(With(kWorkedExample + kBang, 2, "-1"), 4, "x"); },
     PlanetFailure::Convert, 0, "x"},
    {"SizesAreCheckedBeforeTheValues", [] { return With(With(kWorkedExample + kBang, 2, "-1"), 5, "x"); },
     PlanetFailure::Rejected, 2, "negative Gr\xF6\xDF" "e -1"},
    // More than ten blocks before the "!" line.
    {"ElevenBlocks",
     [] {
         Lines l;
         for (int t = 0; t < 11; ++t) l = l + PlanetBlock(t, 2, 1, 1);
         return l + kBang;
     },
     PlanetFailure::Rejected, 10 * 19, "mehr als 10 Planetentypen vor der Zeile \"!\""},
    {"TenBlocksThenJunk",
     [] {
         Lines l;
         for (int t = 0; t < 10; ++t) l = l + PlanetBlock(t, 1, 1, 0);
         return l + Lines{"Ende"};
     },
     PlanetFailure::Rejected, 10 * 16, "mehr als 10 Planetentypen vor der Zeile \"!\""},
    // Sizes far beyond the file: the list's error at the first missing
    // line, without building the grids first.
    {"HugeSurface", [] { return HugeBlock("2000000000", "2000000000", "0", {"1", "2", "3"}); },
     PlanetFailure::Index, 18, ""},
    {"HugeEverything", [] { return HugeBlock("2147483647", "2147483647", "2147483647", {}); },
     PlanetFailure::Index, 15, ""},
    {"HugeOrbit", [] { return HugeBlock("3", "1", "2147483647", {"1", "2", "3", "4"}); },
     PlanetFailure::Index, 19, ""},
    {"HugeBlockThenBang", [] { return HugeBlock("3", "1", "2147483647", {"1", "2", "3", "4"}) + kBang; },
     PlanetFailure::Convert, 0, "!"},
    {"HugeColumnsBadNumberBeforeTheEnd", [] { return HugeBlock("1000000", "1", "0", {"3", "x", "4"}); },
     PlanetFailure::Convert, 0, "x"},
    {"HugeColumnsBadTypeBeforeTheEnd", [] { return HugeBlock("1000000", "1", "0", {"3", "15", "4"}); },
     PlanetFailure::Rejected, 16, "Feldtyp 15 liegt nicht zwischen 0 und 14"},
    {"HugeColumnsValuesMissing", [] { return Lines{"Riese", "riese.gif", "2000000000", "1", "0", "1"}; },
     PlanetFailure::Index, 6, ""},
    // Columns without any rows fit in any file but would still be columns.
    {"TooManyColumnsWithoutRows", [] { return HugeBlock("2147483647", "0", "0", {}) + kBang; },
     PlanetFailure::Rejected, 2, "2147483647 Spalten sind zu viele (h\xF6" "chstens 10000)"},
    {"TooManyColumnsByOne", [] { return HugeBlock("10001", "0", "0", {}) + kBang; },
     PlanetFailure::Rejected, 2, "10001 Spalten sind zu viele (h\xF6" "chstens 10000)"},
};

// The cases are named after their `name` field.
INSTANTIATE_TEST_SUITE_P(Cases, PlanetFailures, ::testing::ValuesIn(kPlanetFailures),
                         [](const ::testing::TestParamInfo<PlanetFailure>& i) { return std::string(i.param.name); });

// Exactly ten blocks followed by "!" is the most a file may hold.
TEST_F(PlanetFile, TenBlocksAndBangAreAllowed)
{
    Lines lines;
    for (int t = 0; t < 10; ++t) lines = lines + PlanetBlock(t, 2, 1, 1);
    dir.WriteLines("planets.tsr", lines + kBang);
    LoadPlanets();
    for (int t = 0; t < 10; ++t) ExpectPlanet(t, t, 2, 1, 1);
}

// 10000 columns is the largest count accepted; kPlanetFailures shows 10001 rejected. Each column
// gets an empty surface and orbit entry.
TEST_F(PlanetFile, ManyColumnsWithoutRowsUpToTheBound)
{
    dir.WriteLines("planets.tsr", HugeBlock("10000", "0", "0", {}) + kBang);
    LoadPlanets();
    EXPECT_EQ(info.planet[0].columns, 10000);
    ASSERT_EQ(info.planet[0].surface.size(), 10000u);
    ASSERT_EQ(info.planet[0].orbit.size(), 10000u);
    EXPECT_TRUE(info.planet[0].orbit[9999].empty());
}

// 0 and 14, the two ends of the field-type range, are both accepted.
TEST_F(PlanetFile, BoundaryFieldTypesAccepted)
{
    dir.WriteLines("planets.tsr", With(With(kWorkedExample, 15, "0"), 16, "14") + kBang);
    LoadPlanets();
    EXPECT_EQ(info.planet[0].surface[0][0], 0);
    EXPECT_EQ(info.planet[0].surface[1][0], 14);
}

// ======================================================== building file

// Value of line i (2..38) of building b's block: unique, some negative.
int BuildingValue(int b, int i) { return (i % 3 == 0 ? -1 : 1) * (1000 * b + i); }

Lines BuildingLines(int count = 2145)
{
    Lines lines;
    for (int b = 0; b < 55; ++b) {
        lines.push_back("Geb\xE4ude " + std::to_string(b));
        lines.push_back("g" + std::to_string(b));
        for (int i = 2; i < 39; ++i) lines.push_back(std::to_string(BuildingValue(b, i)));
    }
    // Used both to truncate and to pad the list.
    lines.resize(static_cast<size_t>(count), "0");
    return lines;
}

class BuildingFile : public CatalogueTest {};

// Line i of a block maps as follows: 2 storage, 3 eps, 4 housing, 5 attractiveness, 6 workers, 7
// to 22 the 16 costs, 23 to 38 the 16 productions.
TEST_F(BuildingFile, ExactlyTheLinesNeeded)
{
    const Lines lines = BuildingLines();
    ASSERT_EQ(lines.size(), 2145u);
    dir.WriteLines("buildings.tsr", lines);
    LoadBuildings();
    for (int b = 0; b < 55; ++b) {
        SCOPED_TRACE("building " + std::to_string(b));
        const InfoBuilding& x = info.building[b];
        EXPECT_EQ(x.name, "Geb\xE4ude " + std::to_string(b));
        EXPECT_EQ(x.image, "g" + std::to_string(b));
        EXPECT_EQ(x.storage, BuildingValue(b, 2));
        EXPECT_EQ(x.eps, BuildingValue(b, 3));
        EXPECT_EQ(x.housing, BuildingValue(b, 4));
        EXPECT_EQ(x.attractiveness, BuildingValue(b, 5));
        EXPECT_EQ(x.workers, BuildingValue(b, 6));
        for (int r = 0; r < 16; ++r) {
            EXPECT_EQ(x.cost[r], BuildingValue(b, 7 + r)) << "cost " << r;
            EXPECT_EQ(x.production[r], BuildingValue(b, 23 + r)) << "production " << r;
        }
    }
}

TEST_F(BuildingFile, CostAndProductionLines)
{
    Lines lines = BuildingLines();
    for (int b : {0, 17, 54}) {
        // Offset 7 in each block is the first cost line and offset 38 the last production line.
        lines[39 * b + 7] = "777777";
        lines[39 * b + 38] = "-888888";
    }
    dir.WriteLines("buildings.tsr", lines);
    LoadBuildings();
    for (int b : {0, 17, 54}) {
        EXPECT_EQ(info.building[b].cost[0], 777777) << b;
        EXPECT_EQ(info.building[b].production[15], -888888) << b;
    }
}

struct BspRow {
    int building;
    int bsp;
};

// Every value line of the file is set to 999, yet bsp is expected from a built-in list for six
// buildings and 0 for all the others. bsp is therefore not taken from the file.
TEST_F(BuildingFile, BuiltInBspOnlyForSixBuildings)
{
    Lines lines = BuildingLines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (i % 39 >= 2) lines[i] = "999";
    dir.WriteLines("buildings.tsr", lines);
    LoadBuildings();
    const std::map<int, int> bsp = {{0, 100}, {1, 150}, {2, 150}, {45, 150}, {50, 500}, {51, 1000}};
    for (int b = 0; b < 55; ++b) {
        const auto it = bsp.find(b);
        EXPECT_EQ(info.building[b].bsp, it == bsp.end() ? 0 : it->second) << "building " << b;
    }
}

// The reader takes exactly 2145 lines, so lines after them that are no numbers are never
// converted.
TEST_F(BuildingFile, ExtraLinesIgnored)
{
    Lines lines = BuildingLines();
    lines.push_back("kein Wert");
    lines.push_back("");
    lines.push_back("!");
    dir.WriteLines("buildings.tsr", lines);
    LoadBuildings();
    EXPECT_EQ(info.building[54].production[15], BuildingValue(54, 38));
}

// Building 5's name keeps its blanks and its image may be empty. Values accept leading blanks and
// a '+'.
TEST_F(BuildingFile, NumberFormsAndTextsTakenWhole)
{
    Lines lines = BuildingLines();
    lines[39 * 5 + 0] = "  Haus mit Blanks ";
    lines[39 * 5 + 1] = "";
    lines[39 * 5 + 2] = "   -12";
    lines[39 * 5 + 3] = "+7";
    dir.WriteLines("buildings.tsr", lines);
    LoadBuildings();
    EXPECT_EQ(info.building[5].name, "  Haus mit Blanks ");
    EXPECT_EQ(info.building[5].image, "");
    EXPECT_EQ(info.building[5].storage, -12);
    EXPECT_EQ(info.building[5].eps, 7);
}

TEST_F(BuildingFile, MissingFile)
{
    const std::string message = MessageOf<EFOpenError>([] { LoadBuildings(); }).Utf8();
    EXPECT_EQ(message.rfind(OpenErrorHead(BuildingPath()), 0), 0u) << message;
}

struct LineFailure {
    const char* name;
    std::function<Lines()> lines;
    // True expects the list-index error for `line`; false expects the conversion error for `text`.
    bool index;           // list-index error, else conversion error
    int line;
    std::string text;
};

class BuildingFailures : public BuildingFile, public ::testing::WithParamInterface<LineFailure> {};

TEST_P(BuildingFailures, Message)
{
    // The same file contents are used for both outcomes; only the expected exception differs.
    dir.WriteLines("buildings.tsr", GetParam().lines());
    if (GetParam().index)
        EXPECT_EQ(MessageOf<EStringListError>([] { LoadBuildings(); }), IndexError(GetParam().line));
    else
        EXPECT_EQ(MessageOf<EConvertError>([] { LoadBuildings(); }), ConvertError(GetParam().text));
}

// OneLineShort asks for index 2144, the last line, and HalfTheFile for index 785.
// NotANumberBeforeTheEnd expects the conversion error in a 100-line file, so each line is
// converted as it is read, before the missing lines are reached. "-2147483649" is one below the
// smallest int.
const LineFailure kBuildingFailures[] = {
    {"EmptyFile", [] { return Lines{}; }, true, 0, ""},
    {"OneLineShort", [] { return BuildingLines(2144); }, true, 2144, ""},
    {"HalfTheFile", [] { return BuildingLines(39 * 20 + 5); }, true, 39 * 20 + 5, ""},
    {"NotANumber", [] { return With(BuildingLines(), 39 * 3 + 10, "abc"); }, false, 0, "abc"},
    {"EmptyNumberLine", [] { return With(BuildingLines(), 39 * 54 + 38, ""); }, false, 0, ""},
    {"DecimalFraction", [] { return With(BuildingLines(), 2, "1,5"); }, false, 0, "1,5"},
    {"OutOfRange", [] { return With(BuildingLines(), 6, "-2147483649"); }, false, 0, "-2147483649"},
    {"NotANumberBeforeTheEnd", [] { return With(BuildingLines(100), 50, "x"); }, false, 0, "x"},
};

// The cases are named after their `name` field.
INSTANTIATE_TEST_SUITE_P(Cases, BuildingFailures, ::testing::ValuesIn(kBuildingFailures),
                         [](const ::testing::TestParamInfo<LineFailure>& i) { return std::string(i.param.name); });

// ======================================================= resource file

Lines RessourceLines(int count = 32)
{
    // 16 resources of 2 lines each, name and image, 32 lines in all. A smaller `count` cuts the
    // list short and a larger one pads it with empty lines.
    Lines lines;
    for (int r = 0; r < 16; ++r) {
        lines.push_back("Rohstoff " + std::to_string(r));
        lines.push_back("r\\" + std::to_string(r) + ".gif");
    }
    lines.resize(static_cast<size_t>(count), "");
    return lines;
}

class RessourceFile : public CatalogueTest {};

TEST_F(RessourceFile, ExactlyTheLinesNeeded)
{
    Lines lines = RessourceLines();
    lines[2] = "Nahrung";
    lines[3] = "nahrung.gif";
    lines[30] = "Gr\xFCne \x80 ";
    lines[31] = "";
    dir.WriteLines("ressources.tsr", lines);
    LoadRessources();
    EXPECT_EQ(info.ressource[0].name, "Rohstoff 0");
    EXPECT_EQ(info.ressource[0].image, "r\\0.gif");
    EXPECT_EQ(info.ressource[1].name, "Nahrung");
    EXPECT_EQ(info.ressource[1].image, "nahrung.gif");
    for (int r = 2; r < 15; ++r) EXPECT_EQ(info.ressource[r].name, "Rohstoff " + std::to_string(r));
    EXPECT_EQ(info.ressource[15].name, "Gr\xFCne \x80 ");
    EXPECT_EQ(info.ressource[15].image, "");
}

// An empty line is a valid name or image, not a missing line.
TEST_F(RessourceFile, EmptyLinesAreEmptyTexts)
{
    dir.WriteLines("ressources.tsr", Lines(32, ""));
    LoadRessources();
    for (const InfoRessource& r : info.ressource) {
        EXPECT_EQ(r.name, "");
        EXPECT_EQ(r.image, "");
    }
}

// Only the first 32 lines are read; the extra lines change nothing.
TEST_F(RessourceFile, ExtraLinesIgnored)
{
    Lines lines = RessourceLines();
    for (int i = 0; i < 10; ++i) lines.push_back("mehr " + std::to_string(i));
    dir.WriteLines("ressources.tsr", lines);
    LoadRessources();
    EXPECT_EQ(info.ressource[15].image, "r\\15.gif");
}

TEST_F(RessourceFile, Failures)
{
    const struct {
        int lines;
        // A file of n lines fails when line n is asked for, so the index in the message equals the
        // line count.
        int missing;
    } cases[] = {{31, 31}, {0, 0}, {1, 1}, {17, 17}};
    for (const auto& c : cases) {
        dir.WriteLines("ressources.tsr", RessourceLines(c.lines));
        EXPECT_EQ(MessageOf<EStringListError>([] { LoadRessources(); }), IndexError(c.missing))
            << c.lines << " lines";
    }
    // Without the file, the load fails with the open error and its message names the path.
    std::filesystem::remove(RessourcePath());
    const std::string message = MessageOf<EFOpenError>([] { LoadRessources(); }).Utf8();
    EXPECT_EQ(message.rfind(OpenErrorHead(RessourcePath()), 0), 0u) << message;
}

// ============================================== locks of other programs

// Who else holds a lock on every catalogue file while the programs start.
enum class CatalogueHolder { ReaderOnly, Rewriter };

// Runs once with a holder that may only read the files and once with a holder that may rewrite
// them.
class CatalogueLocks : public CatalogueTest, public ::testing::WithParamInterface<CatalogueHolder> {};

// No program writes the catalogue, so its readers take no lock: neither
// another user who may only read it (with flock alone, as `flock -x`
// takes it, and a shared lock) nor one who may write it (with the lock a
// rewrite holds) keeps the programs from starting. A lock would make the
// read give up after a while with "… wird gerade von einem anderen
// Programm gespeichert".
TEST_P(CatalogueLocks, HoldNoStartUp)
{
    // Holding a lock as another user needs the super-user, so without it the test is skipped.
    if (geteuid() != 0) GTEST_SKIP() << "another user needs the super-user";
    // Opens the folder and files to other users, so the ordinary user can open them to lock them.
    chmod(dir.Path().c_str(), 0755);
    dir.WriteLines("planets.tsr", kWorkedExample + Lines{"!"});
    dir.WriteLines("buildings.tsr", BuildingLines());
    dir.WriteLines("ressources.tsr", RessourceLines());
    std::vector<std::unique_ptr<ReadersLocks>> readers;
    std::vector<std::unique_ptr<RewritersLock>> rewriters;
    for (const std::string& path : {PlanetPath(), BuildingPath(), RessourcePath()}) {
        chmod(path.c_str(), 0644);
        if (GetParam() == CatalogueHolder::ReaderOnly) {
            // Takes the read-side locks on the file as kOrdinaryUser; whatever failed is shown in
            // the message.
            readers.push_back(std::make_unique<ReadersLocks>(path, kOrdinaryUser));
            ASSERT_TRUE(readers.back()->Held()) << path << ": " << readers.back()->Failure();
        } else {
            rewriters.push_back(std::make_unique<RewritersLock>(path));
            ASSERT_TRUE(rewriters.back()->Held()) << path;
        }
    }
    // All three loads must finish and read the files while the locks are held.
    LoadPlanets();
    LoadBuildings();
    LoadRessources();
    EXPECT_EQ(info.planet[0].name, "Standardplanet");
    EXPECT_EQ(info.building[54].name, "Geb\xE4ude 54");
    EXPECT_EQ(info.ressource[15].name, "Rohstoff 15");
}

// The cases are named "AReaderOnly" and "ARewriter".
INSTANTIATE_TEST_SUITE_P(Holders, CatalogueLocks,
                         ::testing::Values(CatalogueHolder::ReaderOnly, CatalogueHolder::Rewriter),
                         [](const ::testing::TestParamInfo<CatalogueHolder>& i) {
                             return std::string(i.param == CatalogueHolder::ReaderOnly ? "AReaderOnly"
                                                                                        : "ARewriter");
                         });

// ================================================== the program's folder

// The program in a folder whose name holds letters of any script finds its
// three catalogue files there, and a message names the folder as it is.
class ProgramFolderNames : public CatalogueTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProgramFolderNames, CatalogueFilesAreFoundBesideTheProgram)
{
    const std::string folder = GetParam();
    // The folder name holds letters of the script under test; the program is placed inside it.
    std::filesystem::create_directory(dir / folder);
    dir.WriteLines(folder + "/planets.tsr", kWorkedExample + kBang);
    dir.WriteLines(folder + "/buildings.tsr", BuildingLines());
    dir.WriteLines(folder + "/ressources.tsr", RessourceLines());
    // The program now lives in the subfolder, so its catalogue files are looked for there.
    SetExeName(dir.File(folder + "/planner"));
    LoadPlanets();
    LoadBuildings();
    LoadRessources();
    EXPECT_EQ(info.planet[0].name, "Standardplanet");
    EXPECT_EQ(info.building[54].bsp, 0);
    EXPECT_EQ(info.ressource[3].name, "Rohstoff 3");

    // With the planet file gone, the message must name the folder exactly as its name was written.
    std::filesystem::remove(dir / (folder + "/planets.tsr"));
    const std::string message = MessageOf<EFOpenError>([] { LoadPlanets(); }).Utf8();
    EXPECT_EQ(message.rfind(OpenErrorHead(dir / (folder + "/planets.tsr")), 0), 0u) << message;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ProgramFolderNames,
                         ::testing::Values("Planer ü", "иван", "日本", "中国", "Größe 日本 иван"));

// ================================================== the whole start-up

TEST_F(CatalogueTest, FiveRoutinesInStartUpOrder)
{
    // Two planet blocks are written, the second with 4 columns, 3 surface rows and no orbit rows.
    dir.WriteLines("planets.tsr", kWorkedExample + PlanetBlock(2, 4, 3, 0) + kBang);
    dir.WriteLines("buildings.tsr", BuildingLines());
    dir.WriteLines("ressources.tsr", RessourceLines());
    // The five routines run in start-up order: field table, planets, buildings, terraformings,
    // resources. The checks below must then hold across all the tables.
    InitFields();
    LoadPlanets();
    LoadBuildings();
    InitTerraformings();
    LoadRessources();

    // Every field type has flags for all 55 buildings and 17 terraformings.
    for (const InfoField& f : info.field) {
        EXPECT_EQ(f.canBuild.size(), 55u);
        EXPECT_EQ(f.canTerraform.size(), 17u);
    }
    // For every planet type the grids match the stored sizes, the empty types (0 columns)
    // included.
    for (const InfoPlanet& p : info.planet) {
        ASSERT_EQ(p.surface.size(), static_cast<size_t>(p.columns));
        ASSERT_EQ(p.orbit.size(), static_cast<size_t>(p.columns));
        for (int c = 0; c < p.columns; ++c) {
            EXPECT_EQ(p.surface[c].size(), static_cast<size_t>(p.surfaceRows));
            EXPECT_EQ(p.orbit[c].size(), static_cast<size_t>(p.orbitRows));
        }
    }
    // The second block has no orbit rows, so each of its four columns has an empty orbit entry.
    EXPECT_EQ(info.planet[1].orbit, (FieldGrid{{}, {}, {}, {}}));
    EXPECT_EQ(info.building[48].production[12], BuildingValue(48, 23 + 12)) << "the file's value until a plan starts";
    EXPECT_EQ(info.building[51].bsp, 1000);
    // InitTerraformings, which ran after the buildings, sets this built-in cost.
    EXPECT_EQ(info.terraforming[15].cost[5], 2000);
    EXPECT_EQ(info.ressource[15].name, "Rohstoff 15");
}

}  // namespace
