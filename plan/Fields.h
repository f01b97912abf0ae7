#pragma once
// The fields of one plan state: surface and orbit grids,
// indexed [column][row]. The orbit grid has one entry per column even when
// the planet type has no orbit rows. The default destructor destroys the
// grids in reverse order of declaration (orbit before surface).
#include <vector>

#include "plan/Field.h"

using FieldCells = std::vector<std::vector<Field>>;  // [column][row]

class Fields {
public:
    FieldCells surface;
    FieldCells orbit;
};
