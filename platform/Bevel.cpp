// Bevels: lines and frames of the classic 3-D look, without a background
// of their own.
#include <QPainter>
#include <QWidget>

#include "platform/Controls.h"
#include "platform/QtGlue.h"

namespace {

class BevelWidget : public QWidget, public ControlLink {
protected:
    void paintEvent(QPaintEvent*) override
    {
        auto* bevel = static_cast<TBevel*>(control);
        if (!bevel) return;
        // The first line is the outer one of a line shape and the upper
        // left one of the frame.
        const bool raised = bevel->Style() == bsRaised;
        const QColor first = ToQColor(raised ? TBevel::Light : TBevel::Dark);
        const QColor second = ToQColor(raised ? TBevel::Dark : TBevel::Light);
        const int w = width();
        const int h = height();
        QPainter p(this);
        const auto line = [&](const QColor& colour, int x1, int y1, int x2, int y2) {
            p.setPen(colour);
            p.drawLine(x1, y1, x2, y2);
        };
        switch (bevel->Shape()) {
        case bsTopLine:
            line(first, 0, 0, w - 1, 0);
            line(second, 0, 1, w - 1, 1);
            break;
        case bsBottomLine:
            line(first, 0, h - 2, w - 1, h - 2);
            line(second, 0, h - 1, w - 1, h - 1);
            break;
        case bsLeftLine:
            line(first, 0, 0, 0, h - 1);
            line(second, 1, 0, 1, h - 1);
            break;
        case bsRightLine:
            line(first, w - 2, 0, w - 2, h - 1);
            line(second, w - 1, 0, w - 1, h - 1);
            break;
        case bsFrame:
            // Two rectangles one pixel apart: a groove when lowered, a
            // ridge when raised.
            p.setPen(second);
            p.drawRect(1, 1, w - 2, h - 2);
            p.setPen(first);
            p.drawRect(0, 0, w - 2, h - 2);
            break;
        }
    }
};

}  // namespace

TBevel::TBevel(TComponent* owner) : TControl(owner, new BevelWidget) {}

void TBevel::SetShape(TBevelShape shape)
{
    shape_ = shape;
    if (widget_) widget_->update();
}

void TBevel::SetStyle(TBevelStyle style)
{
    style_ = style;
    if (widget_) widget_->update();
}
