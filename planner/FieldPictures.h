#pragma once
// Field pictures (planner/FieldPictures.cpp) as the new plan uses them.
#include "plan/PlanGraphic.h"

// Releases the frame and content pictures of one picture cell at once and
// empties both slots; an empty slot is skipped. (Replaced pictures are
// released rather than hidden, so memory does not grow with every edit. The platform defers the
// widget of a picture whose own event is being handled, so a popup action
// may redraw the very field that opened it.)
void ReleaseFieldPictures(PictureCell& cell);
