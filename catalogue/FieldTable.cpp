/*
 * Fills the field-type part of the global catalogue `info` from a built-in table: each field
 * type's name, image folder and two flag vectors saying which buildings may stand on it and which
 * terraformings it allows. Rows list inclusive number ranges, not flags. InitFields first copies
 * the texts, then sizes every flag vector to the building or terraforming count with all flags
 * false, and only then lets SetFlags switch on each number a range covers. The row index is the
 * field type, so the table must stay in field-type order.
 */
#include <initializer_list>
#include <utility>

#include "catalogue/Catalogue.h"
#include "catalogue/Info.h"

namespace {

// Inclusive ranges of building or terraforming numbers; {n, n} is one number.
using Ranges = std::initializer_list<std::pair<int, int>>;

struct FieldRow {
    const char* name;   // UTF-8
    const char* image;  // folder below "images", "\" separated
    // Building numbers; an empty list, as for Eisformation and Lava, leaves every building
    // forbidden on that field type.
    Ranges canBuild;
    // Terraforming numbers, e.g. Wiese's {6, 6} allows terraforming 6 only.
    Ranges canTerraform;
};

// In field-type order. The folder numbers of types 11 to 14 are not in index
// order.
const FieldRow kFields[kFieldCount] = {
    {"Weltraum", "m\\1", {{36, 45}, {54, 54}}, {{0, 0}}},
    {"Wiese", "m\\2",
     {{0, 1}, {3, 4}, {6, 6}, {10, 11}, {16, 19}, {21, 34}, {52, 53}}, {{6, 6}}},
    {"Wald", "m\\3", {{9, 9}}, {{5, 5}}},
    {"Eis", "m\\4",
     {{2, 2}, {5, 5}, {7, 7}, {10, 10}, {16, 17}, {19, 24}, {27, 35}, {52, 52}},
     {{3, 3}, {9, 10}}},
    {"Wüste", "m\\5",
     {{2, 2}, {5, 5}, {7, 7}, {10, 10}, {12, 12}, {16, 17}, {19, 19}, {21, 24}, {27, 35}, {52, 52}},
     {{4, 4}, {12, 12}}},
    {"Gebirge", "m\\6", {{46, 47}, {49, 51}}, {{8, 8}}},
    {"Wasser", "m\\7", {{5, 5}, {7, 8}, {13, 13}, {20, 20}}, {{2, 2}}},
    {"Wüstengebirge", "m\\8", {{46, 48}, {50, 51}}, {{11, 11}}},
    {"Dyson Sphere", "m\\9",
     {{7, 7}, {10, 10}, {16, 17}, {19, 19}, {21, 24}, {27, 29}, {34, 34}}, {{1, 1}}},
    {"Gestein", "m\\10",
     {{2, 2}, {5, 5}, {7, 7}, {10, 10}, {16, 17}, {19, 19}, {21, 24}, {27, 35}, {46, 48}, {50, 52}},
     {{13, 13}, {16, 16}}},
    {"Krater", "m\\11", {{14, 14}}, {{14, 14}}},
    {"Eisformation", "m\\13", {}, {{7, 7}}},
    {"Lava", "m\\14", {}, {{15, 15}}},
    {"Vulkan", "m\\19", {{15, 15}}, {}},
    {"Kernspalte", "m\\12", {{15, 15}}, {}},
};

// Sets every flag from `from` to `to` inclusive, e.g. {16, 19} sets 16, 17, 18 and 19; a pair with
// from > to sets nothing. Each number must lie below the vector's size, which InitFields sets
// beforehand.
void SetFlags(std::vector<bool>& flags, Ranges ranges)
{
    for (const auto& [from, to] : ranges)
        for (int i = from; i <= to; ++i) flags[static_cast<size_t>(i)] = true;
}

}  // namespace

void InitFields()
{
    for (int t = 0; t < kFieldCount; ++t) {
        // The table's UTF-8 texts become the catalogue's Windows-1252 strings through Ansi.
        info.field[t].name = Ansi(kFields[t].name);
        info.field[t].image = Ansi(kFields[t].image);
    }
    // assign replaces any earlier contents, so a repeated call starts again from all-false flags;
    // SetFlags indexes into these vectors and needs them sized first.
    for (InfoField& f : info.field) f.canBuild.assign(kBuildingCount, false);
    for (InfoField& f : info.field) f.canTerraform.assign(kTerraformingCount, false);
    for (int t = 0; t < kFieldCount; ++t) {
        SetFlags(info.field[t].canBuild, kFields[t].canBuild);
        SetFlags(info.field[t].canTerraform, kFields[t].canTerraform);
    }
}
