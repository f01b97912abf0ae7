#pragma once
// The designer's display object: one global instance `graphic`, whose
// routines lay out the main window and draw fields.

class Graphic {
public:
    // True when the current layout may be discarded: at once while
    // `unsavedChanges` is false, else the answer Yes to "Warnung".
    bool ConfirmDiscard();
    // Fills imlPlanets (and the images of the ten "Neu" items), imlFields
    // and imlOthers; stops silently at a picture it cannot read.
    void LoadImageLists();
    // Starts a layout of planet type 0..9: the window laid out for its
    // size, every field set to and drawn with the type's default, nothing
    // unsaved, "Speichern" enabled.
    void NewPlan(int planetType);
    // Replaces the two pictures of a field: the plain frame of an empty
    // field and field type `fieldType` with its name as hint.
    void DrawField(int column, int row, int fieldType, bool onSurface);
};

extern Graphic graphic;
