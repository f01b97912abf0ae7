// The production half of the evaluation: storage, EPS and what the colony
// makes and uses of each resource per tick, written into grdTick.
#include <array>

#include "catalogue/Info.h"
#include "plan/ActPlan.h"
#include "plan/CatalogueIndex.h"
#include "plan/Evaluation.h"
#include "planner/TfrmMain.h"
#include "platform/SysUtils.h"

namespace {

// The game keeps production in single precision: every addition is done in
// double and the result stored back as a 32-bit float.
void AddTo(float& entry, double change) { entry = static_cast<float>(static_cast<double>(entry) + change); }

struct ProductionSums {
    long long storage = 0;
    long long eps = 0;
    std::array<float, kRessourceCount> production{};
    int activeFarms = 0;   // running farms on the surface
    bool booster = false;  // a running farm booster in the orbit

    void Add(const Field& field, bool onSurface)
    {
        if (field.building < 0 || field.building >= kBuildingCount) return;
        const InfoBuilding& b = info.building[field.building];
        // Storage and EPS count whether the building runs or not.
        storage += b.storage;
        eps += b.eps;
        if (!field.active) return;
        if (onSurface && (field.building == farmBuilding || field.building == waterFarmBuilding)) ++activeFarms;
        if (!onSurface && field.building == farmBoostBuilding) booster = true;
        for (int i = 0; i < kRessourceCount; ++i) AddTo(production[i], b.production[i]);
    }
};

}  // namespace

void ActPlan::ShowProduction()
{
    if (planetType < 0 || planetType >= kPlanetCount) return;

    TStringGrid* grid = frmMain->grdTick;
    grid->SetRowCount(19);

    ProductionSums sums;
    for (size_t c = 0; c < fields.surface.size(); ++c) {
        for (const Field& field : fields.surface[c]) sums.Add(field, true);
        if (c < fields.orbit.size())
            for (const Field& field : fields.orbit[c]) sums.Add(field, false);
    }
    auto& production = sums.production;
    // However many boosters circle the planet, the farms get the bonus once.
    if (sums.booster) AddTo(production[1], sums.activeFarms);
    AddTo(production[1], -static_cast<double>(PopulationUse(ressources.population)));
    AddTo(production[8], 0.1 * ressources.scientists);

    grid->SetCell(0, 0, "Lagerraum");
    grid->SetCell(1, 0, IntToStr(SaturateToInt(sums.storage)));
    grid->SetCell(0, 1, "EPS");
    grid->SetCell(1, 1, IntToStr(SaturateToInt(sums.eps)));
    grid->SetCell(0, 2, "");
    grid->SetCell(1, 2, "");
    for (int i = 0; i < kRessourceCount; ++i) {
        // Only research comes in tenths (0.1 per scientist).
        const int digits = i == 8 ? 1 : 0;
        grid->SetCell(0, 3 + i, info.ressource[i].name);
        grid->SetCell(1, 3 + i, FloatToStrF(production[i], ffFixed, 15, digits));
    }
}
