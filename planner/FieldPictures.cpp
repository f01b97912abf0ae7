// Field pictures: Graphic::DrawField and Graphic::DrawBuilding.
//
// Every field is shown as two pictures created at run time with the main
// window as owner and the side's group box (grpPlanet / grpOrbit) as parent:
// a 34 x 34 frame picture at (35 c + 14, 35 r + 19) holding one of the eight
// overlays of imlOthers, and above it a 32 x 32 content picture at
// (35 c + 15, 35 r + 20) showing the field type (from imlFields) or the
// building (its GIF file). The content picture carries the field in its Tag
// (10000 + 100 c + r on the surface, 100 c + r in the orbit), a hint, the
// popup menu and TfrmMain::PopupOpen as OnMouseUp. Each drawing replaces
// both pictures; the replaced ones are released at once.
#include <memory>

#include "catalogue/Info.h"
#include "plan/Globals.h"
#include "planner/FieldPictures.h"
#include "planner/Graphic.h"
#include "planner/ImageListLoading.h"
#include "planner/TfrmMain.h"
#include "platform/SysUtils.h"

namespace {

constexpr int kActiveOverlay = 0;    // "a": building in operation
constexpr int kInactiveOverlay = 4;  // "i": no building, or one out of operation

PictureCell& CellOf(int column, int row, bool onSurface)
{
    PictureCells& grid = onSurface ? actPlan.pictures.surface : actPlan.pictures.orbit;
    return grid[column][row];
}

const Field& FieldOf(int column, int row, bool onSurface)
{
    const FieldCells& grid = onSurface ? actPlan.fields.surface : actPlan.fields.orbit;
    return grid[column][row];
}

// What the field's marker counters add to the overlay's base: 3 for both
// kinds of marker, 2 for radius-1 only ("s"), 1 for radius-2 only ("b").
int MarkerOverlay(const Field& field)
{
    const bool radius1 = field.radius1Markers > 0;
    const bool radius2 = field.radius2Markers > 0;
    if (radius1 && radius2) return 3;
    if (radius1 && field.radius2Markers == 0) return 2;
    if (field.radius1Markers == 0 && radius2) return 1;
    return 0;  // e.g. a negative counter: no marker shown
}

// Steps 1 to 3 of both routines: the old pictures of the cell go, a frame
// picture with overlay `overlay` of imlOthers and a content picture with
// its Tag, place, size, OnMouseUp and PopupMenu take their place. Returns
// the content picture, still without picture and hint.
TImage* ReplaceFieldPictures(int column, int row, bool onSurface, int overlay)
{
    TfrmMain* form = frmMain;
    TWinControl* box = onSurface ? static_cast<TWinControl*>(form->grpPlanet) : form->grpOrbit;
    TImage* content = MakeFieldPictures(
        CellOf(column, row, onSurface), form, box, column, row, onSurface, *form->imlOthers, overlay,
        [form](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
            form->PopupOpen(Sender, Button, Shift, X, Y);
        });
    content->PopupMenu = form->menPopup;
    return content;
}

}  // namespace

void Graphic::DrawField(int column, int row, int fieldType, bool onSurface)
{
    const int overlay = kInactiveOverlay + MarkerOverlay(FieldOf(column, row, onSurface));
    TImage* content = ReplaceFieldPictures(column, row, onSurface, overlay);
    ShowFieldType(content, *frmMain->imlFields, fieldType);
}

void Graphic::DrawBuilding(int column, int row, int building, bool onSurface)
{
    const Field& field = FieldOf(column, row, onSurface);

    // 1. The building's picture below the folder of the field's current
    // type; read first, so that a failure changes nothing. The GIF
    // component's error goes to the caller.
    auto gif = std::make_unique<TGIFImage>();
    gif->LoadFromFile(ImagePath(info.field[field.fieldType].image + "\\" + info.building[building].image + "\\0.gif"));

    // 2. to 4. The new frame and content pictures.
    const int base = field.built && field.active ? kActiveOverlay : kInactiveOverlay;
    TImage* content = ReplaceFieldPictures(column, row, onSurface, base + MarkerOverlay(field));

    // 5. The surface shows the GIF itself (transparent, animated); the
    // orbit a plain still bitmap of it.
    if (onSurface) {
        content->SetGif(std::move(gif));
    } else {
        TBitmap still;
        still.Assign(*gif);
        content->SetBitmap(still);
    }

    // 6.
    content->SetHint(info.building[building].name);
    content->SetShowHint(true);
}
