// Reading colony files of every layout into plain values, and rejecting the
// bad ones before anything of the plan is touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "catalogue/Info.h"
#include "files/ColonyData.h"
#include "files/ColonyFile.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

// Every planet type gets two columns, one surface row and one orbit row;
// planet type 3 has no orbit.
class ColonyParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int p = 0; p < kPlanetCount; ++p) {
            InfoPlanet& planet = info.planet[p];
            planet.columns = 2;
            planet.surfaceRows = 1;
            planet.orbitRows = p == 3 ? 0 : 1;
            // Every surface field defaults to type 1 and every orbit field to 0.
            planet.surface.assign(2, std::vector<int>(1, 1));
            planet.orbit.assign(2, std::vector<int>(planet.orbitRows, 0));
        }
    }
    // Restores a default Info, so the shrunken planets do not reach other tests.
    void TearDown() override { info = Info(); }
};

struct Layout {
    std::vector<std::string> head;  // version, planet, reputation, skipped lines
    std::vector<std::string> fields;
    // The people lines: the parser takes the first as housing, the fifth as scientists and the
    // sixth as soldiers.
    std::vector<std::string> people{"40", "12", "1", "2", "3", "4"};
};

std::vector<std::string> Repeat(const std::string& value, int count)
{
    return std::vector<std::string>(count, value);
}

// One record per field: surface field of column 0, orbit of column 0, ...
std::vector<std::string> Records(int planet)
{
    std::vector<std::string> out;
    // Planet type 3 has no orbit, so it has one record per column.
    const int perColumn = planet == 3 ? 1 : 2;
    for (int x = 0; x < 2; ++x)
        for (int f = 0; f < perColumn; ++f) {
            // Only the surface field of column 1 has a building, 6, switched on; all others hold
            // -1 and 0.
            const bool building = x == 1 && f == 0;
            out.push_back(f == 0 ? "2" : "0");                 // field type
            out.push_back(building ? "1" : "0");               // active
            out.push_back(building ? "6" : "-1");              // building
            // Each record's first cost is 10 × column + side, so the orbit of column 1 holds 11.
            for (int k = 0; k < 16; ++k) out.push_back(k == 0 ? std::to_string(10 * x + f) : "0");
        }
    return out;
}

// 32 lines alternating terraforming and building cost per resource: 100 to 115 and 200 to 215.
std::vector<std::string> CostPairs()
{
    std::vector<std::string> out;
    for (int k = 0; k < 16; ++k) {
        out.push_back(std::to_string(100 + k));  // terraforming
        out.push_back(std::to_string(200 + k));  // building
    }
    return out;
}

// Flattens the parts in order into one list, one entry per string.
TStringList Join(std::initializer_list<std::vector<std::string>> parts)
{
    TStringList list;
    for (const auto& part : parts)
        for (const auto& line : part) list.Add(line);
    return list;
}

TStringList Class2(int planet = 0)
{
    std::vector<std::string> head{"064", std::to_string(planet), "2500"};
    // The 16 summary lines plus storage and EPS are not read, so any text will do; with 3 head
    // lines and 32 cost lines the first record starts at index 53.
    auto skipped = Repeat("x", 18);
    // The limit switched on, with the text "30".
    std::vector<std::string> limit{"1", "30"};
    // One initial type per field in record order: column 0's surface 4, column 1's surface 5, the
    // orbits 0.
    std::vector<std::string> initial = planet == 3 ? std::vector<std::string>{"4", "5"}
                                                   : std::vector<std::string>{"4", "0", "5", "0"};
    return Join({head, skipped, CostPairs(), Records(planet), Layout{}.people, limit, initial});
}

// The message (UTF-8) of the error E that parsing `lines` raises.
template <class E>
std::string ErrorOf(const TStringList& lines)
{
    try {
        ParseColony(lines);
    } catch (const Exception& e) {
        // A different exception type yields its message behind "wrong exception: ", and no
        // exception yields "no error", so either fails a comparison with the expected text.
        if (dynamic_cast<const E*>(&e) == nullptr) return "wrong exception: " + e.Message.Utf8();
        return e.Message.Utf8();
    }
    return "no error";
}

}  // namespace

TEST(ColonyVersionClass, ComparesExactly)
{
    // Versions are compared as whole strings: no blank is trimmed, "0.6" is no match though it
    // starts "0.6.1", and anything unknown gives -1.
    const std::vector<std::pair<std::string, int>> cases{
        {"0.0", 0}, {"0.6.1", 1}, {"0.6.2", 1}, {"063", 1}, {"064", 2},
        {"064 ", -1}, {" 064", -1}, {"065", -1}, {"abc", -1}, {"0.6", -1}};
    for (const auto& [text, cls] : cases) EXPECT_EQ(GetSaveVersionClass(text), cls) << text;
}

