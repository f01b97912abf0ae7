#pragma once
// Both programs' "Neu" menu as the menu bar shows it: the seven planet
// types on the left, the three asteroid fields in a second column on the
// right, every item with its image, and a click on an item of the second
// column starts a plan of its planet type. Assistive technology reads the
// ten items as those of any menu and chooses them too.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QString>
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

// `form` as above: the open "Neu" menu as assistive technology reads it,
// its ten items in their order, and a choice through an item's press action.
template <class Form>
void ExpectNewPlanMenuReadByAssistiveTechnology(Form* form, const int& planetType)
{
    std::vector<QString> captions;
    for (const std::vector<AnsiString>& column : NewPlanColumns())
        for (const AnsiString& caption : column) captions.push_back(QString::fromStdString(ToUtf8(caption)));

    QMenu* shown = ClickMenuTitle(form, "Neu");
    ASSERT_NE(shown, nullptr);
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(shown);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    ASSERT_EQ(menu->childCount(), static_cast<int>(captions.size()));
    for (int i = 0; i < menu->childCount(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* item = menu->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->text(QAccessible::Name), captions[static_cast<size_t>(i)]);
        EXPECT_FALSE(item->state().disabled);
        EXPECT_FALSE(item->state().invisible);
    }
    PressKey(shown, Qt::Key_Escape);

    const std::pair<int, int> choices[] = {{8, 8}, {2, 2}};  // child, planet type
    for (const auto& [index, type] : choices) {
        SCOPED_TRACE(type);
        shown = ClickMenuTitle(form, "Neu");
        ASSERT_NE(shown, nullptr);
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(shown)->child(index);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->actionInterface(), nullptr);
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QApplication::processEvents();
        EXPECT_EQ(OpenMenu(), nullptr) << "the menu closed";
        EXPECT_EQ(planetType, type);
    }
}
