// The children of a node: child widgets without decoration.
#include "platform/accessible/Children.h"

#include <QMenu>

#include "platform/Controls.h"
#include "platform/accessible/Names.h"

// A bevel always counts as decoration; an image counts only while it has no hint, no OnClick or
// OnMouseUp and no popup menu, so giving it any one of these makes it a child.
bool IsDecoration(const QWidget* widget)
{
    const TControl* control = ControlOf(widget);
    if (dynamic_cast<const TBevel*>(control)) return true;
    const auto* image = dynamic_cast<const TImage*>(control);
    return image && image->Hint().empty() && !image->OnClick && !image->OnMouseUp && !image->PopupMenu;
}

// Rebuilt on every call, keeping the widget's own child order and leaving out non-widgets,
// separate windows, menus and decoration. childCount, child and indexOfChild each rebuild it, so
// their indices agree only while the children stay unchanged between calls.
QList<QWidget*> ContainerInterface::Children() const
{
    QList<QWidget*> children;
    for (QObject* object : widget()->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || qobject_cast<QMenu*>(child) || IsDecoration(child)) continue;
        children.append(child);
    }
    return children;
}

int ContainerInterface::childCount() const { return static_cast<int>(Children().size()); }

QAccessibleInterface* ContainerInterface::child(int index) const
{
    const QList<QWidget*> children = Children();
    // An index outside the list gives null rather than a neighbour.
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children[index]);
}

int ContainerInterface::indexOfChild(const QAccessibleInterface* child) const
{
    // Parts without an object, such as WidgetPartInterface, and non-widget objects are never among
    // the children.
    if (!child || !child->object() || !child->object()->isWidgetType()) return -1;
    return static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())));
}

// The topmost child shown there.
QAccessibleInterface* ContainerInterface::childAt(int x, int y) const
{
    const QList<QWidget*> children = Children();
    // Scanning from the end lets the later of two overlapping siblings win; invalid and invisible
    // children are skipped.
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        QAccessibleInterface* child = QAccessible::queryAccessibleInterface(children[i]);
        if (child && child->isValid() && !child->state().invisible && child->rect().contains(x, y)) return child;
    }
    return nullptr;
}
