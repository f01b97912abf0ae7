// The accessibility factory of the layer's controls, and the filter that
// lets only what a screen reader can reach go on to the bus.
#include "platform/accessible/Factory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include "platform/Forms.h"
#include "platform/QtGlue.h"
#include "platform/accessible/Children.h"
#include "platform/accessible/Names.h"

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
    if (dynamic_cast<TEdit*>(control)) return EditAccessible(widget);
    if (dynamic_cast<TMemo*>(control)) return MemoAccessible(widget);
    if (dynamic_cast<TCheckBox*>(control)) return CheckBoxAccessible(widget);
    if (dynamic_cast<TRadioButton*>(control)) return RadioButtonAccessible(widget);
    if (dynamic_cast<TUpDown*>(control)) return UpDownAccessible(widget);
    if (dynamic_cast<TStringGrid*>(control)) return StringGridAccessible(widget);
    if (dynamic_cast<TImage*>(control)) return ImageAccessible(widget);
    if (dynamic_cast<TBevel*>(control)) return BevelAccessible(widget);
    // Push buttons and the busy indicator are Qt's own widgets and read as
    // such.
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

// A modal window that comes or goes changes, without any widget's own
// state changing, which widgets read as disabled: Qt tells each widget of
// the windows it keeps or frees, and assistive technology hears of each as
// of a widget disabled or enabled.
class BlockingNotices : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if ((type == QEvent::WindowBlocked || type == QEvent::WindowUnblocked) && watched->isWidgetType() &&
            QAccessible::isActive()) {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(watched, changed);
            QAccessible::updateAccessibility(&event);
        }
        return false;
    }
};

const char* const kNoticesInstalled = "orvalisBlockingNotices";

}  // namespace

void InstallControlAccessible()
{
    QAccessible::installFactory(ControlAccessible);
    QAccessible::installUpdateHandler(PassOnReachable);
    QCoreApplication* app = QCoreApplication::instance();
    // Once per application object, which deletes the filter with it.
    if (app && !app->property(kNoticesInstalled).toBool()) {
        app->installEventFilter(new BlockingNotices(app));
        app->setProperty(kNoticesInstalled, true);
    }
}
