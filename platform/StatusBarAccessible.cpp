// What assistive technology reads of the status bar: a status bar whose
// panels are static text, each with its text.
#include <QPointer>
#include <vector>

#include "Controls.h"
#include "ControlsAccessible.h"

namespace {

// One panel of the status bar as assistive technology sees it, with no QObject of its own: it
// keeps the bar's widget through a QPointer and the panel's index. It counts as valid only while
// that widget still leads to a TStatusBar with more panels than the index, so a panel left over
// after the panel count shrank reads as empty text and an empty rectangle.
class PanelInterface : public QAccessibleInterface {
public:
    PanelInterface(QWidget* bar, int panel) : bar_(bar), panel_(panel) {}

    bool isValid() const override { return Bar() && panel_ < Bar()->PanelCount(); }
    QObject* object() const override { return nullptr; }
    // The panel has no window of its own: it answers with the window of the bar's interface, or
    // null once the bar is gone.
    QWindow* window() const override
    {
        QAccessibleInterface* owner = parent();
        return owner ? owner->window() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid()) return QString();
        return ShownCaption(Bar()->PanelText(panel_));
    }
    void setText(QAccessible::Text, const QString&) override {}

    // As the bar paints it: panels of one width from the left.
    QRect rect() const override
    {
        if (!isValid()) return QRect();
        const int w = Bar()->PanelWidth();
        // With panels 80 wide, panel 2 covers x 160 to 239 and the bar's full height, then moves
        // to screen coordinates. This is wider than the painted cell, which is w - 2 wide and
        // starts 2 below the top.
        const QRect local(panel_ * w, 0, w, bar_->height());
        return QRect(bar_->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // A panel is invisible when the bar widget was destroyed or is hidden, and it is always
        // read-only.
        if (!bar_ || !bar_->isVisible()) s.invisible = true;
        s.readOnly = true;
        return s;
    }

private:
    const TStatusBar* Bar() const { return bar_ ? dynamic_cast<const TStatusBar*>(ControlOf(bar_)) : nullptr; }

    QPointer<QWidget> bar_;
    int panel_;
};

class StatusBarInterface : public QAccessibleWidget {
public:
    explicit StatusBarInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StatusBar) {}
    ~StatusBarInterface() override
    {
        // The panel interfaces were registered with QAccessible in child(), so they are deleted
        // here together with the bar's interface.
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
        // Panel interfaces are made only when first asked for, and all lower indices get one too:
        // child(3) with none made yet registers panels 0 to 3. Each one stays registered until the
        // bar's interface is destroyed, so the same index always gives the same interface. panels_
        // is mutable so that this const method can fill it.
        while (static_cast<int>(panels_.size()) <= index) {
            auto* panel = new PanelInterface(widget(), static_cast<int>(panels_.size()));
            panels_.push_back(QAccessible::registerAccessibleInterface(panel));
        }
        return QAccessible::accessibleInterface(panels_[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only panels already made by child() can be found, so an interface made in any other way
        // gives -1.
        for (size_t i = 0; i < panels_.size(); ++i)
            if (QAccessible::accessibleInterface(panels_[i]) == child) return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Asking child(i) makes every panel's interface on the way. The point is compared with
        // rect(), which is in screen coordinates.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* panel = child(i); panel && panel->rect().contains(x, y)) return panel;
        return nullptr;
    }

private:
    mutable std::vector<QAccessible::Id> panels_;
};

}  // namespace

QAccessibleInterface* StatusBarAccessible(QWidget* widget) { return new StatusBarInterface(widget); }
