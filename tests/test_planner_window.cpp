// The planner's spine: the main window's design, its start
// values, the start-up step's command line, the close rule, the two display
// routines of Graphic and the program entry.
#include <gtest/gtest.h>

#include <QAccessible>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>

#include "ModalWatch.h"
#include "NewPlanMenu.h"
#include "NoDisplayRun.h"
#include "PlannerWindowFixture.h"
#include "TempDir.h"
#include "catalogue/Info.h"
#include "planner/CommandLine.h"
#include "planner/Graphic.h"
#include "planner/WinMain.h"

namespace {

// Google Test checks of the planner's main window built by the PlannerWindowTest fixture. The
// window's controls, menu items, sizes, fonts and captions are compared against design tables.
// Qt's accessibility interfaces are read to see what a screen reader would hear. The start values,
// the start-up timer step, command-line parsing, the close question and the status bar are
// checked, and RunPlanner is run with catalogue files removed. The fixture globals (frmMain,
// graphic, actPlan, unsavedChanges, planExists) are shared across these steps. The UiScript log
// and answer queue stand in for every message box, so each test pushes its answers before the call
// that asks.
AnsiString A(const char* utf8) { return Ansi(utf8); }

// The caption or text a control shows, whatever its kind.
std::optional<AnsiString> CaptionOf(TControl* control)
{
    // The casts are tried in turn, and the first kind that matches decides the result. Edits
    // report Text(); group boxes, labels, check boxes and radio buttons report Caption(). Any
    // other kind (image, grid, up-down, status bar) gives nullopt, which lets a design row also
    // check that a control has no caption at all.
    if (auto* c = dynamic_cast<TGroupBox*>(control)) return c->Caption();
    if (auto* c = dynamic_cast<TLabel*>(control)) return c->Caption();
    if (auto* c = dynamic_cast<TCheckBox*>(control)) return c->Caption();
    if (auto* c = dynamic_cast<TRadioButton*>(control)) return c->Caption();
    if (auto* c = dynamic_cast<TEdit*>(control)) return c->Text();
    return std::nullopt;
}

// Scans every component the owner holds and returns the one whose Name matches, or nullptr when
// none does. A second match is reported as a test failure, but the scan goes on and returns the
// last match.
TComponent* FindComponent(TComponent* owner, const AnsiString& name)
{
    TComponent* found = nullptr;
    for (TComponent* c : owner->Components())
        if (c->Name == name) {
            // EXPECT rather than ASSERT, so the duplicate is recorded without stopping the scan or
            // the calling test.
            EXPECT_EQ(found, nullptr) << "two components named " << name;
            found = c;
        }
    return found;
}

// Used as a width or height in a row, -1 makes the loop skip that size check.
constexpr int kAuto = -1;  // a label sizes itself to its text

// One expected control: the pointer held by the window, its design name, its parent, its position
// and size, its caption and whether it starts enabled. An empty caption "" means the control shows
// nothing. It is not the same as nullopt.
struct ControlRow {
    TControl* control;
    const char* name;
    TWinControl* parent;
    int left, top, width, height;
    std::optional<const char*> caption;  // UTF-8; nullopt: the kind has none
    bool enabled;
};

}  // namespace

using MainWindow = PlannerWindowTest;

// ---------------------------------------------------------------- design

