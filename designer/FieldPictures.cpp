// Field pictures: Graphic::DrawField. A field shows as the plain frame of an
// empty field (image 4 of imlOthers, the only frame the designer shows) and
// above it its field type; a left release on the field-type picture runs
// the field swap (TfrmMain::PopupOpen). There is no popup menu.
#include "designer/Globals.h"
#include "designer/Graphic.h"
#include "designer/TfrmMain.h"
#include "planner/FieldPictures.h"

namespace {

constexpr int kEmptyFieldFrame = 4;  // "i.gif"

}  // namespace

void Graphic::DrawField(int column, int row, int fieldType, bool onSurface)
{
    TfrmMain* form = frmMain;
    TWinControl* box = onSurface ? form->grpPlanet : form->grpOrbit;
    PictureCells& grid = onSurface ? actPlan.pictures.surface : actPlan.pictures.orbit;
    TImage* content = MakeFieldPictures(
        grid[column][row], form, box, column, row, onSurface, *form->imlOthers, kEmptyFieldFrame,
        [form](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
            form->PopupOpen(Sender, Button, Shift, X, Y);
        });
    ShowFieldType(content, *form->imlFields, fieldType);
}
