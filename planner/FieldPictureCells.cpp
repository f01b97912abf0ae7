/*
 * Creates and releases each field cell's two pictures, frame below and content above, and shows a
 * field type on a content picture. MakeFieldPictures first releases the cell's old pictures, and
 * ReleasePlanPictures runs that release over every cell of both grids.
 */
#include "catalogue/Info.h"
#include "planner/FieldPictures.h"
#include "platform/Graphics.h"

namespace {

// Fields lie 35 pixels apart; the 34-pixel frame starts one pixel up and left of the 32-pixel
// content, leaving a one-pixel rim around it.
constexpr int kPitch = 35;
constexpr int kFrameSize = 34;
constexpr int kContentSize = 32;

}  // namespace

void ReleaseFieldPictures(PictureCell& cell)
{
    // Content first: it lies above the frame.
    for (int slot : {kContentPicture, kFramePicture}) {
        TImage* picture = cell[slot];
        cell[slot] = nullptr;
        delete picture;  // takes it off its owner's components and its box
    }
}

void ReleasePlanPictures(PlanGraphic& pictures)
{
    for (PictureCells* grid : {&pictures.surface, &pictures.orbit})
        for (auto& column : *grid)
            for (PictureCell& cell : column) ReleaseFieldPictures(cell);
}

TImage* MakeFieldPictures(PictureCell& cell, TComponent* owner, TWinControl* box, int column, int row,
                          bool onSurface, const TImageList& frames, int overlay, const TMouseEvent& onMouseUp)
{
    ReleaseFieldPictures(cell);

    TImage* frame = new TImage(owner);
    cell[kFramePicture] = frame;
    frame->SetParent(box);
    frame->SetBounds(kPitch * column + 14, kPitch * row + 19, kFrameSize, kFrameSize);
    TBitmap overlayBitmap;
    if (frames.GetBitmap(overlay, overlayBitmap)) frame->SetBitmap(overlayBitmap);

    TImage* content = new TImage(owner);
    cell[kContentPicture] = content;
    content->SetParent(box);
    // Example: surface column 3, row 7 gives Tag 10307; PopupOpen takes the row as the Tag's
    // position modulo 100, so rows stay below 100.
    content->Tag = (onSurface ? 10000 : 0) + 100 * column + row;
    content->SetBounds(kPitch * column + 15, kPitch * row + 20, kContentSize, kContentSize);
    content->OnMouseUp = onMouseUp;
    return content;
}

void ShowFieldType(TImage* content, const TImageList& fieldImages, int fieldType)
{
    TBitmap picture;
    if (fieldImages.GetBitmap(fieldType, picture)) content->SetBitmap(picture);
    content->SetHint(info.field[fieldType].name);
    content->SetShowHint(true);
}
