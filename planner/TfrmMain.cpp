// The planner's main window: the design, the constructor, the
// one-shot start-up step and the close rule. The other handlers live in
// their own files.
#include "planner/TfrmMain.h"

#include "catalogue/Catalogue.h"
#include "files/ColonyFile.h"
#include "files/Screenshot.h"
#include "plan/Globals.h"
#include "planner/CommandLine.h"
#include "planner/FileCommands.h"
#include "planner/Graphic.h"
#include "planner/WindowBuilding.h"
#include "sidewindows/TfrmSet.h"

TfrmMain* frmMain = nullptr;

namespace {

// A German literal (UTF-8 in the source) as the Windows-1252 text it is.
AnsiString A(const char* utf8) { return Ansi(utf8); }

TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const char* name, int left, int top,
                  const char* caption)
{
    TLabel* label = MakeControl<TLabel>(owner, parent, name);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(A(caption));  // AutoSize: the label fits its text
    return label;
}

TImage* MakeImage(TComponent* owner, TWinControl* parent, const char* name, int left, int top,
                  int width, int height)
{
    TImage* image = MakeControl<TImage>(owner, parent, name);
    image->SetBounds(left, top, width, height);
    return image;
}

// The seven people images and imgGrenze: 7 x 15 with a 7 x 15 placeholder
// bitmap at design time; they size themselves to the picture that
// Graphic::LoadIcons loads into them.
TImage* MakePeopleImage(TComponent* owner, TWinControl* parent, const char* name, int left, int top)
{
    TImage* image = MakeImage(owner, parent, name, left, top, 7, 15);
    TBitmap placeholder;
    placeholder.SetWidth(7);
    placeholder.SetHeight(15);
    image->SetBitmap(placeholder);
    image->AutoSize = true;
    return image;
}

// Settings shared by the three result grids: no border, black cells and
// fixed colour, 2 columns and 1 row, no fixed rows or columns, no grid
// lines, no editing or range selection, a vertical scroll bar, white
// "Verdana" -11 (the platform's string grid is that grid); drawn by their
// OnDrawCell handlers.
TStringGrid* MakeGrid(TComponent* owner, TWinControl* parent, const char* name, int left, int top,
                      int width, int height, int defaultColWidth, int defaultRowHeight)
{
    TStringGrid* grid = MakeControl<TStringGrid>(owner, parent, name);
    grid->SetBounds(left, top, width, height);
    grid->SetColCount(2);
    grid->SetRowCount(1);
    grid->SetDefaultColWidth(defaultColWidth);
    grid->SetDefaultRowHeight(defaultRowHeight);
    return grid;
}

// `staff` names the buttons to a screen reader as the people grid's row
// beside them does once a plan is shown, and before that.
TUpDown* MakeUpDown(TComponent* owner, TWinControl* parent, const char* name, int left, int top, const char* staff)
{
    TUpDown* upDown = MakeControl<TUpDown>(owner, parent, name);
    upDown->AccessibleName = A(staff);
    upDown->SetBounds(left, top, 17, 17);
    upDown->Min = 0;
    upDown->Max = 1000;
    return upDown;
}

TRadioButton* MakeRadio(TComponent* owner, TWinControl* parent, const char* name, int left, int top,
                        int width, int height, const char* caption)
{
    TRadioButton* radio = MakeControl<TRadioButton>(owner, parent, name);
    radio->SetBounds(left, top, width, height);
    radio->SetCaption(A(caption));
    return radio;
}

}  // namespace

TfrmMain::TfrmMain(TComponent* Owner) : TForm(Owner)
{
    // 1. The window and all its controls from the design.
    Name = "frmMain";
    SetCaption("[QUAV] - Orvalis Tessarine");
    SetColor(clBlack);
    SetFont(TFont{"Verdana", -11, clWhite, 0});
    BuildMenu();  // first: the menu bar is part of the outer size
    SetClientWidth(752);
    SetClientHeight(705);
    BuildControls();
    BindEvents();

    // 2. Nothing selected, no plan yet.
    actPlan.selection.column = -1;
    actPlan.selection.row = -1;
    actPlan.planetType = -1;

    // 3. The program's version.
    programVersion = "064";

    // 4. The catalogue, in exactly this order. No handler: a catalogue
    // error leaves the constructor and is shown by WinMain.
    InitFields();
    LoadPlanets();
    LoadBuildings();
    InitTerraformings();
    LoadRessources();
}

