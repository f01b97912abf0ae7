// What assistive technology reads of a menu whose items stand in columns:
// the menu with its items, as of any menu, not the one widget holding them.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

#include "platform/MenuColumns.h"
#include "platform/accessible/Children.h"
#include "platform/accessible/Names.h"

namespace {

// One cell of the columns: an item, or a separator line.
class ColumnItem : public WidgetPartInterface, public QAccessibleActionInterface {
public:
    // Keeps the menu as owner and the action in a QPointer, so once the action is deleted action_
    // reads null and isValid turns false while an interface may still be held.
    ColumnItem(ColumnsMenu* menu, QAction* action) : WidgetPartInterface(menu), action_(action) {}

    // Most other members dereference action_ and Menu() without a check of their own, so they hold
    // only while this is true.
    bool isValid() const override { return owner_ && action_; }
    // The action is the object, so the query for the action in ItemInterface finds this interface
    // again, and the menu's indexOfChild maps it back through qobject_cast to QAction.
    QObject* object() const override { return action_; }

    QString text(QAccessible::Text t) const override
    {
        // A separator has neither a name nor an accelerator.
        if (action_->isSeparator()) return QString();
        switch (t) {
        case QAccessible::Name:
            return WithoutMnemonic(action_->text());
        case QAccessible::Accelerator:
            // The accelerator is the Alt sequence of the mnemonic letter: "&Open" gives Alt+O in
            // native text, and a text without "&" gives an empty string.
            return QKeySequence::mnemonic(action_->text()).toString(QKeySequence::NativeText);
        default:
            return QString();
        }
    }

    QRect rect() const override
    {
        // The index is looked up afresh each time, so the rect follows the cell wherever it now
        // stands; a negative index (no longer among the cells) gives an empty rect.
        const int index = Index();
        if (index < 0) return QRect();
        const MenuColumns* columns = Menu()->Columns();
        // Cell rects are in the columns widget's own coordinates, so only the top-left is mapped
        // to the screen and the size is kept.
        const QRect cell = columns->Cells()[static_cast<size_t>(index)].rect;
        return QRect(columns->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override
    {
        return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!Menu()->isVisible() || !action_->isVisible()) s.invisible = true;
        // Separators and disabled items are never focusable; an enabled item reads as focused when
        // it is the current cell of the columns.
        if (action_->isSeparator() || !action_->isEnabled()) {
            s.disabled = true;
        } else {
            s.focusable = true;
            s.focused = Index() == Menu()->Columns()->Current();
        }
        if (Menu()->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, Menu())) s.hotTracked = true;
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        // A separator offers no action; an item offers only press, which doAction serves.
        return action_->isSeparator() ? QStringList() : QStringList{pressAction()};
    }
    // The same choice as a click: the menu closes, then the item runs.
    void doAction(const QString& name) override
    {
        const int index = Index();
        // Everything is checked again at call time, because the cell may have moved, gone or been
        // disabled since its action names were read.
        if (name == pressAction() && index >= 0 && !action_->isSeparator() && action_->isEnabled())
            Menu()->Columns()->Choose(index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return QStringList(); }

private:
    ColumnsMenu* Menu() const { return static_cast<ColumnsMenu*>(owner_.data()); }
    // The position is not stored but found in the columns on each call, so it follows items that
    // were added or removed.
    int Index() const { return Menu()->Columns()->IndexOf(action_); }

    QPointer<QAction> action_;
};

// The interface of a cell's action; the accessibility cache keeps it and
// frees it with the action.
QAccessibleInterface* ItemInterface(ColumnsMenu* menu, QAction* action)
{
    // An interface already registered for this action is reused, so repeated calls from child and
    // childAt return the same one.
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(action)) return known;
    auto* made = new ColumnItem(menu, action);
    // Registered under the action, so the query above finds it the next time.
    QAccessible::registerAccessibleInterface(made);
    return made;
}

// The menu, with the cells of its columns as its items.
class ColumnsMenuInterface : public QAccessibleWidget {
public:
    explicit ColumnsMenuInterface(ColumnsMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    // There is one child per cell, separators included, in the order of Cells(); child and
    // indexOfChild use that same order.
    int childCount() const override { return static_cast<int>(Columns()->Cells().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const auto& cells = Columns()->Cells();
        if (index < 0 || index >= static_cast<int>(cells.size())) return nullptr;
        return ItemInterface(Menu(), cells[static_cast<size_t>(index)].action);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The child's object is taken as a QAction, and its index in the columns is its child
        // index.
        return child ? Columns()->IndexOf(qobject_cast<const QAction*>(child->object())) : -1;
    }
    // As in any menu, a separator line is nothing to point at.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The screen point is mapped into the columns' coordinates, where the cell rects are, and
        // the first cell containing it wins.
        const QPoint at = Columns()->mapFromGlobal(QPoint(x, y));
        for (const MenuColumns::Cell& cell : Columns()->Cells())
            if (cell.rect.contains(at))
                return cell.action->isSeparator() ? nullptr : ItemInterface(Menu(), cell.action);
        return nullptr;
    }
    // The current cell has the focus; a current index out of range gives null through child.
    QAccessibleInterface* focusChild() const override { return child(Columns()->Current()); }

    QString text(QAccessible::Text t) const override
    {
        const QString text = QAccessibleWidget::text(t);
        // The widget's own name wins; only when it is empty does the menu's window title name it.
        return text.isEmpty() && t == QAccessible::Name ? Menu()->windowTitle() : text;
    }

    // The item that opens the menu, in the menu bar (or menu) that shows it.
    QAccessibleInterface* parent() const override
    {
        const QAction* opener = Menu()->menuAction();
        QAccessibleInterface* found = nullptr;
        for (QObject* object : opener->associatedObjects()) {
            auto* owner = qobject_cast<QWidget*>(object);
            // Only menu bars and menus that hold the opener are searched; any other widget the
            // opener is associated with is skipped.
            if (!owner || (!qobject_cast<QMenuBar*>(owner) && !qobject_cast<QMenu*>(owner))) continue;
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(owner);
            for (int i = 0; shown && i < shown->childCount(); ++i) {
                QAccessibleInterface* item = shown->child(i);
                // A later match replaces the kept one only when its owner is visible, so a visible
                // owner's item wins. If none is visible, the first match stays.
                if (item && item->object() == opener && (!found || owner->isVisible())) found = item;
            }
        }
        // With no such item, the default parent of QAccessibleWidget applies.
        return found ? found : QAccessibleWidget::parent();
    }

private:
    ColumnsMenu* Menu() const { return static_cast<ColumnsMenu*>(widget()); }
    MenuColumns* Columns() const { return Menu()->Columns(); }
};

}  // namespace

// The class name is ignored: only a ColumnsMenu gets this interface, and any other object gets
// null.
QAccessibleInterface* ColumnsMenuAccessible(const QString&, QObject* object)
{
    auto* menu = qobject_cast<ColumnsMenu*>(object);
    return menu ? new ColumnsMenuInterface(menu) : nullptr;
}
