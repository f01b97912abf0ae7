// Automatic drag mode: a press of the left button and a move drag the
// control. Nothing in the programs takes a drop, so such a drag shows the
// no-drop cursor and ends with the release, without effect.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/Controls.h"

namespace {

// Sits on the widget that gets the control's mouse events (the text area
// of a scrolling control, not its scroll bars) and keeps the left button's
// presses, moves and releases from it.
class AutomaticDrag : public QObject {
public:
    AutomaticDrag(QWidget* target, Qt::FocusPolicy focus) : QObject(target), focus_(focus)
    {
        target->installEventFilter(this);
    }
    ~AutomaticDrag() override { End(); }
    // What the control took the focus by before (a press no longer gives
    // it, as the press starts a drag).
    Qt::FocusPolicy Focus() const { return focus_; }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(e);
            if (mouse->button() != Qt::LeftButton) return false;
            pressed_ = true;
            pressedAt_ = mouse->globalPosition().toPoint();
            return true;
        }
        case QEvent::MouseMove: {
            if (!pressed_) return false;
            auto* mouse = static_cast<QMouseEvent*>(e);
            if (!dragging_ &&
                (mouse->globalPosition().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
                dragging_ = true;
                QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton || !pressed_) return false;
            End();
            return true;
        case QEvent::Hide:
            End();
            return false;
        default:
            return false;
        }
    }

private:
    void End()
    {
        if (dragging_) QGuiApplication::restoreOverrideCursor();
        dragging_ = false;
        pressed_ = false;
    }

    Qt::FocusPolicy focus_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressedAt_;
};

QWidget* MouseTarget(QWidget* widget)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
    return widget;
}

}  // namespace

void TControl::SetDragMode(TDragMode mode)
{
    dragMode_ = mode;
    if (!widget_) return;
    QWidget* target = MouseTarget(widget_);
    const QObjectList children = target->children();  // a copy: deleting changes the list
    for (QObject* child : children)
        if (auto* drag = dynamic_cast<AutomaticDrag*>(child)) {
            widget_->setFocusPolicy(drag->Focus());
            delete drag;
        }
    if (mode == dmAutomatic) {
        new AutomaticDrag(target, widget_->focusPolicy());
        widget_->setFocusPolicy(Qt::NoFocus);
    }
}