// Adds nothing to the form's own destruction, which destroys every
// component it owns (also the pictures created at run time).
TfrmMain::~TfrmMain() = default;

void TfrmMain::BuildMenu()
{
    imlPlanetsStore_ = std::make_unique<TImageList>(16, 16);
    imlFieldsStore_ = std::make_unique<TImageList>(32, 32);
    imlOthersStore_ = std::make_unique<TImageList>(34, 34);
    imlPlanets = imlPlanetsStore_.get();
    imlFields = imlFieldsStore_.get();
    imlOthers = imlOthersStore_.get();

    TMenuItem* bar = MakeColonyMenu(this);
    Einstellungen1 = MakeMenuItem(this, bar, "Einstellungen1", "Einstellungen");
    AlphabetischeSortierung1 =
        MakeMenuItem(this, Einstellungen1, "AlphabetischeSortierung1", "Alphabetische Sortierung");
    AlphabetischeSortierung1->SetChecked(false);
    AufUpdatesberprfen2 = MakeMenuItem(this, Einstellungen1, "AufUpdatesberprfen2", "Auf Updates überprüfen");
    AufUpdatesberprfen1 = MakeMenuItem(this, Einstellungen1, "AufUpdatesberprfen1", "Einstellungen");
    Screenshot1 = MakeMenuItem(this, bar, "Screenshot1", "Screenshot");
    About1 = MakeMenuItem(this, bar, "About1", "About...");

    // The image indexes of the "Neu" items are given by
    // Graphic::LoadImageLists once the list holds the images.

    SetMenu(menMain);

    menPopup = new TPopupMenu(this);  // entries built per right-click
    menPopup->Name = "menPopup";

    tmStartup = new TTimer(this);
    tmStartup->Name = "tmStartup";
    tmStartup->SetInterval(150);
    tmStartup->SetEnabled(true);

    openDialogStore_ = std::make_unique<TOpenDialog>();
    saveDialogStore_ = std::make_unique<TSaveDialog>();
    savePictureDialogStore_ = std::make_unique<TSavePictureDialog>();
    OpenDialog1 = openDialogStore_.get();
    SaveDialog1 = saveDialogStore_.get();
    SavePictureDialog1 = savePictureDialogStore_.get();
    SetColonyFileFilters(*OpenDialog1, *SaveDialog1);
    SavePictureDialog1->Filter = "JPEG-Grafikdatei (*.jpeg)|*.jpeg";
}

