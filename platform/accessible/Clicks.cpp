// A click on behalf of assistive technology, after the current event.
#include "platform/accessible/Clicks.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/ModalBlocking.h"

void ClickLater(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    QPointer<QWidget> target(widget);
    QTimer::singleShot(0, widget, [target, button, at] {
        // Where the player could not click by now, assistive technology
        // cannot either.
        if (!target || !TakesPlayerInput(target)) return;
        const QPointF local(at);
        const QPointF global(target->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        if (!target) return;
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    });
}
