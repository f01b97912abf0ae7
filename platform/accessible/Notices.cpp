// A name that changed, told to a listening screen reader.
#include "platform/accessible/Notices.h"

#include <QAccessible>
#include <QWidget>

void NameChanged(QWidget* widget, int child)
{
    if (!widget || !QAccessible::isActive()) return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}
