// The three cost views of grdGesRess and the BSP that the total view
// writes into lblBSP.
#include "catalogue/Info.h"
#include "plan/ActPlan.h"
#include "plan/CatalogueIndex.h"
#include "plan/Evaluation.h"
#include "plan/FieldWalk.h"
#include "planner/TfrmMain.h"
#include "platform/SysUtils.h"

namespace {

enum class CostView { total, buildings, terraformings };

// A cost total by resource; the totals hold 16 elements once a plan exists.
long long CostAt(const CostCell& costs, int i)
{
    return i < static_cast<int>(costs.size()) ? costs[i] : 0;
}

// Credits are no cost total: they follow from the credit buildings on the
// plan, in operation or not.
long long Credits(ActPlan& plan)
{
    return 600LL * plan.CountBuildings(creditBuilding52) + 550LL * plan.CountBuildings(creditBuilding53);
}

void ShowCosts(ActPlan& plan, CostView view)
{
    const Ressources& r = plan.ressources;
    TStringGrid* grid = frmMain->grdGesRess;
    grid->SetRowCount(17);
    for (int i = 0; i < kRessourceCount; ++i) {
        long long value = 0;
        if (view != CostView::terraformings) value += CostAt(r.buildingCosts, i);
        if (view != CostView::buildings) value += CostAt(r.terraformingCosts, i);
        grid->SetCell(0, i, info.ressource[i].name);
        grid->SetCell(1, i, IntToStr(SaturateToInt(value)));
    }
    grid->SetCell(0, 16, "Credits");
    grid->SetCell(1, 16, view == CostView::terraformings ? AnsiString("0") : IntToStr(SaturateToInt(Credits(plan))));
}

int Bsp(const Field& field)
{
    if (field.building < 0 || field.building >= kBuildingCount) return 0;
    return info.building[field.building].bsp;
}

}  // namespace

void ActPlan::ShowTotalCosts()
{
    ShowCosts(*this, CostView::total);

    // The two passive BSP buildings never run, yet their BSP is there; in
    // the orbit only running buildings count.
    long long bsp = 0;
    ForEachField(fields, [&](const Field& field, int, int, bool onSurface) {
        const bool passiveBsp = field.building == passiveBspBuilding51 || field.building == passiveBspBuilding50;
        if (field.active || (onSurface && passiveBsp)) bsp += Bsp(field);
    });
    frmMain->lblBSP->SetCaption(IntToStr(SaturateToInt(bsp)));
}

void ActPlan::ShowBuildingCosts() { ShowCosts(*this, CostView::buildings); }

void ActPlan::ShowTerraformingCosts() { ShowCosts(*this, CostView::terraformings); }
