#pragma once
// The player's hand on a form's menu bar: opening a menu by a click on its
// title and choosing in it by mouse or keyboard, all through Qt's input
// events, so the menu's own handling of them is what gets tested.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "MouseInput.h"
#include "platform/Forms.h"
#include "platform/Menus.h"

inline QMenuBar* MenuBarOf(TForm* form) { return form->Widget()->findChild<QMenuBar*>(); }

// The open menu (the top one when several are open), or null.
inline QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

inline void ClickAt(QWidget* widget, QPoint at)
{
    Click(widget, Qt::LeftButton, at);
    QApplication::processEvents();
}

// Clicks the entry `caption` (UTF-8) in the form's menu bar, a menu's
// title or a command of its own; false when the bar has no such entry.
inline bool ClickMenuBarEntry(TForm* form, const char* caption)
{
    QMenuBar* bar = MenuBarOf(form);
    if (!bar) return false;
    for (QAction* action : bar->actions())
        if (action->text() == QString::fromUtf8(caption)) {
            ClickAt(bar, bar->actionGeometry(action).center());
            return true;
        }
    return false;
}

// Clicks the title `caption` (UTF-8) in the form's menu bar; returns the
// menu that opened, or null.
inline QMenu* ClickMenuTitle(TForm* form, const char* caption)
{
    return ClickMenuBarEntry(form, caption) ? OpenMenu() : nullptr;
}

// A click into the open menu at the middle of a cell: it reaches whichever
// widget of the menu stands there.
inline void ClickCell(QMenu* menu, const TMenuCell& cell)
{
    const QPoint at(cell.Left + cell.Width / 2, cell.Top + cell.Height / 2);
    QWidget* target = menu->childAt(at);
    if (!target) target = menu;
    ClickAt(target, target->mapFrom(menu, at));
}

// A key pressed and released while `widget` (a menu) has the keyboard.
inline void PressKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    QApplication::processEvents();
}

// The menu's items column by column, as their captions (UTF-8 in the
// test, Windows-1252 in the items).
inline std::vector<std::vector<AnsiString>> CaptionsByColumn(const std::vector<TMenuCell>& cells)
{
    std::vector<std::vector<AnsiString>> columns;
    for (const TMenuCell& cell : cells) {
        if (cell.Column >= static_cast<int>(columns.size())) columns.resize(static_cast<size_t>(cell.Column) + 1);
        columns[static_cast<size_t>(cell.Column)].push_back(cell.Item->Caption());
    }
    return columns;
}

inline const TMenuCell* CellOf(const std::vector<TMenuCell>& cells, const TMenuItem* item)
{
    const auto it = std::find_if(cells.begin(), cells.end(), [&](const TMenuCell& c) { return c.Item == item; });
    return it == cells.end() ? nullptr : &*it;
}

// Opens the menu `top` ("Neu" ...) of the form's bar with a click and
// clicks `item` where the menu shows it; the menu must close.
inline void ChooseByMouse(TForm* form, const char* top, const TMenuItem* parent, const TMenuItem* item)
{
    QMenu* menu = ClickMenuTitle(form, top);
    ASSERT_NE(menu, nullptr) << top;
    const std::vector<TMenuCell> cells = MenuBarCells(form, parent);
    const TMenuCell* cell = CellOf(cells, item);
    ASSERT_NE(cell, nullptr);
    ClickCell(menu, *cell);
    EXPECT_EQ(OpenMenu(), nullptr) << "the menu closed";
}
