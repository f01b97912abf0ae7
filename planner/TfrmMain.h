#pragma once
// The planner's main window: every control, component and menu
// item of the design as a public member with the design's name, and the
// event handlers, bound by the constructor.
#include <memory>

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/Menus.h"

class TfrmMain : public TForm {
public:
    // Builds the window from the design, sets the selection and the planet
    // type to -1 and programVersion to "064", then fills the catalogue
    // (InitFields, LoadPlanets, LoadBuildings, InitTerraformings,
    // LoadRessources); a catalogue error leaves the constructor.
    explicit TfrmMain(TComponent* Owner);
    ~TfrmMain() override;

    // ---- controls, in the order of the design ----
    TGroupBox* grpPlanet;
    TGroupBox* grpOrbit;
    TGroupBox* grpTick;
    TImage* imgLager;
    TImage* imgEps;
    TStringGrid* grdTick;
    TGroupBox* grpPersons;
    TLabel* Label1;
    TImage* imgFree;
    TImage* imgWork;
    TImage* imgWorkless;
    TImage* imgOeko;
    TImage* imgHolo;
    TImage* imgStudy;
    TImage* imgSoldier;
    TImage* imgGrenze;
    TLabel* Label5;
    TLabel* lblAns;
    TStringGrid* grdPeople;
    TUpDown* udOeko;
    TUpDown* udHolodeck;
    TUpDown* udSoldier;
    TUpDown* udStudy;
    TCheckBox* CheckBox1;
    TEdit* Edit1;
    TGroupBox* grpGesRess;
    TRadioButton* rbtAll;
    TRadioButton* rbtBuildings;
    TRadioButton* rbtTerraformings;
    TStringGrid* grdGesRess;
    TStatusBar* barStatus;
    TGroupBox* grpInfo;
    TLabel* Label6;
    TLabel* lblBSP;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* lblAnsehen;
    TLabel* lblAttrak;

    // ---- components without a place on the window ----
    TMainMenu* menMain;
    TPopupMenu* menPopup;
    TTimer* tmStartup;
    TImageList* imlPlanets;  // 16 x 16
    TImageList* imlFields;   // 32 x 32
    TImageList* imlOthers;   // 34 x 34
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;
    TSavePictureDialog* SavePictureDialog1;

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
    TMenuItem* Einstellungen1;
    TMenuItem* AlphabetischeSortierung1;
    TMenuItem* AufUpdatesberprfen2;
    TMenuItem* AufUpdatesberprfen1;
    TMenuItem* Screenshot1;
    TMenuItem* About1;

    // ---- event handlers ----
    // Start-up and closing (planner/TfrmMain.cpp)
    void tmStartupTimer(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    // The ten planet types under "Neu"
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
    // Main menu commands
    void Laden1Click(TObject* Sender);
    void Speichern1Click(TObject* Sender);
    void AlphabetischeSortierung1Click(TObject* Sender);
    void AufUpdatesberprfen2Click(TObject* Sender);
    void AufUpdatesberprfen1Click(TObject* Sender);
    void Screenshot1Click(TObject* Sender);
    void About1Click(TObject* Sender);
    // Field popup menu (bound at run time)
    void PopupOpen(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PopupClick(TObject* Sender);
    // Owner-drawn result grids
    void grdTickDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TCanvas& Canvas);
    void grdPeopleDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TCanvas& Canvas);
    void grdGesRessDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TCanvas& Canvas);
    // Staff and population-limit controls
    void udOekoMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void udHolodeckMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void udSoldierMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void udStudyMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CheckBox1Click(TObject* Sender);
    void Edit1Change(TObject* Sender);
    // Cost view radio buttons
    void rbtAllClick(TObject* Sender);
    void rbtBuildingsClick(TObject* Sender);
    void rbtTerraformingsClick(TObject* Sender);

private:
    // Owners of the components that are no TComponent in the platform layer.
    std::unique_ptr<TImageList> imlPlanetsStore_, imlFieldsStore_, imlOthersStore_;
    std::unique_ptr<TOpenDialog> openDialogStore_;
    std::unique_ptr<TSaveDialog> saveDialogStore_;
    std::unique_ptr<TSavePictureDialog> savePictureDialogStore_;
    void BuildControls();
    void BuildMenu();
    void BindEvents();
};

extern TfrmMain* frmMain;
