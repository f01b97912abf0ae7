#pragma once
// The field on which the field popup menu acts. Its operations
// act on the `fields` of `actPlan` and check no bounds: the popup menu sets
// the selection from a field picture of the current plan.

class Field;

class Selection {
public:
    int column = 0;
    int row = 0;
    bool onSurface = false;  // true: surface grid of `fields`; false: orbit grid

    // The selected field of actPlan.fields (surface or orbit by onSurface).
    Field& GetField();
    void SetActive(bool active);
    bool IsActive();
    bool IsBuilt();
    int FieldType();

    // Building and terraforming:
    // places building n on the selected field / applies terraforming t.
    void Build(int building);
    void Terraform(int terraforming);
};
