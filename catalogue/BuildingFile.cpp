#include "catalogue/Catalogue.h"
#include "catalogue/Info.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

// Built-in BSP values; every other building keeps 0.
struct BspRow {
    int building;
    int bsp;
};
const BspRow kBsp[] = {{0, 100}, {1, 150}, {2, 150}, {45, 150}, {50, 500}, {51, 1000}};

}  // namespace

void LoadBuildings()
{
    TStringList lines;
    // No program writes the catalogue: nothing is waited for.
    lines.LoadFromFile(ProgramFolder().Join("buildings.tsr"), ReadLock::None);
    // 55 blocks of 39 lines, read in order with one line counter.
    int line = 0;
    const auto text = [&]() -> const AnsiString& { return lines[line++]; };
    const auto number = [&]() { return StrToInt(lines[line++]); };
    for (InfoBuilding& b : info.building) {
        b.name = text();
        b.image = text();
        b.storage = number();
        b.eps = number();
        b.housing = number();
        b.attractiveness = number();
        b.workers = number();
        for (int& c : b.cost) c = number();
        for (int& p : b.production) p = number();
    }
    for (const BspRow& row : kBsp) info.building[row.building].bsp = row.bsp;
}
