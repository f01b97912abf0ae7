#pragma once
// The designer's plan: a layout of field types for one planet type, and the
// pictures that show it. It knows no buildings, markers, costs or staff.
#include <vector>

#include "plan/PlanGraphic.h"

// One field of the layout.
class Field {
public:
    int fieldType = 0;  // field type 0..14
};

using FieldCells = std::vector<std::vector<Field>>;  // [column][row]

// The surface and the orbit grid of a layout, indexed [column][row]. The
// orbit grid has one (empty) column per column even without orbit rows.
class Fields {
public:
    FieldCells surface;
    FieldCells orbit;
};

class ActPlan {
public:
    PlanGraphic pictures;   // frame and field-type picture of every field (owned by the main window)
    Fields fields;          // the current layout
    Fields initialFields;   // the initial field types, written at the end of a colony file
    int planetType = 0;     // 0..9; -1 from the main window's constructor until the first plan

    // Sizes the six grids for `planetType` (surviving entries keep their
    // values, new ones are 0 or empty) and forgets a pending first pick of
    // the field swap. Called only by Graphic::NewPlan, which fills them.
    void Init();
};
