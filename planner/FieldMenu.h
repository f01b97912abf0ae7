#pragma once
// Rebuilds the field popup menu frmMain->menPopup for the selected field of
// actPlan: "Abreißen", the on/off entry, "Bauen" with the buildings offered
// and "Terraforming" with the restore entry and the terraformings offered.
void BuildFieldMenu();
