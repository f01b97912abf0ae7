// The production half of the evaluation: storage, EPS and what the colony
// makes and uses of each resource per tick, written into grdTick.
#include "catalogue/Info.h"
#include "plan/ActPlan.h"
#include "plan/CatalogueIndex.h"
#include "plan/Evaluation.h"
#include "plan/ProductionSums.h"
#include "planner/TfrmMain.h"
#include "platform/SysUtils.h"

void ActPlan::ShowProduction()
{
    if (planetType < 0 || planetType >= kPlanetCount) return;

    TStringGrid* grid = frmMain->grdTick;
    grid->SetRowCount(19);

    auto sums = ProductionSums<float>::Of(fields);
    auto& production = sums.production;
    Accumulate(production[1], -static_cast<double>(PopulationUse(ressources.population)));
    Accumulate(production[8], 0.1 * ressources.scientists);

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
