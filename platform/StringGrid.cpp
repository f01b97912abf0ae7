// The owner-drawn string grid: no border, no grid lines, black, scrolled by
// whole rows with a vertical scroll bar once the rows exceed its height.
#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/QtGlue.h"
#include "platform/accessible/Notices.h"

namespace {

class GridWidget : public QAbstractScrollArea, public ControlLink {
public:
    GridWidget()
    {
        setFrameStyle(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        verticalScrollBar()->setSingleStep(1);
    }

    TStringGrid* Grid() const { return static_cast<TStringGrid*>(control); }
    int TopRow() const { return verticalScrollBar()->value(); }

    // The scroll range: the top row may go as far as lets the last row be
    // seen whole.
    void UpdateScrollRange()
    {
        TStringGrid* grid = Grid();
        if (!grid) return;
        const int available = viewport()->height();
        int top = grid->RowCount();
        int used = 0;
        while (top > 0 && used + grid->RowHeights(top - 1) <= available) used += grid->RowHeights(--top);
        verticalScrollBar()->setRange(0, std::min(top, std::max(0, grid->RowCount() - 1)));
        verticalScrollBar()->setPageStep(std::max(1, grid->RowCount() - top));
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        UpdateScrollRange();
    }

    void scrollContentsBy(int, int) override { viewport()->update(); }

    void paintEvent(QPaintEvent*) override
    {
        TStringGrid* grid = Grid();
        if (!grid) return;
        QPainter p(viewport());
        // Draw handlers may set column widths and row heights while they
        // paint; cells painted before such a change stand at the old places,
        // so the grid is painted again until its geometry holds still.
        for (int pass = 0; pass < 3; ++pass) {
            const std::vector<int> before = Geometry(grid);
            p.fillRect(viewport()->rect(), ToQColor(grid->Color()));
            if (!PaintCells(p, grid)) return;  // the handler destroyed the grid
            if (Geometry(grid) == before) break;
        }
    }

private:
    // Column widths, then row heights.
    static std::vector<int> Geometry(const TStringGrid* grid)
    {
        std::vector<int> sizes;
        for (int col = 0; col < grid->ColCount(); ++col) sizes.push_back(grid->ColWidths(col));
        for (int row = 0; row < grid->RowCount(); ++row) sizes.push_back(grid->RowHeights(row));
        return sizes;
    }

    // False when a draw handler destroyed the grid.
    bool PaintCells(QPainter& p, TStringGrid* grid)
    {
        const int w = viewport()->width(), h = viewport()->height();
        const int top = TopRow();
        for (int row = top; row < grid->RowCount(); ++row) {
            const TRect first = grid->CellRect(0, row);
            if (first.Top >= h) break;
            for (int col = 0; col < grid->ColCount(); ++col) {
                const TRect r = grid->CellRect(col, row);
                if (r.Left >= w) break;
                PaintCell(p, grid, col, row, r);
                if (Grid() != grid) return false;
            }
        }
        return true;
    }

    void PaintCell(QPainter& p, TStringGrid* grid, int col, int row, const TRect& r)
    {
        TCanvas canvas;
        canvas.Brush.Color = grid->Color();
        canvas.Font = grid->Font();
        canvas.painter = &p;
        p.save();
        if (!grid->OnDrawCell) {
            canvas.FillRect(r);
            canvas.DrawTextSingleLineVCenter(grid->Cells(col, row), TRect{r.Left + 2, r.Top, r.Right, r.Bottom});
        } else if (!failed_) {
            try {
                Dispatching guard(this);
                grid->OnDrawCell(grid, col, row, r, canvas);
            } catch (...) {
                // An error box inside a paint event would paint again and
                // fail again: show it once, after the painting.
                failed_ = true;
                QTimer::singleShot(0, this, [this, error = std::current_exception()] {
                    ReportException(error);
                    failed_ = false;
                });
            }
        }
        p.restore();
    }

    bool failed_ = false;
};

GridWidget* View(QWidget* w) { return static_cast<GridWidget*>(w); }

}  // namespace

TStringGrid::TStringGrid(TComponent* owner) : TWinControl(owner, new GridWidget)
{
    cells_.assign(static_cast<size_t>(colCount_), std::vector<AnsiString>(static_cast<size_t>(rowCount_)));
    colWidths_.assign(static_cast<size_t>(colCount_), -1);
    rowHeights_.assign(static_cast<size_t>(rowCount_), -1);
    ApplyColor();
}

// A grid keeps at least one column and one row.
void TStringGrid::SetColCount(int count)
{
    count = std::max(1, count);
    if (count == colCount_) return;
    colCount_ = count;
    cells_.resize(static_cast<size_t>(count), std::vector<AnsiString>(static_cast<size_t>(rowCount_)));
    colWidths_.resize(static_cast<size_t>(count), -1);
    Changed();
}

void TStringGrid::SetRowCount(int count)
{
    count = std::max(1, count);
    if (count == rowCount_) return;
    rowCount_ = count;
    for (auto& column : cells_) column.resize(static_cast<size_t>(count));
    rowHeights_.resize(static_cast<size_t>(count), -1);
    Changed();
}

const AnsiString& TStringGrid::Cells(int col, int row) const
{
    static const AnsiString empty;
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return empty;
    return cells_[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

void TStringGrid::SetCell(int col, int row, const AnsiString& text)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        throw Exception(Format("Gitterindex außerhalb des Bereichs (Spalte %d, Zeile %d)", {IntToStr(col), IntToStr(row)}));
    AnsiString& cell = cells_[static_cast<size_t>(col)][static_cast<size_t>(row)];
    if (cell == text) return;
    cell = text;
    if (!widget_) return;
    View(widget_)->viewport()->update();
    // The cell's index among the table's children.
    NameChanged(widget_, row * colCount_ + col);
}

// Setting a default size gives every column (row) that size again.
void TStringGrid::SetDefaultColWidth(int width)
{
    defaultColWidth_ = std::max(0, width);
    std::fill(colWidths_.begin(), colWidths_.end(), -1);
    Changed();
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    defaultRowHeight_ = std::max(0, height);
    std::fill(rowHeights_.begin(), rowHeights_.end(), -1);
    Changed();
}

int TStringGrid::ColWidths(int col) const
{
    if (col < 0 || col >= colCount_) return defaultColWidth_;
    const int w = colWidths_[static_cast<size_t>(col)];
    return w < 0 ? defaultColWidth_ : w;
}

int TStringGrid::RowHeights(int row) const
{
    if (row < 0 || row >= rowCount_) return defaultRowHeight_;
    const int h = rowHeights_[static_cast<size_t>(row)];
    return h < 0 ? defaultRowHeight_ : h;
}

// Owner-draw handlers set sizes while painting: only a real change may
// repaint, or painting would never end.
void TStringGrid::SetColWidth(int col, int width)
{
    if (col < 0 || col >= colCount_)
        throw Exception(Format("Gitterindex außerhalb des Bereichs (Spalte %d)", {IntToStr(col)}));
    width = std::max(0, width);
    if (ColWidths(col) == width) return;
    colWidths_[static_cast<size_t>(col)] = width;
    Changed();
}

void TStringGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= rowCount_)
        throw Exception(Format("Gitterindex außerhalb des Bereichs (Zeile %d)", {IntToStr(row)}));
    height = std::max(0, height);
    if (RowHeights(row) == height) return;
    rowHeights_[static_cast<size_t>(row)] = height;
    Changed();
}

// In client coordinates: rows count from the top row that is scrolled into
// view.
TRect TStringGrid::CellRect(int col, int row) const
{
    int x = 0;
    for (int c = 0; c < col; ++c) x += ColWidths(c);
    const int top = widget_ ? View(widget_)->TopRow() : 0;
    int y = 0;
    for (int r = top; r < row; ++r) y += RowHeights(r);
    for (int r = row; r < top; ++r) y -= RowHeights(r);
    return TRect{x, y, x + ColWidths(col), y + RowHeights(row)};
}

TCanvas TStringGrid::DrawCell(int col, int row)
{
    TCanvas canvas;
    canvas.Brush.Color = color_;
    canvas.Font = font_;
    if (OnDrawCell) OnDrawCell(this, col, row, CellRect(col, row), canvas);
    return canvas;
}

void TStringGrid::Changed()
{
    if (!widget_) return;
    View(widget_)->UpdateScrollRange();
    View(widget_)->viewport()->update();
}
