// What assistive technology reads of the controls that only show: a label
// as static text, a group box as a grouping named by its caption, a bevel
// as a separating line.
#include "platform/Controls.h"
#include "platform/accessible/Children.h"
#include "platform/accessible/Factory.h"
#include "platform/accessible/Names.h"

namespace {

// A control that reads as named by its caption.
template <class Control, class Base = LayerWidgetInterface>
class CaptionNamed : public Base {
public:
    CaptionNamed(QWidget* widget, QAccessible::Role role) : Base(widget, role) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* control = dynamic_cast<const Control*>(ControlOf(this->widget()));
        if (t == QAccessible::Name && control) return ShownCaption(control->Caption());
        return Base::text(t);
    }
};

}  // namespace

QAccessibleInterface* LabelAccessible(QWidget* widget)
{
    return new CaptionNamed<TLabel>(widget, QAccessible::StaticText);
}
QAccessibleInterface* GroupBoxAccessible(QWidget* widget)
{
    return new CaptionNamed<TGroupBox, ContainerInterface>(widget, QAccessible::Grouping);
}
QAccessibleInterface* BevelAccessible(QWidget* widget) { return new LayerWidgetInterface(widget, QAccessible::Separator); }