TEST_F(MainWindow, ControlsFollowTheDesignTable)
{
    TfrmMain* f = frmMain;
    // Positions are relative to the parent. The status bar's top, 705 - 19 = 686, puts its 19
    // pixels at the bottom of the 705-pixel client area.
    const std::vector<ControlRow> rows = {
        {f->grpPlanet, "grpPlanet", f, 8, 8, 377, 208, "Oberfläche", true},
        {f->grpOrbit, "grpOrbit", f, 8, 222, 377, 101, "Orbit", true},
        {f->grpTick, "grpTick", f, 8, 331, 209, 350, "Produktion / Verbrauch je Tick", false},
        {f->imgLager, "imgLager", f->grpTick, 10, 24, 17, 17, std::nullopt, true},
        {f->imgEps, "imgEps", f->grpTick, 10, 40, 17, 17, std::nullopt, true},
        {f->grdTick, "grdTick", f->grpTick, 32, 24, 174, 297, std::nullopt, true},
        {f->grpPersons, "grpPersons", f, 519, 331, 225, 246, "Personal", false},
        {f->Label1, "Label1", f->grpPersons, 13, 25, kAuto, kAuto, "internes Ansehen:", true},
        {f->imgFree, "imgFree", f->grpPersons, 16, 77, 7, 15, std::nullopt, true},
        {f->imgWork, "imgWork", f->grpPersons, 16, 101, 7, 15, std::nullopt, true},
        {f->imgWorkless, "imgWorkless", f->grpPersons, 16, 125, 7, 15, std::nullopt, true},
        {f->imgOeko, "imgOeko", f->grpPersons, 16, 149, 7, 15, std::nullopt, true},
        {f->imgHolo, "imgHolo", f->grpPersons, 16, 172, 7, 15, std::nullopt, true},
        {f->imgStudy, "imgStudy", f->grpPersons, 16, 196, 7, 15, std::nullopt, true},
        {f->imgSoldier, "imgSoldier", f->grpPersons, 16, 220, 7, 15, std::nullopt, true},
        {f->imgGrenze, "imgGrenze", f->grpPersons, 30, 53, 7, 15, std::nullopt, true},
        {f->Label5, "Label5", f->grpPersons, 47, 54, kAuto, kAuto, "Bevölkerungsgrenze:", true},
        {f->lblAns, "lblAns", f->grpPersons, 123, 25, kAuto, kAuto, "", true},
        {f->grdPeople, "grdPeople", f->grpPersons, 29, 72, 169, 170, std::nullopt, true},
        {f->udOeko, "udOeko", f->grpPersons, 183, 148, 17, 17, std::nullopt, true},
        {f->udHolodeck, "udHolodeck", f->grpPersons, 183, 171, 17, 17, std::nullopt, true},
        {f->udSoldier, "udSoldier", f->grpPersons, 183, 219, 17, 17, std::nullopt, true},
        {f->udStudy, "udStudy", f->grpPersons, 183, 195, 17, 17, std::nullopt, true},
        {f->CheckBox1, "CheckBox1", f->grpPersons, 13, 52, 14, 17, "", true},
        {f->Edit1, "Edit1", f->grpPersons, 170, 51, 39, 21, "0", true},
        {f->grpGesRess, "grpGesRess", f, 228, 331, 281, 350, "Gesamtaufbaukosten", false},
        {f->rbtAll, "rbtAll", f->grpGesRess, 16, 24, 63, 17, "Gesamt", true},
        {f->rbtBuildings, "rbtBuildings", f->grpGesRess, 89, 24, 72, 17, "Gebäude", true},
        {f->rbtTerraformings, "rbtTerraformings", f->grpGesRess, 167, 24, 99, 17, "Terraformings", true},
        {f->grdGesRess, "grdGesRess", f->grpGesRess, 32, 47, 225, 290, std::nullopt, true},
        {f->barStatus, "barStatus", f, 0, 705 - 19, 752, 19, std::nullopt, true},
        {f->grpInfo, "grpInfo", f, 519, 583, 225, 96, "Informationen", false},
        {f->Label6, "Label6", f->grpInfo, 16, 72, kAuto, kAuto, "verfügbare BSP:", true},
        {f->lblBSP, "lblBSP", f->grpInfo, 133, 72, kAuto, kAuto, "0", true},
        {f->Label2, "Label2", f->grpInfo, 16, 24, kAuto, kAuto, "Attraktivität:", true},
        {f->Label3, "Label3", f->grpInfo, 16, 48, kAuto, kAuto, "Ansehenszuwachs:", true},
        {f->lblAnsehen, "lblAnsehen", f->grpInfo, 133, 48, kAuto, kAuto, "", true},
        {f->lblAttrak, "lblAttrak", f->grpInfo, 106, 24, kAuto, kAuto, "", true},
    };
    // Every row is checked in full, and SCOPED_TRACE tags each failure with the row's name.
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.control, nullptr);
        EXPECT_EQ(row.control->Name, row.name);
        // Makes sure the member pointer is the very component the window owns under that name, and
        // that only one component has it.
        EXPECT_EQ(FindComponent(f, row.name), row.control) << "owned by the window";
        EXPECT_EQ(row.control->Parent(), row.parent);
        EXPECT_EQ(row.control->Left(), row.left);
        EXPECT_EQ(row.control->Top(), row.top);
        if (row.width != kAuto) {
            EXPECT_EQ(row.control->Width(), row.width);
        }
        if (row.height != kAuto) {
            EXPECT_EQ(row.control->Height(), row.height);
        }
        const std::optional<AnsiString> caption = CaptionOf(row.control);
        // Comparing has_value first makes a control of the wrong kind fail even if no text is
        // compared.
        EXPECT_EQ(caption.has_value(), row.caption.has_value());
        if (caption && row.caption) {
            // The table is written in UTF-8, so A converts it to AnsiString before comparing with
            // captions that hold umlauts.
            EXPECT_EQ(*caption, A(*row.caption));
        }
        EXPECT_EQ(row.control->Enabled(), row.enabled);
        EXPECT_TRUE(row.control->Visible());
        // Each listed control is expected to carry the window's Verdana font at height -11.
        EXPECT_EQ(row.control->Font().Name, "Verdana");
        EXPECT_EQ(row.control->Font().Height, -11);
    }

    // The window.
    EXPECT_EQ(f->Name, "frmMain");
    EXPECT_EQ(f->Caption(), "[QUAV] - Orvalis Tessarine");
    // The outer size follows from the client size: 752 + 2 × 4 = 760 wide, and 705 + 2 × 4 + 23 +
    // 20 = 756 high.
    EXPECT_EQ(f->ClientWidth(), 752);
    EXPECT_EQ(f->ClientHeight(), 705);
    EXPECT_EQ(f->Width(), 760);   // classic frame: 4-pixel borders
    EXPECT_EQ(f->Height(), 756);  // + 23-pixel title bar + 20-pixel menu bar
    EXPECT_EQ(f->Color(), clBlack);
    EXPECT_EQ(f->Font(), (TFont{"Verdana", -11, clWhite, 0}));
    EXPECT_FALSE(f->Frameless);
    EXPECT_EQ(f->Menu(), f->menMain);

    // Settings of single controls.
    EXPECT_EQ(f->grpPlanet->Color(), clBlack);
    // Before any plan is shown, the three grids hold two columns and a single row.
    for (TStringGrid* grid : {f->grdTick, f->grdPeople, f->grdGesRess}) {
        SCOPED_TRACE(grid->Name);
        EXPECT_EQ(grid->ColCount(), 2);
        EXPECT_EQ(grid->RowCount(), 1);
        EXPECT_EQ(grid->Color(), clBlack);
        EXPECT_EQ(grid->Font(), (TFont{"Verdana", -11, clWhite, 0}));
    }
    EXPECT_EQ(f->grdTick->DefaultColWidth(), 42);
    EXPECT_EQ(f->grdTick->DefaultRowHeight(), 16);
    EXPECT_EQ(f->grdPeople->DefaultColWidth(), 30);
    EXPECT_EQ(f->grdPeople->DefaultRowHeight(), 24);
    EXPECT_EQ(f->grdGesRess->DefaultColWidth(), 60);
    EXPECT_EQ(f->grdGesRess->DefaultRowHeight(), 16);
    for (TUpDown* ud : {f->udOeko, f->udHolodeck, f->udSoldier, f->udStudy}) {
        EXPECT_EQ(ud->Min, 0) << ud->Name;
        EXPECT_EQ(ud->Max, 1000) << ud->Name;
    }
    EXPECT_FALSE(f->CheckBox1->Checked());
    EXPECT_EQ(f->Edit1->Font().Color, clBlack);
    for (TRadioButton* rb : {f->rbtAll, f->rbtBuildings, f->rbtTerraformings})
        EXPECT_FALSE(rb->Checked()) << rb->Name;
    for (TLabel* label : {f->lblAnsehen, f->lblAttrak}) {
        EXPECT_EQ(label->Font().Style, fsBold) << label->Name;
        EXPECT_EQ(label->Font().Color, clGreen) << label->Name;
    }
    EXPECT_EQ(f->Label2->Font().Color, clWhite);
    for (TImage* img : {f->imgFree, f->imgWork, f->imgWorkless, f->imgOeko, f->imgHolo, f->imgStudy,
                        f->imgSoldier, f->imgGrenze}) {
        SCOPED_TRACE(img->Name);
        // ASSERT guards the dereference of Bitmap() below. The 7 × 15 size matches these images'
        // rows in the design table.
        ASSERT_NE(img->Bitmap(), nullptr) << "7 x 15 placeholder";
        EXPECT_EQ(img->Bitmap()->Width(), 7);
        EXPECT_EQ(img->Bitmap()->Height(), 15);
        EXPECT_TRUE(img->AutoSize);
    }
    // Unlike the staff images, these two start with no picture of either kind and no AutoSize.
    for (TImage* img : {f->imgLager, f->imgEps}) {
        EXPECT_EQ(img->Bitmap(), nullptr) << img->Name;
        EXPECT_EQ(img->Gif(), nullptr) << img->Name;
        EXPECT_FALSE(img->AutoSize) << img->Name;
    }

    // Status bar: three panels of 250 pixels, "Fertig", "", "".
    ASSERT_EQ(f->barStatus->PanelCount(), 3);
    // The panel count is asserted first, so PanelText never gets an index past the last panel.
    EXPECT_EQ(f->barStatus->PanelWidth(), 250);
    EXPECT_EQ(f->barStatus->PanelText(0), "Fertig");
    EXPECT_EQ(f->barStatus->PanelText(1), "");
    EXPECT_EQ(f->barStatus->PanelText(2), "");

    // Components without a place.
    EXPECT_EQ(FindComponent(f, "menMain"), f->menMain);
    EXPECT_EQ(FindComponent(f, "menPopup"), f->menPopup);
    EXPECT_EQ(FindComponent(f, "tmStartup"), f->tmStartup);
    // The menu takes its item icons from the 16 × 16 planet list.
    EXPECT_EQ(f->menMain->Images, f->imlPlanets);
    EXPECT_EQ(f->menPopup->Items()->Count(), 0);
    EXPECT_EQ(f->tmStartup->Interval(), 150);
    // This is the fixture's record of whether the start-up timer was already due when the window
    // was made.
    EXPECT_TRUE(startupDueAtCreation_);
    EXPECT_EQ(f->imlPlanets->Width, 16);
    EXPECT_EQ(f->imlPlanets->Height, 16);
    EXPECT_EQ(f->imlFields->Width, 32);
    EXPECT_EQ(f->imlFields->Height, 32);
    EXPECT_EQ(f->imlOthers->Width, 34);
    EXPECT_EQ(f->imlOthers->Height, 34);
    // All three image lists are empty right after construction.
    for (TImageList* list : {f->imlPlanets, f->imlFields, f->imlOthers}) EXPECT_EQ(list->Count(), 0);
    // Opening and saving share one filter. The save dialog adds no default extension.
    EXPECT_EQ(f->OpenDialog1->Filter, "TessaranSaves|*.tsrs");
    EXPECT_EQ(f->SaveDialog1->Filter, "TessaranSaves|*.tsrs");
    EXPECT_EQ(f->SaveDialog1->DefaultExt, "");
    EXPECT_EQ(f->SavePictureDialog1->Filter, "JPEG-Grafikdatei (*.jpeg)|*.jpeg");
}

