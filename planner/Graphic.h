#pragma once
// The display object of the main window: one
// global instance `graphic`.
#include <vector>

#include "platform/AnsiString.h"
#include "platform/FilePath.h"

class TImage;
class TImageList;

class Graphic {
public:
    // 17 entries of 2 pictures [entry][box] once Graphic::LoadIcons ran:
    // entry r = 0..15 is resource r (box 0 in grpTick, box 1 in grpGesRess),
    // entry 16 the credits icon (box 0 null, box 1 in grpGesRess). The
    // pictures belong to the main window; the lists only point to them.
    std::vector<std::vector<TImage*>> resourceIcons;

    // True when the current plan may be discarded: at once
    // while `unsavedChanges` is false, else the answer Yes to the question
    // "Warnung" / "Alle nichtgespeicherten Änderungen gehen verloren,\n
    // wirklich fortsetzen?".
    bool ConfirmDiscard();
    // Sets the text of panel 0, 1 or 2 of frmMain->barStatus.
    void SetStatus(int panel, const AnsiString& text);

    // Image lists and icons, filled once at start-up.
    void AddGif(const FilePath& path, TImageList* list, int size);
    void LoadImageLists();
    void LoadIcons();
    // Starts a new plan of a planet type.
    void NewPlan(int planetType);
    // Redraws one field, empty or built.
    void DrawField(int column, int row, int fieldType, bool onSurface);
    void DrawBuilding(int column, int row, int building, bool onSurface);
};

extern Graphic graphic;
