// What assistive technology reads of a form: a window named by its title,
// and its client area holding the controls.
#include <algorithm>

#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/QtGlue.h"
#include "platform/accessible/Children.h"
#include "platform/accessible/Factory.h"
#include "platform/accessible/Names.h"
#include "platform/accessible/Notices.h"

namespace {

class FormInterface : public LayerWidgetInterface {
public:
    explicit FormInterface(QWidget* widget) : LayerWidgetInterface(widget, QAccessible::Window) {}

    // Every window other than the main window belongs to it, as a dialog.
    QAccessible::Role role() const override
    {
        const auto* form = dynamic_cast<const TForm*>(ControlOf(widget()));
        const TForm* main = Application ? Application->MainForm : nullptr;
        if (widget()->windowType() == Qt::Dialog || (form && main && form != main)) return QAccessible::Dialog;
        return QAccessible::Window;
    }

    // The window's last notification, once it has one, after its parts.
    int childCount() const override { return QAccessibleWidget::childCount() + (AnnouncementOf(widget()) ? 1 : 0); }
    QAccessibleInterface* child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        return index == own ? AnnouncementOf(widget()) : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child && child == AnnouncementOf(widget())) return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

    // Modal while the window system marks it so (ShowModal).
    QAccessible::State state() const override
    {
        QAccessible::State s = LayerWidgetInterface::state();
        if (widget()->isModal()) s.modal = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        const auto* form = dynamic_cast<const TForm*>(ControlOf(widget()));
        if (t != QAccessible::Name || !form) return QAccessibleWidget::text(t);
        return form->Caption().empty() ? ShownCaption(form->ShownTitle()) : QStr(form->Caption());
    }
};

}  // namespace

QAccessibleInterface* FormAccessible(QWidget* widget) { return new FormInterface(widget); }
QAccessibleInterface* ClientAreaAccessible(QWidget* widget) { return new ContainerInterface(widget, QAccessible::Client); }