// Compares the main menu with a table in display order: name, caption, parent item, enabled state
// and whether a click handler is set.
TEST_F(MainWindow, MainMenuFollowsTheDesignTable)
{
    TfrmMain* f = frmMain;
    struct ItemRow {
        TMenuItem* item;
        const char* name;
        const char* caption;  // UTF-8
        TMenuItem* parent;
        bool enabled;
        bool hasOnClick;
    };
    // The menu bar's top-level items serve as the parent of the bar entries.
    TMenuItem* bar = f->menMain->Items();
    const std::vector<ItemRow> rows = {
        {f->Neu1, "Neu1", "Neu", bar, true, false},
        {f->Standardplanet1, "Standardplanet1", "Standardplanet", f->Neu1, true, true},
        {f->Wstenplanet1, "Wstenplanet1", "Wüstenplanet", f->Neu1, true, true},
        {f->Felsplanet1, "Felsplanet1", "Felsplanet", f->Neu1, true, true},
        {f->Lavaplanet1, "Lavaplanet1", "Lavaplanet", f->Neu1, true, true},
        {f->Eisplanet1, "Eisplanet1", "Eisplanet", f->Neu1, true, true},
        {f->GemigterPlanet1, "GemigterPlanet1", "Gemäßigter Planet", f->Neu1, true, true},
        {f->Wasserplanet1, "Wasserplanet1", "Wasserplanet", f->Neu1, true, true},
        {f->kleinesAsteroidenfeld1, "kleinesAsteroidenfeld1", "Kleines Asteroidenfeld", f->Neu1, true, true},
        {f->Eisasteroid1, "Eisasteroid1", "Eisasteroid", f->Neu1, true, true},
        {f->GroesAsteroidenfeld1, "GroesAsteroidenfeld1", "Großes Asteroidenfeld", f->Neu1, true, true},
        {f->Laden1, "Laden1", "Laden", bar, true, true},
        {f->Speichern1, "Speichern1", "Speichern", bar, false, true},
        {f->Einstellungen1, "Einstellungen1", "Einstellungen", bar, true, false},
        {f->AlphabetischeSortierung1, "AlphabetischeSortierung1", "Alphabetische Sortierung",
         f->Einstellungen1, true, true},
        {f->AufUpdatesberprfen2, "AufUpdatesberprfen2", "Auf Updates überprüfen", f->Einstellungen1, true, true},
        {f->AufUpdatesberprfen1, "AufUpdatesberprfen1", "Einstellungen", f->Einstellungen1, true, true},
        {f->Screenshot1, "Screenshot1", "Screenshot", bar, true, true},
        {f->About1, "About1", "About...", bar, true, true},
    };
    // The order of the table is the order of the items under each parent.
    std::map<TMenuItem*, int> nextIndex;
    // Every row is checked in table order, so a moved item fails as well as a renamed one.
    for (const ItemRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.item, nullptr);
        EXPECT_EQ(row.item->Name, row.name);
        EXPECT_EQ(row.item->Caption(), A(row.caption));
        EXPECT_EQ(row.item->ParentItem(), row.parent);
        // Each parent keeps a running index that starts at 0. Under Neu1, Standardplanet1 gets 0
        // and kleinesAsteroidenfeld1 gets 7. On the bar, About1 gets 5.
        const int index = nextIndex[row.parent]++;
        // Asserted before Items(index) so that an item missing from the menu ends the row instead
        // of indexing past the end.
        ASSERT_LT(index, row.parent->Count());
        EXPECT_EQ(row.parent->Items(index), row.item);
        EXPECT_EQ(row.item->Enabled(), row.enabled);
        EXPECT_FALSE(row.item->Checked());
        // The cast tests whether a handler is bound. Neu1 and Einstellungen1 only open submenus,
        // so they have none.
        EXPECT_EQ(static_cast<bool>(row.item->OnClick), row.hasOnClick);
        // Only kleinesAsteroidenfeld1 breaks the column, which makes it the first entry of the Neu
        // menu's second column.
        EXPECT_EQ(row.item->Break, row.item == f->kleinesAsteroidenfeld1 ? mbBarBreak : mbNone);
    }
    // After the loop each counter holds how many rows named that parent. Equal counts mean the
    // menu has no items beyond the table.
    for (const auto& [parent, count] : nextIndex) EXPECT_EQ(parent->Count(), count) << parent->Caption();
    // 6 bar entries, 10 planet types under Neu1 (7 + 3 across the break), 3 settings entries.
    EXPECT_EQ(bar->Count(), 6);
    EXPECT_EQ(f->Neu1->Count(), 10);
    EXPECT_EQ(f->Einstellungen1->Count(), 3);
}

