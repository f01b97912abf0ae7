/*
 * Redraws the cost grid with the view of each radio button that reports checked; if several did,
 * the last view drawn stays visible.
 */
#include "plan/CheckedCostView.h"

#include "plan/Globals.h"
#include "planner/TfrmMain.h"

void ShowCheckedCostView()
{
    if (frmMain->rbtAll->Checked()) actPlan.ShowTotalCosts();
    if (frmMain->rbtBuildings->Checked()) actPlan.ShowBuildingCosts();
    if (frmMain->rbtTerraformings->Checked()) actPlan.ShowTerraformingCosts();
}
