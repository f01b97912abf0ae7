// The pair of small arrow buttons: an upper and a lower half, each drawn as
// a raised button that sinks while it is pressed.
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

#include "platform/Controls.h"
#include "platform/QtGlue.h"
#include "platform/accessible/Names.h"

namespace {

// Keeps which half is held down; a press sinks that half, and a release raises it again and passes
// the release on to the owning control's OnMouseUp.
class UpDownWidget : public NamedByTextBeside<QWidget> {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The lower half takes the odd pixel: at height 17, half is 8, so the upper half has rows
        // 0 to 7 and the lower half rows 8 to 16.
        const int half = height() / 2;
        DrawHalf(p, QRect(0, 0, width(), half), true, pressed_ == 1);
        DrawHalf(p, QRect(0, half, width(), height() - half), false, pressed_ == 2);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        // A press on the row at y equal to half counts as the lower half, matching how paintEvent
        // splits the rows.
        pressed_ = e->position().y() < height() / 2 ? 1 : 2;
        update();
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        pressed_ = 0;
        update();
        TControl* c = control;
        // The pressed look is cleared even when no control or no OnMouseUp handler is there to be
        // told.
        if (!c || !c->OnMouseUp) return;
        const QPoint at = e->position().toPoint();
        RunEvent(this, [&] {
            c->OnMouseUp(c, ToMouseButton(e->button()), ToShiftState(e->modifiers()), at.x(), at.y());
        });
    }

    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange) {
            // A disabled widget gets no mouse release, so a half still pressed when it is disabled
            // would otherwise stay sunken.
            pressed_ = 0;
            update();
        }
        QWidget::changeEvent(e);
    }

private:
    void DrawHalf(QPainter& p, const QRect& r, bool up, bool sunken) const
    {
        const QColor face(240, 240, 240), light(255, 255, 255), shadow(160, 160, 160), dark(105, 105, 105);
        p.fillRect(r, face);
        // Light top and left edges with dark bottom and right edges look raised; sunken swaps the
        // two.
        p.setPen(sunken ? dark : light);
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        p.setPen(sunken ? light : dark);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        if (!sunken) {
            p.setPen(shadow);
            p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
            p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
        }
        // A small filled triangle in the middle, grey when disabled.
        const int cx = r.left() + r.width() / 2 + (sunken ? 1 : 0) - (r.width() % 2 == 0 ? 1 : 0);
        // Sunken moves the arrow one pixel right and down. An even width moves it one pixel left:
        // at width 16, cx is 7 and the base spans 5 to 9.
        const int cy = r.top() + r.height() / 2 + (sunken ? 1 : 0);
        QPolygon tri;
        if (up)
            tri << QPoint(cx - 2, cy + 1) << QPoint(cx + 2, cy + 1) << QPoint(cx, cy - 1);
        else
            tri << QPoint(cx - 2, cy - 1) << QPoint(cx + 2, cy - 1) << QPoint(cx, cy + 1);
        const QColor arrow = isEnabled() ? QColor(0, 0, 0) : shadow;
        p.setPen(arrow);
        p.setBrush(arrow);
        p.drawPolygon(tri);
        p.setBrush(Qt::NoBrush);
    }

    int pressed_ = 0;  // 1 upper half, 2 lower half
};

}  // namespace

// At 17 by 17 pixels, the halves are 8 and 9 rows high.
TUpDown::TUpDown(TComponent* owner) : TWinControl(owner, new UpDownWidget) { SetBounds(0, 0, 17, 17); }
