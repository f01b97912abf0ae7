// What a screen reader is told at once: the last notification of a window,
// kept as the window's last child.
#include <QVariant>
#include <QWidget>

#include "platform/accessible/Children.h"
#include "platform/accessible/Notices.h"

namespace {

// The window keeps the latest announced text under kText and the id of its registered announcement
// interface under kId, so one window has at most one announcement node however often it announces.
const char* const kText = "orvalisAnnouncement";
const char* const kId = "orvalisAnnouncementId";

// Holds no text of its own: each read takes the owner window's kText property, so a later Announce
// changes what is read without a new interface.
class AnnouncementInterface : public WidgetPartInterface {
public:
    using WidgetPartInterface::WidgetPartInterface;

    bool isValid() const override { return owner_ != nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !owner_) return QString();
        return owner_->property(kText).toString();
    }
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return ShownTextState(); }
};

}  // namespace

// Null until Announce has registered an interface for this window, so a form counts no
// announcement child before its first one.
QAccessibleInterface* AnnouncementOf(QWidget* window)
{
    if (!window) return nullptr;
    const QVariant id = window->property(kId);
    return id.isValid() ? QAccessible::accessibleInterface(id.value<QAccessible::Id>()) : nullptr;
}

void Announce(QWidget* widget, const QString& text)
{
    // Without active assistive technology, nothing is stored or registered.
    if (!widget || !QAccessible::isActive()) return;
    QWidget* window = widget->window();
    window->setProperty(kText, text);
    QAccessibleInterface* note = AnnouncementOf(window);
    // First announcement of this window: register the interface, keep its id on the window, delete
    // the interface once the window is destroyed, and tell readers a new child exists; later calls
    // reuse it.
    if (!note) {
        note = new AnnouncementInterface(window);
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(note);
        window->setProperty(kId, QVariant::fromValue(id));
        QObject::connect(window, &QObject::destroyed, [id] { QAccessible::deleteAccessibleInterface(id); });
        QAccessibleEvent added(note, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&added);
    }
    // A notification that shows is read out.
    QAccessibleEvent shown(note, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