// "Neu" as the menu bar shows it: two columns, and the second one starts
// plans like the first.
TEST_F(MainWindow, NeuShowsTheAsteroidFieldsInASecondColumn)
{
    // The window must be shown and the image lists loaded before the helper inspects the menu as
    // it is displayed.
    frmMain->Show();
    graphic.LoadImageLists();
    ExpectNewPlanMenuInTwoColumns(frmMain, actPlan.planetType);
    // Speichern1 starts disabled in the design table, so being enabled here means the helper's use
    // of the menu turned it on.
    EXPECT_TRUE(frmMain->Speichern1->Enabled());
}

TEST_F(MainWindow, NeuReadsAsTenMenuItemsToAssistiveTechnology)
{
    // The same setup as the column test, but checked through what assistive technology reads from
    // the menu.
    frmMain->Show();
    graphic.LoadImageLists();
    ExpectNewPlanMenuReadByAssistiveTechnology(frmMain, actPlan.planetType);
}

// The main window as a screen reader reads it once a plan is shown.
TEST_F(MainWindow, ControlsReadToAssistiveTechnologyAsTheyShow)
{
    TfrmMain* f = frmMain;
    f->Show();
    // Calls the timer handler directly instead of waiting the 150 ms interval, passing the timer
    // as sender.
    f->tmStartupTimer(f->tmStartup);
    // read looks up the Qt accessible interface of the widget behind a control; name takes that
    // interface's Name text as a std::string.
    const auto read = [](TControl* control) { return QAccessible::queryAccessibleInterface(control->Widget()); };
    const auto name = [&](TControl* control) { return read(control)->text(QAccessible::Name).toStdString(); };
    // Before the first plan the staff rows are empty; the buttons read as
    // they will beside them.
    const std::pair<TUpDown*, const char*> before[] = {
        {f->udOeko, "Ökos"}, {f->udHolodeck, "Holodeckbetreiber"}, {f->udStudy, "Wissenschaftler"},
        {f->udSoldier, "Soldaten"}};
    // Before NewPlan the staff rows are empty, yet each button already reads its staff name.
    for (const auto& [button, staffName] : before) EXPECT_EQ(name(button), staffName) << button->Name;
    // Shows a plan of type 0, which fills the grids and enables the boxes that the checks below
    // read.
    graphic.NewPlan(0);

    EXPECT_EQ(read(f)->role(), QAccessible::Window);
    EXPECT_EQ(name(f), "[QUAV] - Orvalis Tessarine");
    for (TLabel* label : {f->Label1, f->Label5, f->Label6, f->lblBSP}) {
        EXPECT_EQ(read(label)->role(), QAccessible::StaticText) << label->Name;
        // Labels read exactly their caption, converted to UTF-8 so that umlauts compare correctly.
        EXPECT_EQ(name(label), ToUtf8(label->Caption()));
    }
    for (TGroupBox* box : {f->grpPlanet, f->grpOrbit, f->grpTick, f->grpPersons, f->grpGesRess, f->grpInfo}) {
        EXPECT_EQ(read(box)->role(), QAccessible::Grouping) << box->Name;
        EXPECT_EQ(name(box), ToUtf8(box->Caption()));
    }
    for (TRadioButton* radio : {f->rbtAll, f->rbtBuildings, f->rbtTerraformings}) {
        EXPECT_EQ(read(radio)->role(), QAccessible::RadioButton) << radio->Name;
        EXPECT_EQ(name(radio), ToUtf8(radio->Caption()));
        // Once a plan is shown only rbtAll reads as checked, although the design leaves all three
        // unchecked.
        EXPECT_EQ(read(radio)->state().checked, radio == f->rbtAll);
    }
    EXPECT_EQ(read(f->CheckBox1)->role(), QAccessible::CheckBox);
    // The check box has an empty caption in the design, yet both it and the edit read as the text
    // of Label5 beside them.
    EXPECT_EQ(name(f->CheckBox1), "Bevölkerungsgrenze:");
    EXPECT_EQ(name(f->Edit1), "Bevölkerungsgrenze:");
    // The status bar reads its first panel as child 0.
    EXPECT_EQ(read(f->barStatus)->child(0)->text(QAccessible::Name), "Fertig");

    // Each up-down button is named by the staff row beside it.
    const std::pair<TUpDown*, int> staff[] = {{f->udOeko, 3}, {f->udHolodeck, 4}, {f->udStudy, 5}, {f->udSoldier, 6}};
    // Rows 3 to 6 are read below, so at least 7 rows must exist before Cells is indexed.
    ASSERT_GE(f->grdPeople->RowCount(), 7);
    // Each button must read the text of column 0 in its row, for example udStudy with row 5 and
    // udSoldier with row 6.
    for (const auto& [button, row] : staff) {
        EXPECT_EQ(read(button)->role(), QAccessible::Button) << button->Name;
        EXPECT_EQ(name(button), ToUtf8(f->grdPeople->Cells(0, row))) << button->Name;
    }
    // Each grid is named by the box it stands in.
    const std::pair<TStringGrid*, const char*> grids[] = {
        {f->grdTick, "Produktion / Verbrauch je Tick"}, {f->grdPeople, "Personal"}, {f->grdGesRess, "Gesamtaufbaukosten"}};
    for (const auto& [grid, box] : grids) EXPECT_EQ(name(grid), box) << grid->Name;
    // The accessible table must match the grid cell for cell. Cells takes the column first, while
    // cellAt takes the row first.
    for (TStringGrid* grid : {f->grdTick, f->grdPeople, f->grdGesRess}) {
        QAccessibleTableInterface* table = read(grid)->tableInterface();
        ASSERT_NE(table, nullptr) << grid->Name;
        ASSERT_EQ(table->rowCount(), grid->RowCount());
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int col = 0; col < 2; ++col)
                EXPECT_EQ(table->cellAt(row, col)->text(QAccessible::Name).toStdString(), ToUtf8(grid->Cells(col, row)));
    }
}

