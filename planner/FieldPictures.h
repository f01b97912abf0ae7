#pragma once
// The parts of a field's pictures that both programs make alike. Every field
// shows as two pictures owned by the main window and placed in the side's
// group box: a 34 x 34 frame picture at (35 c + 14, 35 r + 19) and above it
// a 32 x 32 content picture at (35 c + 15, 35 r + 20) that carries the field
// in its Tag (10000 + 100 c + r on the surface, 100 c + r in the orbit).
#include "plan/PlanGraphic.h"
#include "platform/Controls.h"

class TImageList;

// Releases the frame and content pictures of one picture cell at once and
// empties both slots; an empty slot is skipped. (Replaced pictures are
// released rather than hidden, so memory does not grow with every edit. The platform defers the
// widget of a picture whose own event is being handled, so a popup action
// may redraw the very field that opened it.)
void ReleaseFieldPictures(PictureCell& cell);
// Releases the pictures of every cell of both grids (a new plan's first
// step); the grids keep their shape with empty slots.
void ReleasePlanPictures(PlanGraphic& pictures);

// Replaces the pictures of `cell`, the field at column, row: the old ones
// are released, a frame picture showing image `overlay` of `frames` (none
// when the list lacks it) becomes slot 0, then a content picture with its
// Tag, place, size and OnMouseUp = `onMouseUp` slot 1, so that it lies
// above the frame. Returns the content picture, still without picture and
// hint.
TImage* MakeFieldPictures(PictureCell& cell, TComponent* owner, TWinControl* box, int column, int row,
                          bool onSurface, const TImageList& frames, int overlay, const TMouseEvent& onMouseUp);

// Lets a content picture show field type `fieldType`: image `fieldType` of
// `fieldImages` (none when the list lacks it) and the type's name as a
// shown hint.
void ShowFieldType(TImage* content, const TImageList& fieldImages, int fieldType);
