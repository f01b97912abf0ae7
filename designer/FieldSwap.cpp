// The field swap, the designer's only edit: a left release over one surface
// field and then over another exchanges their field types, in the current
// layout and in the initial field types alike, and redraws both.
#include "designer/Globals.h"
#include "designer/Graphic.h"
#include "designer/TfrmMain.h"

namespace {

constexpr int kSurfaceTag = 10000;  // surface pictures: 10000 + 100 x + y

// Both fields take the other's current type as their current and their
// initial type. The initial types follow the current ones rather than being
// exchanged among themselves, so after a swap both grids agree on a and b.
void Swap(FieldPosition a, FieldPosition b)
{
    Field& currentA = actPlan.fields.surface[a.x][a.y];
    Field& currentB = actPlan.fields.surface[b.x][b.y];
    const int t = currentA.fieldType;
    currentA.fieldType = currentB.fieldType;
    actPlan.initialFields.surface[a.x][a.y].fieldType = currentB.fieldType;
    currentB.fieldType = t;
    actPlan.initialFields.surface[b.x][b.y].fieldType = t;

    graphic.DrawField(a.x, a.y, currentA.fieldType, true);
    graphic.DrawField(b.x, b.y, currentB.fieldType, true);
    unsavedChanges = true;
}

}  // namespace

void TfrmMain::PopupOpen(TObject* Sender, TMouseButton Button, TShiftState /*Shift*/, int /*X*/, int /*Y*/)
{
    if (Button != mbLeft) return;
    const auto* picture = dynamic_cast<const TComponent*>(Sender);
    if (!picture) return;
    // Only surface fields take part. An orbit picture's Tag (100 x + y)
    // would decode to no surface field, so its release changes nothing, not
    // even a pending first pick.
    const int tag = picture->Tag;
    if (tag < kSurfaceTag) return;
    const FieldPosition at{(tag - kSurfaceTag) / 100, (tag - kSurfaceTag) % 100};
    // The swap redraws the field released on, whose picture goes with it:
    // Sender is not used from here on.

    if (!pickPending) {
        firstPick = at;  // nothing is drawn and no mark shows the pick
    } else {
        secondPick = at;
        Swap(firstPick, secondPick);
    }
    pickPending = !pickPending;
}
