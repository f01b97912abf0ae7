/*
 * Fills the terraforming part of the global catalogue `info` from a built-in table in terraforming
 * order: each entry's name, the field type it produces, and its cost per resource. Costs are
 * listed sparsely as resource/amount pairs. InitTerraformings clears the whole cost array and then
 * writes each listed amount, so a resource that is not listed costs 0. Which field types allow a
 * terraforming is recorded in the field table's canTerraform flags, not here.
 */
#include <initializer_list>
#include <utility>

#include "catalogue/Catalogue.h"
#include "catalogue/Info.h"

namespace {

struct TerraformingRow {
    const char* name;  // UTF-8
    int result;        // field type
    std::initializer_list<std::pair<int, int>> cost;  // {resource, amount}
};

// In terraforming order; the comment names the one field type that allows it.
const TerraformingRow kTerraformings[kTerraformingCount] = {
    {"Dyson-Sphäre erschaffen (Dyson-Sphären-Konstr.)", 8, {{0, 50}, {2, 50}, {4, 100}, {5, 100}}},  // Weltraum
    {"Weltall erschaffen", 0, {{0, 10}}},                                   // Dyson Sphere
    {"Wiese erschaffen", 1, {{0, 50}, {1, 100}, {3, 200}}},                 // Wasser
    {"Wiese erschaffen (Terraforming)", 1, {{0, 50}, {1, 200}}},            // Eis
    {"Wiese erschaffen (Terraforming)", 1, {{0, 50}, {1, 200}}},            // Wüste
    {"Wiese erschaffen (Terraforming)", 1, {{0, 5}}},                       // Wald
    {"Wald erschaffen", 2, {{0, 10}, {1, 30}}},                             // Wiese
    {"Eis erschaffen (Globale Spregungen)", 3, {{7, 10}}},                  // Eisformation
    {"Eis erschaffen (Globale Spregungen)", 3, {{7, 10}}},                  // Gebirge
    {"Gebirge erschaffen (Tektonik)", 5, {{0, 100}, {6, 50}, {7, 20}}},     // Eis
    {"Kernspalte erschaffen (Level 7)", 14, {{0, 50}}},                     // Eis
    {"Wüste erschaffen (Globale Spregungen)", 4, {{7, 10}}},                // Wüstengebirge
    {"Wüstengebirge erschaffen (Tektonik)", 7, {{0, 100}, {6, 50}, {7, 20}}},  // Wüste
    {"Krater erschaffen (Globale Spregungen)", 10, {{7, 10}}},              // Gestein
    {"Gestein erschaffen (Kaskaden-Schmelze)", 9, {{0, 200}}},              // Krater
    {"Gestein erschaffen (Terraforming)", 9, {{0, 50}, {5, 2000}}},         // Lava
    {"Vulkan erschaffen (Tektonik)", 13, {{0, 100}, {6, 50}, {7, 20}}},     // Gestein
};

}  // namespace

void InitTerraformings()
{
    for (int t = 0; t < kTerraformingCount; ++t) {
        InfoTerraforming& tf = info.terraforming[t];
        tf.name = Ansi(kTerraformings[t].name);
        // A field type 0..14, e.g. terraforming 14 gives 9 (Gestein).
        tf.result = kTerraformings[t].result;
        // Clearing first keeps amounts from an earlier call out of entries that no longer list
        // that resource.
        tf.cost.fill(0);
        // Row 2's pairs {0, 50}, {1, 100}, {3, 200} give cost[0] = 50, cost[1] = 100 and cost[3] =
        // 200. A resource listed twice keeps its last amount, and every resource number must be
        // below 16.
        for (const auto& [ressource, amount] : kTerraformings[t].cost) tf.cost[ressource] = amount;
    }
}
