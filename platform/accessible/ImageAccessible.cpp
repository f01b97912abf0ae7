// What assistive technology reads of a picture: a graphic named by its
// hint (what a field shows: the building, or else the field type), or a
// push button where the picture serves as one, whose
// popup menu opens as on a right click, and which takes a click where the
// program answers one.
#include <QAccessibleWidget>

#include "platform/Controls.h"
#include "platform/QtGlue.h"
#include "platform/accessible/Clicks.h"
#include "platform/accessible/Children.h"
#include "platform/accessible/Factory.h"
#include "platform/accessible/Names.h"

namespace {

class ImageInterface : public LayerWidgetInterface, public QAccessibleImageInterface {
public:
    explicit ImageInterface(QWidget* widget) : LayerWidgetInterface(widget, QAccessible::Graphic) {}

    // A picture that serves as a push button reads as one.
    QAccessible::Role role() const override
    {
        const TImage* image = Image();
        return image && image->PushButton() ? QAccessible::Button : QAccessible::Graphic;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ImageInterface) return static_cast<QAccessibleImageInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The hint is the name; read again as a description it would only
    // repeat it.
    QString text(QAccessible::Text t) const override
    {
        const TImage* image = Image();
        if (image && t == QAccessible::Name && !image->AccessibleName.empty()) return ShownCaption(image->AccessibleName);
        if (image && !image->Hint().empty()) {
            if (t == QAccessible::Name) return QStr(image->Hint());  // shown as it is in the tooltip
            if (t == QAccessible::Description) return QString();
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names;
        const TImage* image = Image();
        if (image && TakesPlayerInput(widget())) {
            if (image->PopupMenu) names << showMenuAction();
            if (TakesClick(image)) names << pressAction();
        }
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        const TImage* image = TakesPlayerInput(widget()) ? Image() : nullptr;
        const QPoint centre = widget()->rect().center();
        if (image && name == showMenuAction() && image->PopupMenu)
            ClickLater(widget(), Qt::RightButton, centre);
        else if (image && name == pressAction() && TakesClick(image))
            ClickLater(widget(), Qt::LeftButton, centre);
        else
            QAccessibleWidget::doAction(name);
    }

    QString imageDescription() const override { return text(QAccessible::Name); }
    QSize imageSize() const override { return widget()->size(); }
    QPoint imagePosition() const override { return widget()->mapToGlobal(QPoint(0, 0)); }

private:
    const TImage* Image() const { return dynamic_cast<const TImage*>(ControlOf(widget())); }

    // A picture with a popup menu answers the right button; its release
    // handler serves the menu.
    static bool TakesClick(const TImage* image)
    {
        return image->OnClick || (image->OnMouseUp && !image->PopupMenu);
    }
};

}  // namespace

QAccessibleInterface* ImageAccessible(QWidget* widget) { return new ImageInterface(widget); }
