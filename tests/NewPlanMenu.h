#pragma once
// Both programs' "Neu" menu as the menu bar shows it: the seven planet
// types on the left, the three asteroid fields in a second column on the
// right, every item with its image, and a click on an item of the second
// column starts a plan of its planet type.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "MenuInput.h"

inline std::vector<std::vector<AnsiString>> NewPlanColumns()
{
    std::vector<std::vector<AnsiString>> columns(2);
    for (const char* caption : {"Standardplanet", "Wüstenplanet", "Felsplanet", "Lavaplanet", "Eisplanet",
                                "Gemäßigter Planet", "Wasserplanet"})
        columns[0].push_back(Ansi(caption));
    for (const char* caption : {"Kleines Asteroidenfeld", "Eisasteroid", "Großes Asteroidenfeld"})
        columns[1].push_back(Ansi(caption));
    return columns;
}

// `form` is either program's shown main window with its image lists
// filled; `planetType` is that program's plan type.
template <class Form>
void ExpectNewPlanMenuInTwoColumns(Form* form, const int& planetType)
{
    const std::vector<TMenuCell> cells = MenuBarCells(form, form->Neu1);
    EXPECT_EQ(CaptionsByColumn(cells), NewPlanColumns());
    for (const TMenuCell& cell : cells) EXPECT_TRUE(cell.HasImage) << cell.Item->Caption();

    const std::pair<TMenuItem*, int> choices[] = {
        {form->Eisasteroid1, 8}, {form->GroesAsteroidenfeld1, 9}, {form->kleinesAsteroidenfeld1, 7}};
    for (const auto& [item, type] : choices) {
        SCOPED_TRACE(type);
        ASSERT_NO_FATAL_FAILURE(ChooseByMouse(form, "Neu", form->Neu1, item));
        EXPECT_EQ(planetType, type);
    }
}