void TfrmMain::BuildControls()
{
    grpPlanet = MakeGroupBox(this, this, "grpPlanet", 8, 8, 377, 208, "Oberfläche");
    grpOrbit = MakeGroupBox(this, this, "grpOrbit", 8, 222, 377, 101, "Orbit");

    grpTick = MakeGroupBox(this, this, "grpTick", 8, 331, 209, 350, "Produktion / Verbrauch je Tick");
    grpTick->SetEnabled(false);
    imgLager = MakeImage(this, grpTick, "imgLager", 10, 24, 17, 17);
    imgEps = MakeImage(this, grpTick, "imgEps", 10, 40, 17, 17);
    grdTick = MakeGrid(this, grpTick, "grdTick", 32, 24, 174, 297, 42, 16);

    grpPersons = MakeGroupBox(this, this, "grpPersons", 519, 331, 225, 246, "Personal");
    grpPersons->SetEnabled(false);
    Label1 = MakeLabel(this, grpPersons, "Label1", 13, 25, "internes Ansehen:");
    imgFree = MakePeopleImage(this, grpPersons, "imgFree", 16, 77);
    imgWork = MakePeopleImage(this, grpPersons, "imgWork", 16, 101);
    imgWorkless = MakePeopleImage(this, grpPersons, "imgWorkless", 16, 125);
    imgOeko = MakePeopleImage(this, grpPersons, "imgOeko", 16, 149);
    imgHolo = MakePeopleImage(this, grpPersons, "imgHolo", 16, 172);
    imgStudy = MakePeopleImage(this, grpPersons, "imgStudy", 16, 196);
    imgSoldier = MakePeopleImage(this, grpPersons, "imgSoldier", 16, 220);
    imgGrenze = MakePeopleImage(this, grpPersons, "imgGrenze", 30, 53);
    Label5 = MakeLabel(this, grpPersons, "Label5", 47, 54, "Bevölkerungsgrenze:");
    lblAns = MakeLabel(this, grpPersons, "lblAns", 123, 25, "");
    grdPeople = MakeGrid(this, grpPersons, "grdPeople", 29, 72, 169, 170, 30, 24);
    udOeko = MakeUpDown(this, grpPersons, "udOeko", 183, 148, "Ökos");
    udHolodeck = MakeUpDown(this, grpPersons, "udHolodeck", 183, 171, "Holodeckbetreiber");
    udSoldier = MakeUpDown(this, grpPersons, "udSoldier", 183, 219, "Soldaten");
    udStudy = MakeUpDown(this, grpPersons, "udStudy", 183, 195, "Wissenschaftler");
    CheckBox1 = MakeControl<TCheckBox>(this, grpPersons, "CheckBox1");
    CheckBox1->SetBounds(13, 52, 14, 17);
    CheckBox1->SetCaption("");
    CheckBox1->SetCheckedSilently(false);
    Edit1 = MakeControl<TEdit>(this, grpPersons, "Edit1");
    Edit1->SetBounds(170, 51, 39, 21);
    Edit1->SetColor(clWhite);  // the edit's own window colour
    Edit1->SetFontColor(clBlack);
    Edit1->SetText("0");  // before OnChange is bound

    grpGesRess = MakeGroupBox(this, this, "grpGesRess", 228, 331, 281, 350, "Gesamtaufbaukosten");
    grpGesRess->SetEnabled(false);
    rbtAll = MakeRadio(this, grpGesRess, "rbtAll", 16, 24, 63, 17, "Gesamt");
    rbtBuildings = MakeRadio(this, grpGesRess, "rbtBuildings", 89, 24, 72, 17, "Gebäude");
    rbtTerraformings = MakeRadio(this, grpGesRess, "rbtTerraformings", 167, 24, 99, 17, "Terraformings");
    grdGesRess = MakeGrid(this, grpGesRess, "grdGesRess", 32, 47, 225, 290, 60, 16);

    barStatus = new TStatusBar(this, 3, 250);
    barStatus->Name = "barStatus";
    barStatus->SetParent(this);
    // Along the bottom edge at the client area's width (the platform's
    // status bar keeps itself there when the window is resized per plan).
    barStatus->SetBounds(0, ClientHeight() - 19, 752, 19);
    barStatus->SetPanelText(0, "Fertig");
    barStatus->SetPanelText(1, "");
    barStatus->SetPanelText(2, "");

    grpInfo = MakeGroupBox(this, this, "grpInfo", 519, 583, 225, 96, "Informationen");
    grpInfo->SetEnabled(false);  // never enabled; its labels are still written
    Label6 = MakeLabel(this, grpInfo, "Label6", 16, 72, "verfügbare BSP:");
    lblBSP = MakeLabel(this, grpInfo, "lblBSP", 133, 72, "0");
    Label2 = MakeLabel(this, grpInfo, "Label2", 16, 24, "Attraktivität:");
    Label3 = MakeLabel(this, grpInfo, "Label3", 16, 48, "Ansehenszuwachs:");
    lblAnsehen = MakeLabel(this, grpInfo, "lblAnsehen", 133, 48, "");
    lblAnsehen->SetFontStyle(fsBold);
    lblAnsehen->SetFontColor(clGreen);
    lblAttrak = MakeLabel(this, grpInfo, "lblAttrak", 106, 24, "");
    lblAttrak->SetFontStyle(fsBold);
    lblAttrak->SetFontColor(clGreen);
}

