#pragma once
// Platform internal, like QtGlue.h: the menus whose items stand in columns.
#include <QMenu>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStyleOptionMenuItem>
#include <QWidget>
#include <vector>

class QAccessibleInterface;
class QWidgetAction;

// The items of a menu that holds a column break. A Qt menu lays its items
// out in one column, so they stand in this one widget of the menu instead,
// which lays them out column by column with a bar between the columns and
// draws, highlights and chooses them the way the menu does its own. The
// menu still opens, closes and hands on the keys it does not need here
// (Escape, Left and Right at the outer columns) to the menu bar.
class MenuColumns : public QWidget {
public:
    struct Cell {
        QAction* action;  // a separator line is an action too
        int column;
        QRect rect;  // in this widget
    };

    explicit MenuColumns(QMenu* menu);

    QAction* AddItem(const QString& text, bool newColumn);
    void AddSeparator();
    // Puts the laid-out items into the menu.
    void Install();

    const std::vector<Cell>& Cells() const;
    int IndexOf(const QAction* action) const;
    int Current() const { return current_; }  // the highlighted cell, -1 none
    // Chooses a cell as a click does: the menu closes, then its item runs.
    void Choose(int index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    void hideEvent(QHideEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool KeyPress(QKeyEvent* e);
    bool Selectable(int index) const;
    int Choosable(int index) const { return Selectable(index) ? index : -1; }
    int Next(int from, int step) const;
    int Beside(int from, int step) const;
    int CellAt(QPoint at) const;
    void Highlight(int index);
    void Relayout();
    QStyleOptionMenuItem Option(const Cell& cell, bool selected) const;
    void Layout() const;

    QMenu* menu_;
    QWidgetAction* holder_;
    mutable std::vector<Cell> cells_;
    mutable std::vector<int> bars_;  // x of each bar
    mutable QSize size_;
    mutable int maxIconWidth_ = 0;
    mutable bool checkable_ = false;
    mutable bool dirty_ = true;
    int column_ = 0;  // the column items are added to
    int current_ = -1;
    bool pressed_ = false;
};

// A menu whose items stand in columns. It has a class of its own so that
// assistive technology asks ColumnsMenuAccessible about it, which reads its
// items out of the columns: Qt's interface for menus would find only the
// one nameless widget that holds them.
class ColumnsMenu : public QMenu {
    Q_OBJECT
public:
    explicit ColumnsMenu(const QString& title, QWidget* parent = nullptr);
    MenuColumns* Columns() const { return columns_; }

private:
    MenuColumns* columns_;
};

// The columns that `action` holds in its menu, or null.
MenuColumns* ColumnsOf(const QAction* action);

// The accessibility factory for ColumnsMenu (MenuColumnsAccessible.cpp).
QAccessibleInterface* ColumnsMenuAccessible(const QString& className, QObject* object);
