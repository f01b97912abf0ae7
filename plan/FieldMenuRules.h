#pragma once
// What the field popup menu offers on the selected field of actPlan: the
// buildings, the terraformings, the restore entry and the switch entry.
// Every rule is read afresh against the plan and the catalogue of the moment,
// so the answers follow each edit.
#include <vector>

// Building n (0..54) may be placed on the selected field.
bool BuildingOffered(int building);
// Terraforming t (0..16) may be applied to the selected field.
bool TerraformingOffered(int terraforming);
// The field may get back its initial field type ("Anfangszustand").
bool RestoreOffered();

// The on/off entry of a built field: none for the buildings that never run.
enum class SwitchEntry { none, switchOff, switchOn };
SwitchEntry SwitchEntryOf();

// The selected field's type in the plan's initialFields.
int InitialFieldType();

// The buildings and terraformings offered, in ascending number.
std::vector<int> OfferedBuildings();
std::vector<int> OfferedTerraformings();
