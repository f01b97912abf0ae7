// The selection's read and write operations. No bounds are
// checked: the popup menu sets the selection from a field picture of the
// current plan.
#include "plan/Selection.h"

#include "plan/Globals.h"

Field& Selection::GetField()
{
    Fields& fields = actPlan.fields;
    return onSurface ? fields.surface[column][row] : fields.orbit[column][row];
}

void Selection::SetActive(bool active) { GetField().active = active; }

bool Selection::IsActive() { return GetField().active; }

bool Selection::IsBuilt() { return GetField().built; }

int Selection::FieldType() { return GetField().fieldType; }