// Every handler the design names must be bound. Each std::function-like member is tested by its
// conversion to bool.
TEST_F(MainWindow, EveryEventOfTheDesignIsBound)
{
    TfrmMain* f = frmMain;
    EXPECT_TRUE(f->OnClose);
    EXPECT_TRUE(f->tmStartup->OnTimer);
    for (TStringGrid* grid : {f->grdTick, f->grdPeople, f->grdGesRess}) EXPECT_TRUE(grid->OnDrawCell) << grid->Name;
    for (TUpDown* ud : {f->udOeko, f->udHolodeck, f->udSoldier, f->udStudy}) EXPECT_TRUE(ud->OnMouseUp) << ud->Name;
    EXPECT_TRUE(f->CheckBox1->OnClick);
    EXPECT_TRUE(f->Edit1->OnChange);
    for (TRadioButton* rb : {f->rbtAll, f->rbtBuildings, f->rbtTerraformings}) EXPECT_TRUE(rb->OnClick) << rb->Name;
}

// ---------------------------------------------------------------- constructor

TEST_F(MainWindow, ConstructorSetsStartValuesAndFillsTheCatalogue)
{
    // -1 marks no planet type and no selected field.
    EXPECT_EQ(actPlan.planetType, -1);
    EXPECT_EQ(actPlan.selection.column, -1);
    EXPECT_EQ(actPlan.selection.row, -1);
    EXPECT_EQ(programVersion, "064");
    EXPECT_FALSE(planExists);
    // All five routines ran: built-in tables and the three files.
    EXPECT_FALSE(info.field[0].name.empty());
    // The built-in field table lists 55 build entries. The filled building[54] and ressource[15]
    // show that the file tables reached those indices.
    EXPECT_EQ(info.field[0].canBuild.size(), 55u);
    EXPECT_FALSE(info.terraforming[0].name.empty());
    EXPECT_GT(info.planet[0].columns, 0);
    EXPECT_FALSE(info.building[54].name.empty());
    EXPECT_FALSE(info.ressource[15].name.empty());
}

