// The text that names a control without a caption: what stands beside it
// on its line, as a player reads the window.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/Controls.h"
#include "platform/accessible/Names.h"

namespace {

// The horizontal gap between two spans; 0 where they overlap.
int Gap(int left1, int right1, int left2, int right2)
{
    // Spans are half-open, so touching spans give 0; for example, a control at 10..50 and a label
    // at 60..90 are 10 apart.
    if (right1 <= left2) return left2 - right1;
    if (right2 <= left1) return left1 - right2;
    return 0;
}

}  // namespace

AnsiString TextBeside(const TControl* control)
{
    const TWinControl* parent = control ? control->Parent() : nullptr;
    if (!parent) return AnsiString();
    // The row through the control's middle, by integer division; for example, Top 100 and Height
    // 21 give 110.
    const int line = control->Top() + control->Height() / 2;
    const int left = control->Left(), right = control->Left() + control->Width();
    AnsiString best;
    int bestGap = INT_MAX;
    // Keeps the nearest non-empty text; the strict less-than lets the earlier control in the
    // parent's order win a tie.
    const auto consider = [&](const AnsiString& text, int textLeft, int textRight) {
        const int gap = Gap(left, right, textLeft, textRight);
        if (!text.empty() && gap < bestGap) {
            best = text;
            bestGap = gap;
        }
    };
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl* other = parent->Controls(i);
        if (other == control || !other->Visible()) continue;
        if (const auto* label = dynamic_cast<const TLabel*>(other)) {
            // The label counts only if its half-open vertical range holds the middle row.
            if (line >= label->Top() && line < label->Top() + label->Height())
                consider(label->Caption(), label->Left(), label->Left() + label->Width());
        } else if (const auto* grid = dynamic_cast<const TStringGrid*>(other)) {
            // A grid's row names what stands beside it by its first text.
            if (line < grid->Top() || line >= grid->Top() + grid->Height()) continue;
            for (int row = 0; row < grid->RowCount(); ++row) {
                const TRect cell = grid->CellRect(0, row);
                // CellRect is relative to the grid, so the grid's Top is added before the row is
                // tested against the middle row.
                if (line < grid->Top() + cell.Top || line >= grid->Top() + cell.Bottom) continue;
                const TRect last = grid->CellRect(grid->ColCount() - 1, row);
                const int rowLeft = grid->Left() + cell.Left;
                // The row's right edge is clipped to the grid's own width, since columns may run
                // past it.
                const int rowRight = std::min(grid->Left() + last.Right, grid->Left() + grid->Width());
                for (int col = 0; col < grid->ColCount(); ++col)
                    if (!grid->Cells(col, row).empty()) {
                        // The distance is measured from the whole row's span, not from the cell
                        // that holds the text.
                        consider(grid->Cells(col, row), rowLeft, rowRight);
                        break;
                    }
            }
        }
    }
    // The label above is tried only when nothing stands on the control's line.
    if (!best.empty()) return best;
    // A box of text is captioned by the label just above it.
    constexpr int kCaptionGap = 10;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const auto* label = dynamic_cast<const TLabel*>(parent->Controls(i));
        if (!label || !label->Visible() || label->Caption().empty()) continue;
        // For example, a label with Top 80 and Height 15 ends at 95, so a control at Top 100 gives
        // 5; the first label in order that fits wins, not the nearest.
        const int above = control->Top() - (label->Top() + label->Height());
        if (above >= 0 && above <= kCaptionGap && Gap(left, right, label->Left(), label->Left() + label->Width()) == 0)
            return label->Caption();
    }
    return AnsiString();
}

AnsiString NameWithoutCaption(const TControl* control)
{
    // A set AccessibleName always takes precedence over any text beside the control.
    if (control && !control->AccessibleName.empty()) return control->AccessibleName;
    return TextBeside(control);
}
