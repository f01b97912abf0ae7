// What assistive technology reads of the status bar: a status bar whose
// panels are static text, each with its text.
#include <vector>

#include "platform/Controls.h"
#include "platform/QtGlue.h"
#include "platform/accessible/Children.h"
#include "platform/accessible/Factory.h"
#include "platform/accessible/Names.h"

namespace {

// A panel is held by its index alone; its text and place are read from the bar's control on every
// call.
class PanelInterface : public WidgetPartInterface {
public:
    PanelInterface(QWidget* bar, int panel) : WidgetPartInterface(bar), panel_(panel) {}

    // A panel whose bar is gone, or whose index is now past the bar's count, is invalid: it has no
    // text and an empty rect.
    bool isValid() const override { return Bar() && panel_ < Bar()->PanelCount(); }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid()) return QString();
        // The bar paints its texts as they are, "&" included.
        return QStr(Bar()->PanelText(panel_));
    }

    // As the bar paints it: panels of one width from the left.
    QRect rect() const override
    {
        if (!isValid()) return QRect();
        // With panel width w, panel i spans i*w to (i+1)*w across the full height; for w = 80,
        // panel 2 spans x = 160 to 240.
        const int w = Bar()->PanelWidth();
        const QRect local(panel_ * w, 0, w, owner_->height());
        return QRect(owner_->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override { return ShownTextState(); }

private:
    // This is null once the owner widget is gone or no longer shows a TStatusBar.
    const TStatusBar* Bar() const { return owner_ ? dynamic_cast<const TStatusBar*>(ControlOf(owner_)) : nullptr; }

    int panel_;
};

class StatusBarInterface : public LayerWidgetInterface {
public:
    explicit StatusBarInterface(QWidget* widget) : LayerWidgetInterface(widget, QAccessible::StatusBar) {}
    ~StatusBarInterface() override
    {
        // The panel interfaces are registered by id with Qt's cache, and they are deleted here
        // together with the bar's interface.
        for (QAccessible::Id id : panels_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        const auto* bar = dynamic_cast<const TStatusBar*>(ControlOf(widget()));
        return bar ? bar->PanelCount() : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) return nullptr;
        // Panels are made lazily, up to the index asked for, and kept: asking first for child 3
        // makes panels 0 to 3, so each panel number keeps one id.
        while (static_cast<int>(panels_.size()) <= index) {
            auto* panel = new PanelInterface(widget(), static_cast<int>(panels_.size()));
            panels_.push_back(QAccessible::registerAccessibleInterface(panel));
        }
        return QAccessible::accessibleInterface(panels_[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only panels already made can match; any other child gives -1.
        for (size_t i = 0; i < panels_.size(); ++i)
            if (QAccessible::accessibleInterface(panels_[i]) == child) return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Hit-testing is done in screen coordinates, and calling child here makes any panel not
        // yet made.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* panel = child(i); panel && panel->rect().contains(x, y)) return panel;
        return nullptr;
    }

private:
    // This is mutable so that the const child can fill it; the position in the vector is the panel
    // number.
    mutable std::vector<QAccessible::Id> panels_;
};

}  // namespace

QAccessibleInterface* StatusBarAccessible(QWidget* widget) { return new StatusBarInterface(widget); }
