#pragma once
// The designer's main window, its only window: every control, component and
// menu item of the design as a public member with the design's name, and
// the event handlers, bound by the constructor.
#include <memory>

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/Menus.h"

class TfrmMain : public TForm {
public:
    // Builds the window from the design, sets the planet type to -1 and
    // programVersion to "064", then fills the catalogue's field types and
    // planet types; an error in the planet file leaves the constructor.
    explicit TfrmMain(TComponent* Owner);
    ~TfrmMain() override;

    // ---- controls ----
    TGroupBox* grpPlanet;
    TGroupBox* grpOrbit;

    // ---- components without a place on the window ----
    TMainMenu* menMain;
    TTimer* tmStartup;
    TImageList* imlPlanets;  // 16 x 16
    TImageList* imlFields;   // 32 x 32
    TImageList* imlOthers;   // 34 x 34
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

    // ---- main menu items ----
    TMenuItem* Neu1;
    TMenuItem* Standardplanet1;
    TMenuItem* Wstenplanet1;
    TMenuItem* Felsplanet1;
    TMenuItem* Lavaplanet1;
    TMenuItem* Eisplanet1;
    TMenuItem* GemigterPlanet1;
    TMenuItem* Wasserplanet1;
    TMenuItem* kleinesAsteroidenfeld1;
    TMenuItem* Eisasteroid1;
    TMenuItem* GroesAsteroidenfeld1;
    TMenuItem* Laden1;
    TMenuItem* Speichern1;

    // ---- event handlers ----
    // Start-up and closing (designer/TfrmMain.cpp)
    void tmStartupTimer(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    // The ten planet types under "Neu" (designer/NewPlan.cpp)
    void Standardplanet1Click(TObject* Sender);
    void Wstenplanet1Click(TObject* Sender);
    void Felsplanet1Click(TObject* Sender);
    void Lavaplanet1Click(TObject* Sender);
    void Eisplanet1Click(TObject* Sender);
    void GemigterPlanet1Click(TObject* Sender);
    void Wasserplanet1Click(TObject* Sender);
    void kleinesAsteroidenfeld1Click(TObject* Sender);
    void Eisasteroid1Click(TObject* Sender);
    void GroesAsteroidenfeld1Click(TObject* Sender);
    // "Laden" and "Speichern" (designer/MainMenuCommands.cpp)
    void Laden1Click(TObject* Sender);
    void Speichern1Click(TObject* Sender);
    // The field swap, OnMouseUp of every field-type picture, bound at run
    // time (designer/FieldSwap.cpp)
    void PopupOpen(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
    // Owners of the components that are no TComponent in the platform layer.
    std::unique_ptr<TImageList> imlPlanetsStore_, imlFieldsStore_, imlOthersStore_;
    std::unique_ptr<TOpenDialog> openDialogStore_;
    std::unique_ptr<TSaveDialog> saveDialogStore_;
    void BuildMenu();
    void BuildControls();
    void BindEvents();
};

extern TfrmMain* frmMain;
