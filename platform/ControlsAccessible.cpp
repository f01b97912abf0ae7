// The accessibility factory of the layer's controls and what their
// interfaces share: names, the children of a parent, a click on behalf of
// assistive technology.
#include "ControlsAccessible.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Forms.h"
#include "QtGlue.h"

TControl* ControlOf(const QObject* widget)
{
    const auto* link = dynamic_cast<const ControlLink*>(widget);
    return link ? link->control : nullptr;
}

QString WithoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

QString ShownCaption(const AnsiString& caption) { return WithoutMnemonic(QStrLines(caption)); }

void NameChanged(QWidget* widget, int child)
{
    if (!widget || !QAccessible::isActive()) return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

bool IsDecoration(const QWidget* widget)
{
    const TControl* control = ControlOf(widget);
    if (dynamic_cast<const TBevel*>(control)) return true;
    const auto* image = dynamic_cast<const TImage*>(control);
    return image && image->Hint().empty() && !image->OnClick && !image->OnMouseUp && !image->PopupMenu;
}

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
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children[index]);
}

int ContainerInterface::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !child->object() || !child->object()->isWidgetType()) return -1;
    return static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())));
}

// The topmost child shown there.
QAccessibleInterface* ContainerInterface::childAt(int x, int y) const
{
    const QList<QWidget*> children = Children();
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        QAccessibleInterface* child = QAccessible::queryAccessibleInterface(children[i]);
        if (child && child->isValid() && !child->state().invisible && child->rect().contains(x, y)) return child;
    }
    return nullptr;
}

void ClickLater(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    QPointer<QWidget> target(widget);
    QTimer::singleShot(0, widget, [target, button, at] {
        if (!target) return;
        const QPointF local(at);
        const QPointF global(target->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        if (!target) return;
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    });
}

QAccessibleInterface* ControlAccessible(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    TControl* control = ControlOf(widget);
    if (!control) return nullptr;
    if (auto* form = dynamic_cast<TForm*>(control)) {
        if (widget == form->Widget()) return FormAccessible(widget);
        if (widget == form->ClientWidget()) return ClientAreaAccessible(widget);
        return nullptr;
    }
    if (widget != control->Widget()) return nullptr;
    if (dynamic_cast<TLabel*>(control)) return LabelAccessible(widget);
    if (dynamic_cast<TGroupBox*>(control)) return GroupBoxAccessible(widget);
    if (dynamic_cast<TStatusBar*>(control)) return StatusBarAccessible(widget);
    if (dynamic_cast<TCheckBox*>(control)) return CheckBoxAccessible(widget);
    if (dynamic_cast<TRadioButton*>(control)) return RadioButtonAccessible(widget);
    if (dynamic_cast<TUpDown*>(control)) return UpDownAccessible(widget);
    if (dynamic_cast<TStringGrid*>(control)) return StringGridAccessible(widget);
    if (dynamic_cast<TImage*>(control)) return ImageAccessible(widget);
    if (dynamic_cast<TBevel*>(control)) return BevelAccessible(widget);
    // Edits, memos, push buttons and the busy indicator are Qt's own
    // widgets and read as such.
    return nullptr;
}

namespace {

// A widget a screen reader can reach: it and every parent up to its window
// is among its parent's children (not so decoration, nor the parts of a
// control that reads as one, as a grid's scroll bars).
bool InTree(QWidget* widget)
{
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (IsDecoration(w)) return false;
        QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(w->parentWidget());
        QAccessibleInterface* self = QAccessible::queryAccessibleInterface(w);
        if (parent && self && parent->indexOfChild(self) < 0) return false;
    }
    return true;
}

// Qt tells of every widget it creates, shows, hides, enables or disables,
// in the tree or not; only what is in the tree when it happens goes on to
// the bus, through the bridge's own handling (which Qt reaches with no
// handler installed). A picture that becomes more than decoration after it
// showed (a field's, given its hint) is found by a reader that reads its
// parent's children.
void PassOnReachable(QAccessibleEvent* event)
{
    QObject* object = event->object();
    const bool gone = event->type() == QAccessible::ObjectDestroyed;
    if (!gone && object && object->isWidgetType() && !InTree(static_cast<QWidget*>(object))) return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(PassOnReachable);
}

}  // namespace

void InstallControlAccessible()
{
    QAccessible::installFactory(ControlAccessible);
    QAccessible::installUpdateHandler(PassOnReachable);
}
