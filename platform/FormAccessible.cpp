// What assistive technology reads of a form: a window named by its title,
// and its client area holding the controls.
#include <algorithm>

#include "Controls.h"
#include "ControlsAccessible.h"
#include "Forms.h"
#include "QtGlue.h"

namespace {

// A window without a frame draws its title itself: the label highest up
// on it.
AnsiString DrawnTitle(const TForm* form)
{
    const TLabel* title = nullptr;
    for (int i = 0; i < form->ControlCount(); ++i) {
        const auto* label = dynamic_cast<const TLabel*>(form->Controls(i));
        if (!label || !label->Visible() || label->Caption().empty()) continue;
        if (!title || label->Top() < title->Top() || (label->Top() == title->Top() && label->Left() < title->Left()))
            title = label;
    }
    return title ? title->Caption() : AnsiString();
}

class FormInterface : public QAccessibleWidget {
public:
    explicit FormInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* form = dynamic_cast<const TForm*>(ControlOf(widget()));
        if (t != QAccessible::Name || !form) return QAccessibleWidget::text(t);
        if (!form->Caption().empty() || !form->Frameless) return QStr(form->Caption());
        return ShownCaption(DrawnTitle(form));
    }
};

}  // namespace

QAccessibleInterface* FormAccessible(QWidget* widget) { return new FormInterface(widget); }
QAccessibleInterface* ClientAreaAccessible(QWidget* widget) { return new ContainerInterface(widget, QAccessible::Client); }