TEST_F(ColonyParserTest, ReadsTheCurrentLayoutWhole)
{
    // Planet 0: two columns, each with one surface and one orbit record.
    const ColonyData d = ParseColony(Class2());
    EXPECT_EQ(d.versionClass, 2);
    EXPECT_EQ(d.planetType, 0);
    EXPECT_TRUE(d.hasReputation);
    EXPECT_EQ(d.reputation, 2500);
    EXPECT_EQ(d.terraformingCosts[15], 115);
    EXPECT_EQ(d.buildingCosts[0], 200);
    ASSERT_EQ(d.surface.size(), 2u);
    EXPECT_EQ(d.surface[1][0].building, 6);
    EXPECT_TRUE(d.surface[1][0].active);
    EXPECT_EQ(d.surface[1][0].fieldType, 2);
    EXPECT_EQ(d.orbit[1][0].terraformingCosts[0], 11);
    EXPECT_EQ(d.orbit[0][0].building, -1);
    EXPECT_EQ(d.scientists, 3);
    EXPECT_EQ(d.soldiers, 4);
    EXPECT_TRUE(d.hasLimit);
    EXPECT_TRUE(d.limitOn);
    EXPECT_EQ(d.populationLimitText, "30");
    ASSERT_TRUE(d.hasInitialFieldTypes);
    EXPECT_EQ(d.initialSurface[1][0], 5);
    EXPECT_EQ(d.initialOrbit[1][0], 0);
}

TEST_F(ColonyParserTest, OptionalBlocksOfTheCurrentLayout)
{
    TStringList withoutInitial = Class2();
    // Dropping the four initial types leaves a file that ends with the limit.
    withoutInitial.Strings.resize(withoutInitial.Strings.size() - 4);
    ColonyData d = ParseColony(withoutInitial);
    EXPECT_TRUE(d.hasLimit);
    EXPECT_FALSE(d.hasInitialFieldTypes);

    TStringList withoutLimit = withoutInitial;
    // Without the limit too, the file ends after the people lines and the limit reads as off.
    withoutLimit.Strings.resize(withoutLimit.Strings.size() - 2);
    d = ParseColony(withoutLimit);
    EXPECT_FALSE(d.hasLimit);
    EXPECT_FALSE(d.limitOn);

    TStringList limitCut = withoutInitial;
    // With only the limit's first line, reading the second fails, and the error names the list's
    // count.
    limitCut.Strings.pop_back();
    EXPECT_EQ(ErrorOf<EStringListError>(limitCut),
              std::string("Listenindex überschreitet das Maximum (") + std::to_string(limitCut.Count()) + ")");

    TStringList initialCut = Class2();
    // One initial type short fails the same way.
    initialCut.Strings.pop_back();
    EXPECT_NE(ErrorOf<EStringListError>(initialCut).find(std::string("Listenindex")), std::string::npos);
}

TEST_F(ColonyParserTest, PlanetWithoutOrbitHasNoOrbitRecords)
{
    const ColonyData d = ParseColony(Class2(3));
    // The orbit still has one entry per column, each empty.
    EXPECT_EQ(d.orbit.size(), 2u);
    EXPECT_TRUE(d.orbit[0].empty());
    EXPECT_EQ(d.surface[1][0].building, 6);
    EXPECT_EQ(d.initialSurface[1][0], 5);
}

// A planet type without columns may claim any number of rows: its file has
// no field records, and reading it builds nothing for the rows. Run in a
// child whose address space is limited to 256 MB.
TEST_F(ColonyParserTest, PlanetWithoutColumnsBuildsNothingForItsRows)
{
    if (ORVALIS_UNDER_ASAN) GTEST_SKIP() << "AddressSanitizer needs far more address space";
    InfoPlanet& planet = info.planet[5];
    planet.columns = 0;
    // Zero columns with the largest int as row counts: anything sized by rows would exceed the
    // child's 256 MB of address space.
    planet.surfaceRows = planet.orbitRows = 2147483647;
    planet.surface.clear();
    planet.orbit.clear();
    // No field records between the cost pairs and the people lines.
    const TStringList file = Join({{"064", "5", "2500"}, Repeat("x", 18), CostPairs(), Layout{}.people, {"1", "30"}});
    // The child returns the sizes of both grids and the limit text; a failure there ends only the
    // child.
    const ChildOutcome outcome = RunInChild([&file] {
        LimitAddressSpace(256u << 20);
        const ColonyData d = ParseColony(file);
        return std::to_string(d.surface.size()) + " " + std::to_string(d.orbit.size()) + " " + d.populationLimitText;
    });
    // When the child's outcome is a skip, this is skipped with its text.
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "0 0 30");
}

