/*
 * Builds the pieces the main windows share: group boxes and menu items whose UTF-8 source captions
 * pass through Ansi, the name and caption table that MakeNewPlanItems walks in planet-type order,
 * and the file filters of the colony open and save dialogs.
 */
#include "planner/WindowBuilding.h"

#include "platform/AnsiString.h"

TGroupBox* MakeGroupBox(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width,
                        int height, const char* caption)
{
    TGroupBox* box = MakeControl<TGroupBox>(owner, parent, name);
    box->SetBounds(left, top, width, height);
    box->SetCaption(Ansi(caption));
    return box;
}

// The item is owned by owner and appended after the parent's existing items, so the order of the
// calls is the order in the menu.
TMenuItem* MakeMenuItem(TComponent* owner, TMenuItem* parent, const char* name, const char* caption)
{
    TMenuItem* item = new TMenuItem(owner);
    item->Name = name;
    item->SetCaption(Ansi(caption));
    parent->Add(item);
    return item;
}

const NewPlanItemText newPlanItemTexts[10] = {
    {"Standardplanet1", "Standardplanet"},
    {"Wstenplanet1", "Wüstenplanet"},
    {"Felsplanet1", "Felsplanet"},
    {"Lavaplanet1", "Lavaplanet"},
    {"Eisplanet1", "Eisplanet"},
    {"GemigterPlanet1", "Gemäßigter Planet"},
    {"Wasserplanet1", "Wasserplanet"},
    {"kleinesAsteroidenfeld1", "Kleines Asteroidenfeld"},
    {"Eisasteroid1", "Eisasteroid"},
    {"GroesAsteroidenfeld1", "Großes Asteroidenfeld"},
};

void SetColonyFileFilters(TOpenDialog& open, TSaveDialog& save)
{
    open.Filter = "TessaranSaves|*.tsrs";
    save.Filter = "TessaranSaves|*.tsrs";
    save.DefaultExt = "";
}
