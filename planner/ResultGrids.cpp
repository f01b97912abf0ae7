// Painting of the three result grids: black cells, one line of text each,
// values in bold and coloured by their sign.
#include <optional>

#include "planner/TfrmMain.h"
#include "platform/SysUtils.h"

namespace {

// The value cells hold only numbers that the evaluation wrote; should one
// ever hold something else, it is painted in the plain white of a caption
// rather than letting the error escape the painting.
bool ReadInt(const AnsiString& text, int& value)
{
    try {
        value = StrToInt(text);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

bool ReadFloat(const AnsiString& text, double& value)
{
    try {
        value = StrToFloat(text);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// Widths and heights only change once; setting them again would only make
// the grid lay itself out anew while it paints.
void SetColWidth(TStringGrid* grid, int col, int width)
{
    if (grid->ColWidths(col) != width) grid->SetColWidth(col, width);
}

void SetRowHeight(TStringGrid* grid, int row, int height)
{
    if (grid->RowHeights(row) != height) grid->SetRowHeight(row, height);
}

// The font colour of a value by its sign; a sign without a colour keeps the
// grid's white.
struct SignColours {
    std::optional<TColor> positive, zero, negative;
};

template <class Number>
void ColourBySign(TCanvas& canvas, Number value, const SignColours& colours)
{
    const std::optional<TColor>& colour = value > 0 ? colours.positive : value == 0 ? colours.zero : colours.negative;
    if (colour) canvas.Font.Color = *colour;
}

// grdTick and grdGesRess: a non-empty value cell is bold, widens the caption
// column and takes the colour of its sign.
template <class Number>
void StyleValueCell(TStringGrid* grid, TCanvas& canvas, const AnsiString& text, int captionWidth,
                    bool (*read)(const AnsiString&, Number&), const SignColours& colours)
{
    canvas.Font.Style = fsBold;
    SetColWidth(grid, 0, captionWidth);
    Number value{};
    if (read(text, value)) ColourBySign(canvas, value, colours);
}

void Paint(TCanvas& canvas, const AnsiString& text, const TRect& rect)
{
    canvas.FillRect(rect);
    canvas.DrawTextSingleLineVCenter(text, rect);
}

}  // namespace

void TfrmMain::grdPeopleDrawCell(TObject*, int ACol, int ARow, TRect Rect, TCanvas& Canvas)
{
    TStringGrid* grid = grdPeople;
    const AnsiString& text = grid->Cells(ACol, ARow);
    Canvas.Brush.Color = clBlack;
    SetColWidth(grid, 0, 120);
    if (ACol == 1) Canvas.Font.Style = fsBold;
    // Missing workers show the whole row in red.
    int value = 0;
    if (ARow == 2 && ReadInt(grid->Cells(1, 2), value) && value < 0) Canvas.Font.Color = clRed;
    if (ACol == 1 && !text.empty() && ReadInt(text, value)) ColourBySign(Canvas, value, {clGreen, clGray, {}});
    Paint(Canvas, text, Rect);
}

void TfrmMain::grdTickDrawCell(TObject*, int ACol, int ARow, TRect Rect, TCanvas& Canvas)
{
    TStringGrid* grid = grdTick;
    const AnsiString& text = grid->Cells(ACol, ARow);
    Canvas.Brush.Color = clBlack;
    if (ACol == 1 && !text.empty()) StyleValueCell(grid, Canvas, text, 122, ReadFloat, {clGreen, clGray, clRed});
    // The spacer between "EPS" and the resources.
    if (ARow == 2) SetRowHeight(grid, 2, 8);
    Paint(Canvas, text, Rect);
}

void TfrmMain::grdGesRessDrawCell(TObject*, int ACol, int ARow, TRect Rect, TCanvas& Canvas)
{
    TStringGrid* grid = grdGesRess;
    const AnsiString& text = grid->Cells(ACol, ARow);
    Canvas.Brush.Color = clBlack;
    if (ACol == 1 && !text.empty()) StyleValueCell(grid, Canvas, text, 152, ReadInt, {clWhite, clGray, {}});
    Paint(Canvas, text, Rect);
}
