#pragma once
// The pieces both main windows are built from: black controls with the
// design's names, group boxes, menu items, and the ten planet-type items
// under "Neu" that both menus carry.
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Menus.h"

// A control of type T named `name`, owned by `owner`, inside `parent`, black.
template <class T>
T* MakeControl(TComponent* owner, TWinControl* parent, const char* name)
{
    T* control = new T(owner);
    control->Name = name;
    control->SetParent(parent);
    control->SetColor(clBlack);
    return control;
}

// A black group box; `caption` is UTF-8 in the source.
TGroupBox* MakeGroupBox(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width,
                        int height, const char* caption);

// A menu item appended to `parent`; `caption` is UTF-8 in the source.
TMenuItem* MakeMenuItem(TComponent* owner, TMenuItem* parent, const char* name, const char* caption);

// The names and captions of the ten planet-type items, in the order of the
// planet types (item p makes a plan of type p).
struct NewPlanItemText {
    const char* name;
    const char* caption;
};
extern const NewPlanItemText newPlanItemTexts[10];
// The first item of the submenu's second column.
constexpr int newPlanSecondColumn = 7;

// Appends the ten planet-type items to form->Neu1, stores them in the
// window's members of the same names and binds each OnClick to the
// window's handler of the item (Standardplanet1Click and so on). Both main
// windows name these members and handlers alike, which is what lets one
// builder serve them.
template <class Form>
void MakeNewPlanItems(Form* form)
{
    using Handler = void (Form::*)(TObject*);
    struct Slot {
        TMenuItem* Form::*item;
        Handler handler;
    };
    static const Slot slots[10] = {
        {&Form::Standardplanet1, &Form::Standardplanet1Click},
        {&Form::Wstenplanet1, &Form::Wstenplanet1Click},
        {&Form::Felsplanet1, &Form::Felsplanet1Click},
        {&Form::Lavaplanet1, &Form::Lavaplanet1Click},
        {&Form::Eisplanet1, &Form::Eisplanet1Click},
        {&Form::GemigterPlanet1, &Form::GemigterPlanet1Click},
        {&Form::Wasserplanet1, &Form::Wasserplanet1Click},
        {&Form::kleinesAsteroidenfeld1, &Form::kleinesAsteroidenfeld1Click},
        {&Form::Eisasteroid1, &Form::Eisasteroid1Click},
        {&Form::GroesAsteroidenfeld1, &Form::GroesAsteroidenfeld1Click},
    };
    for (int p = 0; p < 10; ++p) {
        TMenuItem* item = MakeMenuItem(form, form->Neu1, newPlanItemTexts[p].name, newPlanItemTexts[p].caption);
        if (p == newPlanSecondColumn) item->Break = mbBarBreak;
        form->*slots[p].item = item;
        const Handler handler = slots[p].handler;
        item->OnClick = [form, handler](TObject* s) { (form->*handler)(s); };
    }
}

// The start of both main menus: the menu showing the planet icons, "Neu"
// with the ten planet types, "Laden" and "Speichern" (disabled until the
// first plan). Returns the menu bar for the window's further items.
template <class Form>
TMenuItem* MakeColonyMenu(Form* form)
{
    form->menMain = new TMainMenu(form);
    form->menMain->Name = "menMain";
    form->menMain->Images = form->imlPlanets;
    TMenuItem* bar = form->menMain->Items();
    form->Neu1 = MakeMenuItem(form, bar, "Neu1", "Neu");
    MakeNewPlanItems(form);  // with their handlers
    form->Laden1 = MakeMenuItem(form, bar, "Laden1", "Laden");
    form->Speichern1 = MakeMenuItem(form, bar, "Speichern1", "Speichern");
    form->Speichern1->SetEnabled(false);
    return bar;
}

// The filters of the colony file dialogs; the save dialog adds no
// extension of its own ("Speichern" decides about ".tsrs").
void SetColonyFileFilters(TOpenDialog& open, TSaveDialog& save);
