// What assistive technology reads of a string grid: a table whose cells
// carry the texts the grid shows.
#include <QAbstractScrollArea>
#include <map>
#include <utility>

#include "platform/Controls.h"
#include "platform/accessible/Children.h"
#include "platform/accessible/Factory.h"
#include "platform/accessible/Names.h"

namespace {

// This is null for a null widget or for one that does not show a TStringGrid.
const TStringGrid* GridOf(const QWidget* widget)
{
    return widget ? dynamic_cast<const TStringGrid*>(ControlOf(widget)) : nullptr;
}

// Where a cell stands on the screen, and whether it is scrolled into view.
QRect CellOnScreen(const QWidget* widget, int row, int col, bool* shown = nullptr)
{
    const TStringGrid* grid = GridOf(widget);
    if (!grid) return QRect();
    // The widget is treated as a scroll area, and cell places are taken relative to its viewport.
    const QWidget* view = static_cast<const QAbstractScrollArea*>(widget)->viewport();
    // CellRect takes the column before the row, the reverse of this function's arguments.
    const TRect r = grid->CellRect(col, row);
    const QRect local(r.Left, r.Top, r.Width(), r.Height());
    // A cell counts as shown when the viewport is visible and the cell overlaps it at all, so a
    // cell that is half scrolled out still counts.
    if (shown) *shown = view->isVisible() && view->rect().intersects(local);
    // A rect is returned even for a cell scrolled out of view; it then lies outside the viewport
    // on the screen.
    return QRect(view->mapToGlobal(local.topLeft()), local.size());
}

class CellInterface : public WidgetPartInterface, public QAccessibleTableCellInterface {
public:
    // A cell is held by row and column only; its text and place are read from the grid on each
    // call.
    CellInterface(QWidget* grid, int row, int col) : WidgetPartInterface(grid), row_(row), col_(col) {}

    bool isValid() const override
    {
        const TStringGrid* grid = GridOf(owner_);
        // After the grid shrinks, a cell past the new counts is invalid: it reads with an empty
        // name and rect, and as invisible.
        return grid && row_ < grid->RowCount() && col_ < grid->ColCount();
    }

    // The grid and its draw handlers paint the cell's text on one line.
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid()) return QString();
        // Cells takes the column first; the text is read as a caption is, without its mnemonic
        // markers.
        return ShownCaption(GridOf(owner_)->Cells(col_, row_));
    }
    QRect rect() const override { return isValid() ? CellOnScreen(owner_, row_, col_) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s = ShownTextState();
        bool shown = false;
        // A cell is invisible when it is invalid or lies wholly outside the viewport.
        if (isValid()) CellOnScreen(owner_, row_, col_, &shown);
        if (!shown) s.invisible = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // The grid's indexOfChild accepts a cell only when this returns the grid's own interface.
    QAccessibleInterface* table() const override { return parent(); }

private:
    int row_, col_;
};

// No headers, no selection: the grid only shows.
class StringGridInterface : public LayerWidgetInterface, public QAccessibleTableInterface {
public:
    explicit StringGridInterface(QWidget* widget) : LayerWidgetInterface(widget, QAccessible::Table) {}
    ~StringGridInterface() override
    {
        // The cells are registered by id with Qt's cache, and they are deleted here together with
        // the grid's interface.
        for (const auto& [place, id] : cells_) QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Named by the box it stands in, whose caption stands over it, or else
    // as a control without a caption.
    QString text(QAccessible::Text t) const override
    {
        const TStringGrid* grid = GridOf(widget());
        if (t != QAccessible::Name || !grid) return QAccessibleWidget::text(t);
        // The order is: the program's AccessibleName, then the caption of a TGroupBox parent, then
        // the text beside the grid.
        if (!grid->AccessibleName.empty()) return ShownCaption(grid->AccessibleName);
        if (const auto* box = dynamic_cast<const TGroupBox*>(grid->Parent()); box && !box->Caption().empty())
            return ShownCaption(box->Caption());
        return ShownCaption(TextBeside(grid));
    }

    // Children are counted row by row, one for each cell.
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int cols = columnCount();
        // Row-major: with 5 columns, index 12 is row 12/5 = 2, column 12%5 = 2; a row past the end
        // gets null from cellAt, and so does a grid with no columns.
        return cols > 0 ? cellAt(index / cols, index % cols) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // tableCellInterface is not const, hence the cast; no cell, or a cell of another table,
        // gives -1.
        auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
        if (!cell || cell->table() != this) return -1;
        return cell->rowIndex() * columnCount() + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Every cell is tried row by row, and the first shown cell containing the point is
        // returned; cells scrolled out of view never match.
        for (int row = 0; row < rowCount(); ++row)
            for (int col = 0; col < columnCount(); ++col) {
                bool shown = false;
                if (CellOnScreen(widget(), row, col, &shown).contains(x, y) && shown) return cellAt(row, col);
            }
        return nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
        // operator[] adds a value-initialized id on first use, which is taken as "not yet made";
        // the new interface's id is then kept, so each cell keeps one interface.
        QAccessible::Id& id = cells_[{row, column}];
        if (!id) id = QAccessible::registerAccessibleInterface(new CellInterface(widget(), row, column));
        return QAccessible::accessibleInterface(id);
    }
    // Nothing can be selected: every selection query reports none, and each select or unselect
    // call refuses with false.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override
    {
        const TStringGrid* grid = GridOf(widget());
        return grid ? grid->ColCount() : 0;
    }
    int rowCount() const override
    {
        const TStringGrid* grid = GridOf(widget());
        return grid ? grid->RowCount() : 0;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Model changes are ignored, since the cells read the grid on every call.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Keyed by (row, column), and mutable so that the const cellAt can fill it.
    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

}  // namespace

QAccessibleInterface* StringGridAccessible(QWidget* widget) { return new StringGridInterface(widget); }
