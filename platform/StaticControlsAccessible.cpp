// What assistive technology reads of the controls that only show: a label
// as static text, a group box as a grouping named by its caption, a bevel
// as a separating line.
#include "Controls.h"
#include "ControlsAccessible.h"

namespace {

class LabelInterface : public QAccessibleWidget {
public:
    explicit LabelInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* label = dynamic_cast<const TLabel*>(ControlOf(widget()));
        if (t == QAccessible::Name && label) return ShownCaption(label->Caption());
        return QAccessibleWidget::text(t);
    }
};

class GroupBoxInterface : public ContainerInterface {
public:
    explicit GroupBoxInterface(QWidget* widget) : ContainerInterface(widget, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* box = dynamic_cast<const TGroupBox*>(ControlOf(widget()));
        if (t == QAccessible::Name && box) return ShownCaption(box->Caption());
        return QAccessibleWidget::text(t);
    }
};

}  // namespace

QAccessibleInterface* LabelAccessible(QWidget* widget) { return new LabelInterface(widget); }
QAccessibleInterface* GroupBoxAccessible(QWidget* widget) { return new GroupBoxInterface(widget); }
QAccessibleInterface* BevelAccessible(QWidget* widget) { return new QAccessibleWidget(widget, QAccessible::Separator); }
