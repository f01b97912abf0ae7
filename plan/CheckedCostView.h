#pragma once
// Runs the cost view of the checked radio button of "Gesamtaufbaukosten"
// (tested in the order rbtAll, rbtBuildings, rbtTerraformings), after an
// edit of the plan changed the costs.
void ShowCheckedCostView();
