// The designer's main window: the design, the constructor, the one-shot
// start-up step and the close rule.
#include "designer/TfrmMain.h"

#include "catalogue/Catalogue.h"
#include "designer/ColonyFile.h"
#include "designer/Globals.h"
#include "designer/Graphic.h"
#include "planner/FileCommands.h"
#include "planner/WindowBuilding.h"

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(TComponent* Owner) : TForm(Owner)
{
    // 1. The window and its controls from the design.
    Name = "frmMain";
    SetCaption("[QUAV] - Brenmoor");
    SetColor(clBlack);
    SetFont(TFont{"Verdana", -11, clWhite, 0});
    BuildMenu();  // first: the menu bar is part of the outer size
    SetClientWidth(393);
    SetClientHeight(330);
    SetBounds(375, 215, Width(), Height());  // the designed place on the screen
    BuildControls();
    BindEvents();

    // 2. No plan yet.
    actPlan.planetType = -1;

    // 3. The version line of the colony files written.
    programVersion = "064";

    // 4. The field types and the planet types. No handler: an error in the
    // planet file leaves the constructor and is shown by WinMain. The
    // planner's ten planet values of each block are passed over unread.
    InitFields();
    LoadPlanets(PlanetValues::Skip);
}

// Adds nothing to the form's own destruction, which destroys every
// component it owns (also the field pictures created at run time).
TfrmMain::~TfrmMain() = default;

void TfrmMain::BuildMenu()
{
    imlPlanetsStore_ = std::make_unique<TImageList>(16, 16);
    imlFieldsStore_ = std::make_unique<TImageList>(32, 32);
    imlOthersStore_ = std::make_unique<TImageList>(34, 34);
    imlPlanets = imlPlanetsStore_.get();
    imlFields = imlFieldsStore_.get();
    imlOthers = imlOthersStore_.get();

    MakeColonyMenu(this);

    // The image indexes of the "Neu" items are given by
    // Graphic::LoadImageLists once the list holds the images.

    SetMenu(menMain);

    tmStartup = new TTimer(this);
    tmStartup->Name = "tmStartup";
    tmStartup->SetInterval(150);
    tmStartup->SetEnabled(true);

    openDialogStore_ = std::make_unique<TOpenDialog>();
    saveDialogStore_ = std::make_unique<TSaveDialog>();
    OpenDialog1 = openDialogStore_.get();
    SaveDialog1 = saveDialogStore_.get();
    SetColonyFileFilters(*OpenDialog1, *SaveDialog1);
}

void TfrmMain::BuildControls()
{
    grpPlanet = MakeGroupBox(this, this, "grpPlanet", 8, 8, 377, 208, "Oberfläche");
    grpOrbit = MakeGroupBox(this, this, "grpOrbit", 8, 222, 377, 101, "Orbit");
}

void TfrmMain::BindEvents()
{
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    tmStartup->OnTimer = [this](TObject* s) { tmStartupTimer(s); };

    // The ten planet-type items got their handlers with the menu.
    Laden1->OnClick = [this](TObject* s) { Laden1Click(s); };
    Speichern1->OnClick = [this](TObject* s) { Speichern1Click(s); };

    // PopupOpen (OnMouseUp of every field-type picture) is bound at run
    // time by Graphic::DrawField.
}

// The one-shot start-up step, in its fixed order.
void TfrmMain::tmStartupTimer(TObject* /*Sender*/)
{
    tmStartup->SetEnabled(false);
    SetDoubleBuffered(true);

    // Stops silently at a picture it cannot read.
    graphic.LoadImageLists();

    // Any non-empty first argument is a colony file; later ones are
    // ignored, and there is no batch mode. No handler: a file that cannot
    // be read reaches the default error box and the designer stays open.
    const FilePath fileName = ParamStr(1);
    if (!fileName.IsEmpty()) LoadColonyNamingCopy(LoadColony, fileName);
}

void TfrmMain::FormClose(TObject* /*Sender*/, TCloseAction& Action)
{
    Action = graphic.ConfirmDiscard() ? caFree : caNone;
}