void TfrmMain::BindEvents()
{
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    tmStartup->OnTimer = [this](TObject* s) { tmStartupTimer(s); };

    // The ten planet-type items got their handlers with the menu.
    Laden1->OnClick = [this](TObject* s) { Laden1Click(s); };
    Speichern1->OnClick = [this](TObject* s) { Speichern1Click(s); };
    AlphabetischeSortierung1->OnClick = [this](TObject* s) { AlphabetischeSortierung1Click(s); };
    AufUpdatesberprfen2->OnClick = [this](TObject* s) { AufUpdatesberprfen2Click(s); };
    AufUpdatesberprfen1->OnClick = [this](TObject* s) { AufUpdatesberprfen1Click(s); };
    Screenshot1->OnClick = [this](TObject* s) { Screenshot1Click(s); };
    About1->OnClick = [this](TObject* s) { About1Click(s); };

    auto drawTick = [this](TObject* s, int c, int r, TRect rect, TCanvas& canvas) {
        grdTickDrawCell(s, c, r, rect, canvas);
    };
    auto drawPeople = [this](TObject* s, int c, int r, TRect rect, TCanvas& canvas) {
        grdPeopleDrawCell(s, c, r, rect, canvas);
    };
    auto drawGesRess = [this](TObject* s, int c, int r, TRect rect, TCanvas& canvas) {
        grdGesRessDrawCell(s, c, r, rect, canvas);
    };
    grdTick->OnDrawCell = drawTick;
    grdPeople->OnDrawCell = drawPeople;
    grdGesRess->OnDrawCell = drawGesRess;

    udOeko->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        udOekoMouseUp(s, b, sh, x, y);
    };
    udHolodeck->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        udHolodeckMouseUp(s, b, sh, x, y);
    };
    udSoldier->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        udSoldierMouseUp(s, b, sh, x, y);
    };
    udStudy->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        udStudyMouseUp(s, b, sh, x, y);
    };
    CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
    Edit1->OnChange = [this](TObject* s) { Edit1Change(s); };
    rbtAll->OnClick = [this](TObject* s) { rbtAllClick(s); };
    rbtBuildings->OnClick = [this](TObject* s) { rbtBuildingsClick(s); };
    rbtTerraformings->OnClick = [this](TObject* s) { rbtTerraformingsClick(s); };

    // PopupOpen (OnMouseUp of every field picture) and PopupClick (OnClick
    // of every popup entry) are bound at run time.
}

// The one-shot start-up step, in its fixed order.
void TfrmMain::tmStartupTimer(TObject* /*Sender*/)
{
    // 1. Runs once.
    tmStartup->SetEnabled(false);
    // 2. Paint into a buffer first.
    SetDoubleBuffered(true);

    // 3. The settings file; LoadSettings handles its own errors.
    LoadSettings(frmSet);

    // 4. The image lists; stops silently at a picture it cannot read.
    graphic.LoadImageLists();

    // 5. The icons; one it cannot read raises out of this step (default
    //    error box, no command line).
    graphic.LoadIcons();

    // 6. The command line.
    const StartupCommand command = ReadStartupCommand();
    switch (command.kind) {
    case StartupCommand::None:
        break;  // wait for the user with no plan
    case StartupCommand::OpenColony:
        LoadColonyNamingCopy(LoadColony, command.fileName);
        break;
    case StartupCommand::Batch:
        // A file that cannot be read raises here: no picture, and the
        // window stays open.
        LoadColonyNamingCopy(LoadColony, command.fileName);
        // The picture must never replace the colony file just read: a file
        // named "*.jpeg" keeps its name and the picture gets ".jpeg" appended.
        const FilePath& colony = command.fileName;
        SaveScreenshot(ExtractFileExt(colony) == ".jpeg" ? colony + ".jpeg" : colony, false);
        Close();  // ends the program (opening a file leaves unsavedChanges false)
        break;
    }
}

void TfrmMain::FormClose(TObject* /*Sender*/, TCloseAction& Action)
{
    Action = graphic.ConfirmDiscard() ? caFree : caNone;
}