// ---------------------------------------------------------------- start-up step

TEST_F(MainWindow, StartupWithoutArgumentsLeavesTheWindowWithoutPlan)
{
    frmMain->Show();
    // The handler is called directly, once, with no command-line arguments set.
    frmMain->tmStartupTimer(frmMain->tmStartup);

    // The handler turns its own timer off, so the start-up step cannot run twice.
    EXPECT_FALSE(frmMain->tmStartup->Enabled()) << "runs once";
    EXPECT_TRUE(frmMain->DoubleBuffered);
    EXPECT_TRUE(frmMain->Visible());
    EXPECT_EQ(actPlan.planetType, -1);
    EXPECT_FALSE(planExists);
    // With no plan, saving stays off and the three boxes keep their disabled design state.
    EXPECT_FALSE(frmMain->Speichern1->Enabled());
    EXPECT_FALSE(frmMain->grpTick->Enabled());
    EXPECT_FALSE(frmMain->grpGesRess->Enabled());
    EXPECT_FALSE(frmMain->grpPersons->Enabled());
    EXPECT_EQ(frmMain->barStatus->PanelText(0), "Fertig");
    // No box was shown or logged during the start-up step.
    EXPECT_TRUE(UiScript::Log().empty());
}

// Each row lists the arguments after the program file and the command and file name expected from
// them.
TEST(StartupCommandLine, FirstArgumentsDecideTheStartupCommand)
{
    struct Row {
        std::vector<std::string> args;  // after the program file
        StartupCommand::Kind kind;
        std::string fileName;
    };
    // Only an exact first argument "IMAGES" selects Batch, with the second argument as the file.
    // Any other first argument is opened as a colony file, and later arguments are ignored.
    const std::vector<Row> rows = {
        {{}, StartupCommand::None, ""},
        {{""}, StartupCommand::None, ""},
        {{"plan.tsrs"}, StartupCommand::OpenColony, "plan.tsrs"},
        {{"plan.tsrs", "more", "args"}, StartupCommand::OpenColony, "plan.tsrs"},
        {{"IMAGES", "plan.tsrs"}, StartupCommand::Batch, "plan.tsrs"},
        {{"IMAGES", "plan.tsrs", "ignored"}, StartupCommand::Batch, "plan.tsrs"},
        {{"IMAGES"}, StartupCommand::Batch, ""},  // LoadColony on "" then fails
        {{"images", "plan.tsrs"}, StartupCommand::OpenColony, "images"},  // case-sensitive
        {{"Images", "plan.tsrs"}, StartupCommand::OpenColony, "Images"},
        {{"IMAGES ", "plan.tsrs"}, StartupCommand::OpenColony, "IMAGES "},  // exact
        {{"/tmp/IMAGES", "plan.tsrs"}, StartupCommand::OpenColony, "/tmp/IMAGES"},
        {{"/home/иван/日本.tsrs"}, StartupCommand::OpenColony, "/home/иван/日本.tsrs"},  // byte for byte
        {{"IMAGES", "/home/иван/中国 Größe.tsrs"}, StartupCommand::Batch, "/home/иван/中国 Größe.tsrs"},
    };
    for (const Row& row : rows) {
        // Element 0 is the program file. FromOsBytes keeps each argument's bytes, so non-ASCII
        // paths must come back unchanged.
        std::vector<FilePath> line{FilePath::FromOsBytes("planner")};
        for (const std::string& a : row.args) line.push_back(FilePath::FromOsBytes(a));
        SetCommandLine(line);
        const StartupCommand command = ReadStartupCommand();
        std::string shown;
        // Brackets make empty and trailing-space arguments visible in a failure message, for
        // example [IMAGES ][plan.tsrs].
        for (const std::string& a : row.args) shown += "[" + a + "]";
        EXPECT_EQ(command.kind, row.kind) << shown;
        EXPECT_EQ(command.fileName, FilePath::FromOsBytes(row.fileName)) << shown;
    }
}