TEST_F(ColonyParserTest, OlderLayouts)
{
    // Class 1: no storage/EPS lines, no initial field types.
    ColonyData d = ParseColony(Join({{"0.6.2", "1", " 12"}, Repeat("x", 16), CostPairs(), Records(1),
                                     Layout{}.people, {"0", "7"}, {"99"}}));
    // The reputation text keeps its leading blank while the number is 12, and the "99" after the
    // limit is not read.
    EXPECT_EQ(d.versionClass, 1);
    EXPECT_EQ(d.planetType, 1);
    EXPECT_EQ(d.reputationText, " 12");
    EXPECT_EQ(d.reputation, 12);
    EXPECT_EQ(d.terraformingCosts[0], 100);
    EXPECT_EQ(d.populationLimit, 7);
    EXPECT_FALSE(d.hasInitialFieldTypes);

    // Class 0 without a version line: the first line is the planet type, and
    // the optional block repeats the reputation.
    d = ParseColony(Join({{"5", "300"}, Repeat("x", 16), CostPairs(), Records(5), Layout{}.people,
                          {"1", "20", "400"}}));
    EXPECT_EQ(d.versionClass, 0);
    EXPECT_EQ(d.planetType, 5);
    EXPECT_EQ(d.reputation, 300);
    // The optional block's third line, 400, is the second reputation.
    EXPECT_TRUE(d.hasSecondReputation);
    EXPECT_EQ(d.secondReputation, 400);

    // Class 0 with the version line "0.0": the same, one line further down.
    d = ParseColony(Join({{"0.0", "5", "300"}, Repeat("x", 16), CostPairs(), Records(5), Layout{}.people}));
    EXPECT_EQ(d.versionClass, 0);
    // 215 is the last of the cost pairs.
    EXPECT_EQ(d.buildingCosts[15], 215);
    EXPECT_FALSE(d.hasLimit);

    // An unknown version: no reputation, cost pairs right after the planet.
    d = ParseColony(Join({{"064 ", "2"}, CostPairs(), Records(2), Layout{}.people}));
    // "064 " is unknown: no reputation, the cost pairs right after the planet type, and the people
    // lines still found after the records (housing 40).
    EXPECT_EQ(d.versionClass, -1);
    EXPECT_FALSE(d.hasReputation);
    EXPECT_EQ(d.terraformingCosts[0], 100);
    EXPECT_EQ(d.housing, 40);
}

TEST_F(ColonyParserTest, BadFilesRaiseTheReadersErrors)
{
    // An empty list fails at index 0 and a lone version line at 1; a planet line that is no
    // integer, even an empty one, raises a conversion error quoting it.
    EXPECT_EQ(ErrorOf<EStringListError>(TStringList()), std::string("Listenindex überschreitet das Maximum (0)"));
    EXPECT_EQ(ErrorOf<EStringListError>(Join({{"064"}})), std::string("Listenindex überschreitet das Maximum (1)"));
    EXPECT_EQ(ErrorOf<EConvertError>(Join({{"064", "eins"}})), std::string("'eins' ist kein gültiger Integerwert"));
    EXPECT_EQ(ErrorOf<EConvertError>(Join({{"064", ""}})), std::string("'' ist kein gültiger Integerwert"));

    TStringList cutInRecords = Class2();
    // Cut to 60 lines, inside the records; the error names 60.
    cutInRecords.Strings.resize(60);
    EXPECT_EQ(ErrorOf<EStringListError>(cutInRecords), std::string("Listenindex überschreitet das Maximum (60)"));
}

TEST_F(ColonyParserTest, ValuesThePlanCannotHoldAreRejected)
{
    struct Case {
        const char* what;
        size_t line;
        std::string value;
    };
    // Line 1 is the planet type; the first record starts at line 53.
    const std::vector<Case> cases{
        {"planet 10", 1, "10"},  {"planet -1", 1, "-1"},     {"field type 15", 53, "15"},
        {"field -1", 53, "-1"},  {"building 55", 55, "55"},  {"building -2", 55, "-2"},
        {"active without building", 54, "1"},
        {"initial field type 15", Class2().Strings.size() - 1, "15"},
    };
    // Indexes are 0-based: the planet type at 1 and, in the first record at 53, the field type at
    // 53, the active flag at 54 and the building at 55; that record has no building, so a 1 at 54
    // is an active field without one, and the last index is the last initial type.
    for (const Case& c : cases) {
        TStringList lines = Class2();
        lines.Strings[c.line] = c.value;
        // Any exception type counts; only the "Ungültige Datei" wording is checked.
        EXPECT_NE(ErrorOf<Exception>(lines).find(std::string("Ungültige Datei")), std::string::npos) << c.what;
    }
}
