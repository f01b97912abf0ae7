#pragma once
// The game catalogue: 55 buildings, 15 field types, 10 planet types,
// 17 terraformings and 16 resources in one global object `info`. The index
// into each array is the identifier of the building, field type, planet type,
// terraforming or resource everywhere in the programs; no record carries its
// own number. Texts are Windows-1252 byte strings.
#include <array>
#include <vector>

#include "platform/AnsiString.h"

constexpr int kBuildingCount = 55;
constexpr int kFieldCount = 15;
constexpr int kPlanetCount = 10;
constexpr int kTerraformingCount = 17;
constexpr int kRessourceCount = 16;

// A value per resource 0..15.
using RessourceValues = std::array<int, kRessourceCount>;
// A grid of field types, indexed [column][row].
using FieldGrid = std::vector<std::vector<int>>;

// A grid of `columns` columns of `rows` default entries, [column][row]. A
// planet type without columns may claim any number of rows: nothing is
// built for them then.
template <class T>
std::vector<std::vector<T>> MakeGrid(int columns, int rows)
{
    std::vector<std::vector<T>> grid(static_cast<size_t>(columns));
    for (std::vector<T>& column : grid) column.resize(static_cast<size_t>(rows));
    return grid;
}

// One building; read from "buildings.tsr" except `bsp`, which is built in.
struct InfoBuilding {
    AnsiString name;
    AnsiString image;               // picture folder below the field type's folder
    RessourceValues cost{};         // construction cost per resource
    RessourceValues production{};   // per tick; negative is consumption
    int storage = 0;                // "Lagerraum" added
    int eps = 0;
    int housing = 0;
    int attractiveness = 0;
    int bsp = 0;
    int workers = 0;
};

// One field type; built in.
struct InfoField {
    AnsiString name;
    AnsiString image;               // folder below "images", "\" separated
    std::vector<bool> canBuild;     // kBuildingCount flags once filled
    std::vector<bool> canTerraform; // kTerraformingCount flags once filled
};

// One planet type; read from "planets.tsr" (the file line of each value in
// brackets; the record's order differs from the file's).
struct InfoPlanet {
    AnsiString name;            // [0] not shown anywhere
    AnsiString image;           // [1] icon, relative to "images", with extension
    int attractiveness = 0;     // [8] base attractiveness
    int maxCraterFields = 0;    // [5] most fields of type 10
    int maxRiftFields = 0;      // [6] most fields of type 14
    int maxVolcanoFields = 0;   // [7] most fields of type 13
    int orbitalYield = 0;       // [9] resource 0 of building 36
    int desertYield = 0;        // [10] resource 0 of building 12
    int maxBuilding47 = 0;      // [11]
    int mountainYield = 0;      // [12] resource 3 of building 46
    int maxBuilding49 = 0;      // [13]
    int conditionalYield = 0;   // [14] resource 12 of building 48; offered when > 0
    int columns = 0;            // [2] width of both grids
    int surfaceRows = 0;        // [3]
    int orbitRows = 0;          // [4] 0: no orbit (the orbit then holds `columns` empty columns)
    FieldGrid surface;          // columns x surfaceRows
    FieldGrid orbit;            // columns x orbitRows
};

// One terraforming; built in.
struct InfoTerraforming {
    AnsiString name;
    int result = 0;             // field type the terraforming gives the field
    RessourceValues cost{};
};

// One resource; read from "ressources.tsr".
struct InfoRessource {
    AnsiString name;
    AnsiString image;           // icon, relative to "images", with extension
};

struct Info {
    std::array<InfoBuilding, kBuildingCount> building;
    std::array<InfoField, kFieldCount> field;
    std::array<InfoPlanet, kPlanetCount> planet;
    std::array<InfoTerraforming, kTerraformingCount> terraforming;
    std::array<InfoRessource, kRessourceCount> ressource;
};

// The one catalogue of the program.
extern Info info;