// ---------------------------------------------------------------- closing

TEST_F(MainWindow, ClosingWithoutUnsavedChangesAsksNothing)
{
    // The action starts as caHide, so the test sees whether FormClose overwrote it.
    TCloseAction action = caHide;
    frmMain->FormClose(frmMain, action);
    EXPECT_EQ(action, caFree);
    EXPECT_TRUE(UiScript::Log().empty());
}

TEST_F(MainWindow, ClosingWithUnsavedChangesAnsweredNoKeepsTheWindow)
{
    unsavedChanges = true;
    // The answer is queued before the call. The next message box takes IDNO from the queue instead
    // of waiting for the user.
    UiScript::PushAnswer(IDNO);
    TCloseAction action = caHide;
    frmMain->FormClose(frmMain, action);
    // caNone cancels the close and keeps the window.
    EXPECT_EQ(action, caNone);
    ASSERT_EQ(UiScript::Log().size(), 1u);
    EXPECT_EQ(UiScript::Log()[0].kind, "MessageBox");
    EXPECT_EQ(UiScript::Log()[0].caption, "Warnung");
    EXPECT_EQ(UiScript::Log()[0].text, "Alle nichtgespeicherten Änderungen gehen verloren,\nwirklich fortsetzen?");
    // Answering No leaves the flag set, so a later close asks again.
    EXPECT_TRUE(unsavedChanges) << "the plan is untouched";
}

TEST_F(MainWindow, ClosingWithUnsavedChangesAnsweredYesCloses)
{
    unsavedChanges = true;
    UiScript::PushAnswer(IDYES);
    TCloseAction action = caHide;
    frmMain->FormClose(frmMain, action);
    // Yes lets the close go ahead with caFree after exactly one box.
    EXPECT_EQ(action, caFree);
    EXPECT_EQ(UiScript::Log().size(), 1u);
}

TEST_F(MainWindow, CloseThroughTheWindowFollowsTheAnswer)
{
    frmMain->Show();
    unsavedChanges = true;
    UiScript::PushAnswer(IDNO);
    // Close runs the window's OnClose handler, so the same question decides whether the window
    // stays visible.
    frmMain->Close();
    EXPECT_TRUE(frmMain->Visible()) << "No keeps the window open";
    EXPECT_EQ(UiScript::Log().size(), 1u);

    UiScript::PushAnswer(IDYES);
    frmMain->Close();
    EXPECT_FALSE(frmMain->Visible()) << "Yes closes it";
    // Each Close asked once, so the log holds two boxes.
    EXPECT_EQ(UiScript::Log().size(), 2u);
}

TEST_F(MainWindow, ConfirmDiscardAsksOnlyWhileChangesAreUnsaved)
{
    // With nothing unsaved, discarding is allowed without showing a box.
    EXPECT_TRUE(graphic.ConfirmDiscard());
    EXPECT_TRUE(UiScript::Log().empty());

    unsavedChanges = true;
    EXPECT_FALSE(graphic.ConfirmDiscard()) << "no answer queued: the box closed counts as No";
    UiScript::PushAnswer(IDYES);
    EXPECT_TRUE(graphic.ConfirmDiscard());
    // Both calls made while changes were unsaved showed a box: the unanswered one and the Yes.
    EXPECT_EQ(UiScript::Log().size(), 2u);
}

