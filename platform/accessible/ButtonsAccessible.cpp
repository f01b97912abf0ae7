// What assistive technology reads of the buttons of the layer: check boxes
// and radio buttons with their role, name and checked state, and the
// up-down buttons, named for what they change.
#include <QAbstractButton>
#include <QAccessibleWidget>

#include "platform/Controls.h"
#include "platform/QtGlue.h"
#include "platform/accessible/Clicks.h"
#include "platform/accessible/Children.h"
#include "platform/accessible/Factory.h"
#include "platform/accessible/Names.h"

namespace {

// A check box or a radio button: named by its caption, or by the text
// beside it where it has none. A click goes through the button itself, so
// the control runs its OnClick as on the player's click.
class CheckedButtonInterface : public LayerWidgetInterface {
public:
    CheckedButtonInterface(QWidget* widget, QAccessible::Role role) : LayerWidgetInterface(widget, role) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const TControl* control = ControlOf(widget());
        AnsiString caption;
        if (const auto* box = dynamic_cast<const TCheckBox*>(control)) caption = box->Caption();
        if (const auto* radio = dynamic_cast<const TRadioButton*>(control)) caption = radio->Caption();
        return caption.empty() ? widget()->accessibleName() : ShownCaption(caption);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = LayerWidgetInterface::state();
        s.checkable = true;
        s.checked = Button()->isChecked();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (TakesPlayerInput(widget())) names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name != toggleAction() && name != pressAction()) return QAccessibleWidget::doAction(name);
        if (TakesPlayerInput(widget())) Button()->animateClick();
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// The pair of arrows: one button, raised by its upper half and lowered by
// its lower one, as a release there does.
class UpDownInterface : public LayerWidgetInterface {
public:
    explicit UpDownInterface(QWidget* widget) : LayerWidgetInterface(widget, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (TakesPlayerInput(widget())) names << increaseAction() << decreaseAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        const int x = widget()->width() / 2, h = widget()->height();
        if ((name == increaseAction() || name == decreaseAction()) && !TakesPlayerInput(widget())) return;
        if (name == increaseAction())
            ClickLater(widget(), Qt::LeftButton, QPoint(x, h / 4));
        else if (name == decreaseAction())
            ClickLater(widget(), Qt::LeftButton, QPoint(x, h - 1 - h / 4));
        else
            QAccessibleWidget::doAction(name);
    }
};

}  // namespace

QAccessibleInterface* CheckBoxAccessible(QWidget* widget)
{
    return new CheckedButtonInterface(widget, QAccessible::CheckBox);
}

// Qt would read a radio button whose group the layer keeps as a check box.
QAccessibleInterface* RadioButtonAccessible(QWidget* widget)
{
    return new CheckedButtonInterface(widget, QAccessible::RadioButton);
}

QAccessibleInterface* UpDownAccessible(QWidget* widget) { return new UpDownInterface(widget); }