// The one question of the program as the player sees it, unscripted: under
// "Warnung", with Qt's German buttons "Ja" and "Nein", read back from the
// box itself; each answers as it says.
TEST_F(MainWindow, WarningBoxAsksWithJaAndNein)
{
    unsavedChanges = true;
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Ja" : "Nein");
        // Starts as the opposite of the expected result, so a call that never assigned it fails
        // the check.
        bool discard = !yes;
        // AnswerBox runs the call, reads the box that appears and presses the given button, then
        // returns what it read.
        const ShownBox box =
            AnswerBox([&] { discard = graphic.ConfirmDiscard(); }, yes ? QMessageBox::Yes : QMessageBox::No);
        ASSERT_TRUE(box.shown);
        EXPECT_EQ(box.title, "Warnung");
        EXPECT_EQ(box.text, "Alle nichtgespeicherten Änderungen gehen verloren,\nwirklich fortsetzen?");
        EXPECT_EQ(box.buttons, (std::set<std::string>{"Ja", "Nein"}));
        EXPECT_EQ(discard, yes);
    }
}

TEST_F(MainWindow, SetStatusWritesThePanel)
{
    // The first argument is the panel index (0 to 2) and the second the text.
    graphic.SetStatus(0, "a");
    graphic.SetStatus(1, "b");
    graphic.SetStatus(2, A("Bevölkerung"));
    EXPECT_EQ(frmMain->barStatus->PanelText(0), "a");
    EXPECT_EQ(frmMain->barStatus->PanelText(1), "b");
    EXPECT_EQ(frmMain->barStatus->PanelText(2), A("Bevölkerung"));
}

// ---------------------------------------------------------------- program entry

namespace {

// Runs RunPlanner with the program file in a folder holding only the given
// catalogue files of the sample set.
void RunPlannerWithCatalogue(const std::vector<std::string>& files)
{
    // The folder holds only the listed files copied from the sample set, so every other catalogue
    // file is missing.
    TempDir dir;
    for (const std::string& file : files)
        std::filesystem::copy_file(std::string(ORVALIS_BIN_DIR) + "/" + file, dir / file);
    // The command line carries only the program file, so no start-up command applies. The program
    // file is placed in the temp folder with the copied files.
    SetCommandLine(std::vector<FilePath>{dir.File("planner")});
    SetExeName(dir.File("planner"));
    // UiScript is switched on and cleared, so the log that the tests read holds only boxes from
    // this run.
    UiScript::Enable();
    UiScript::Reset();
    // Cleared first, so the check after the run shows whether any window was assigned.
    frmMain = nullptr;

    // A missing catalogue file still ends the run with exit code 0.
    EXPECT_EQ(RunPlanner(), 0);
    EXPECT_EQ(frmMain, nullptr) << "the main window is never created";
}

}  // namespace

TEST(WinMain, MissingPlanetFileShowsOneErrorAndEnds)
{
    // planets.tsr is left out, so the error must name it.
    RunPlannerWithCatalogue({"buildings.tsr", "ressources.tsr"});
    ASSERT_EQ(UiScript::Log().size(), 1u);
    EXPECT_EQ(UiScript::Log()[0].kind, "Error");
    EXPECT_EQ(UiScript::Log()[0].caption, "[QUAV] - Orvalis Tessaran");
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // "Datei ".
    EXPECT_EQ(UiScript::Log()[0].text.Utf8().rfind("Datei ", 0), 0u) << UiScript::Log()[0].text;
    EXPECT_NE(UiScript::Log()[0].text.Utf8().find("planets.tsr"), std::string::npos);
    UiScript::Reset();
}

TEST(WinMain, MissingRessourceFileShowsOneErrorAndEnds)
{
    // This time only ressources.tsr is missing, and the one error box must name that file.
    RunPlannerWithCatalogue({"planets.tsr", "buildings.tsr"});
    ASSERT_EQ(UiScript::Log().size(), 1u);
    EXPECT_EQ(UiScript::Log()[0].kind, "Error");
    EXPECT_NE(UiScript::Log()[0].text.Utf8().find("ressources.tsr"), std::string::npos);
    UiScript::Reset();
}

#ifdef PLANNER_EXE
TEST(WinMain, WithoutDisplayThePlannerExitsWithAMessage)
{
    std::string output;
    int status = 0;
    // ASSERT_NO_FATAL_FAILURE stops the test if the helper itself failed an assertion while
    // running the executable.
    ASSERT_NO_FATAL_FAILURE(RunWithoutDisplay(PLANNER_EXE, output, status));
    // WIFEXITED is true only for a normal exit, so an end by signal fails here before the exit
    // code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(output.find("no display"), std::string::npos) << output;
}

// A save past the file-size limit must fail with an error box, not end the
// planner: its start ignores SIGXFSZ.
TEST(WinMain, ThePlannerIgnoresTheFileSizeSignal) { EXPECT_TRUE(IgnoresSignalOnceRunning(PLANNER_EXE, SIGXFSZ)); }
#endif

PLANNER_TEST_MAIN()
