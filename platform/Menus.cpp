// Menu items, the main menu (shown in a form's menu bar) and popup menus.
#include "platform/Menus.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/MenuColumns.h"
#include "platform/ModalBlocking.h"
#include "platform/QtGlue.h"

namespace {

void SetMenu(TMenuItem* item, TMenu* menu)
{
    item->Menu = menu;
    for (int i = 0; i < item->Count(); ++i) SetMenu(item->Items(i), menu);
}

bool Contains(const TMenuItem* tree, const TMenuItem* item)
{
    if (tree == item) return true;
    for (int i = 0; i < tree->Count(); ++i)
        if (Contains(tree->Items(i), item)) return true;
    return false;
}

void Notify(TMenuItem* item)
{
    if (item->Menu) item->Menu->Changed();
}

}  // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem()
{
    TMenu* menu = Menu;
    TMenuItem* parent = parent_;
    if (parent_) {
        auto& list = parent_->items_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        parent_ = nullptr;
    }
    // The sub-items go with it, quietly: one notice for the whole branch.
    while (!items_.empty()) {
        TMenuItem* child = items_.back();
        items_.pop_back();
        child->parent_ = nullptr;
        SetMenu(child, nullptr);
        delete child;
    }
    if (menu && parent) menu->Changed();
}

void TMenuItem::SetCaption(const AnsiString& caption)
{
    caption_ = caption;
    Notify(this);
}

void TMenuItem::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    Notify(this);
}

void TMenuItem::SetChecked(bool checked)
{
    checked_ = checked;
    Notify(this);
}

void TMenuItem::SetImageIndex(int index)
{
    imageIndex_ = index;
    Notify(this);
}

void TMenuItem::Add(TMenuItem* item)
{
    if (!item) throw Exception("Kein Menüeintrag zum Einfügen");
    for (const TMenuItem* p = this; p; p = p->parent_)
        if (p == item) throw Exception("Ein Menüeintrag kann nicht in sich selbst eingefügt werden");
    if (item->parent_) {
        auto& list = item->parent_->items_;
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
        if (item->Menu && item->Menu != Menu) item->Menu->Changed();
    }
    item->parent_ = this;
    items_.push_back(item);
    SetMenu(item, Menu);
    Notify(this);
}

void TMenuItem::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw Exception(Format("Menüindex außerhalb des Bereichs (%d)", {IntToStr(index)}));
    delete items_[static_cast<size_t>(index)];
}

void TMenuItem::Clear()
{
    if (items_.empty()) return;
    TMenu* menu = Menu;
    SetMenu(this, nullptr);
    while (!items_.empty()) delete items_.back();
    SetMenu(this, menu);
    Notify(this);
}

// A choice cannot reach a disabled item, and neither does Click().
void TMenuItem::Click()
{
    if (enabled_ && OnClick) OnClick(this);
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr))
{
    items_->Menu = this;
}

TMenu::~TMenu()
{
    OnChanged = nullptr;
    if (OnDestroying) {
        auto destroying = std::move(OnDestroying);
        destroying();
    }
    SetMenu(items_.get(), nullptr);
    items_.reset();
}

TMenuItem* ItemOf(const QAction* action)
{
    return action ? static_cast<TMenuItem*>(action->data().value<void*>()) : nullptr;
}

namespace {

// Runs `visit` on every action of the menu tree: the menus' own, those of
// submenus and those laid out in columns.
template <class Visit>
void ForEachAction(const QList<QAction*>& actions, Visit&& visit)
{
    for (QAction* action : actions) {
        visit(action);
        if (QMenu* sub = action->menu())
            ForEachAction(sub->actions(), visit);
        else if (MenuColumns* columns = ColumnsOf(action))
            ForEachAction(columns->actions(), visit);
    }
}

// Runs `visit` on every action of the menu tree that an item can be chosen
// through.
template <class Visit>
void ForEachLeaf(const QList<QAction*>& actions, Visit&& visit)
{
    ForEachAction(actions, [&visit](QAction* action) {
        if (!action->menu() && !ColumnsOf(action) && !action->isSeparator()) visit(action);
    });
}

// A menu bar takes no choice while its window is disabled or a modal
// window keeps it from the player, from the mouse or from assistive
// technology, and its items read as disabled meanwhile: each action is
// enabled as its item, and only while the player can reach the bar.
void EnableAsTheWindow(QMenuBar* bar)
{
    const bool enabled = TakesPlayerInput(bar);
    ForEachAction(bar->actions(), [enabled](QAction* action) {
        if (const TMenuItem* item = ItemOf(action)) action->setEnabled(enabled && item->Enabled());
    });
}

// Keeps the items of a menu bar enabled as its window is, and disabled
// while a modal window keeps its window from the player.
class BarFollowsWindow : public QObject {
public:
    explicit BarFollowsWindow(QMenuBar* bar) : QObject(bar) { bar->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if (type == QEvent::EnabledChange || type == QEvent::WindowBlocked || type == QEvent::WindowUnblocked)
            EnableAsTheWindow(static_cast<QMenuBar*>(watched));
        return false;
    }
};

const char* const kFollowsWindow = "orvalisFollowsWindow";

// Columns are laid out for a menu of plain items with a bar break after
// its first item; a submenu has no place in them, so such a menu shows its
// break as a separator line.
bool WantsColumns(const TMenuItem* parent)
{
    bool breaks = false;
    for (int i = 0; i < parent->Count(); ++i) {
        const TMenuItem* item = parent->Items(i);
        if (item->Count() > 0) return false;
        if (i > 0 && item->Break == mbBarBreak) breaks = true;
    }
    return breaks;
}

// An empty menu for the items below `parent`, one that lays them out in
// columns where they ask for it.
QMenu* NewMenu(const QString& title, const TMenuItem* parent, QWidget* owner)
{
    if (WantsColumns(parent)) return new ColumnsMenu(title, owner);
    return new QMenu(title, owner);
}

// A caption "-" is a separator line; a bar break starts a new column.
// Every action carries its TMenuItem (ItemOf).
void Fill(QMenu* menu, TMenuItem* parent, const TImageList* images)
{
    const auto* columnsMenu = qobject_cast<ColumnsMenu*>(menu);
    MenuColumns* columns = columnsMenu ? columnsMenu->Columns() : nullptr;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (item->Caption() == "-") {
            if (columns)
                columns->AddSeparator();
            else
                menu->addSeparator();
            continue;
        }
        const bool breaks = item->Break == mbBarBreak;
        if (breaks && !columns && !menu->actions().isEmpty()) menu->addSeparator();
        QAction* action;
        if (item->Count() > 0) {
            QMenu* sub = NewMenu(QStr(item->Caption()), item, menu);
            menu->addMenu(sub);
            Fill(sub, item, images);
            action = sub->menuAction();
        } else if (columns) {
            action = columns->AddItem(QStr(item->Caption()), breaks);
        } else {
            action = menu->addAction(QStr(item->Caption()));
        }
        action->setEnabled(item->Enabled());
        // Qt draws an empty box in front of a checkable action that is
        // off, where the item shows nothing: only a checked item is one.
        action->setCheckable(item->Checked());
        action->setChecked(item->Checked());
        const int index = item->ImageIndex();
        if (images && index >= 0 && index < images->Count())
            action->setIcon(QIcon(QPixmap::fromImage(images->Images[static_cast<size_t>(index)].Image())));
        action->setData(QVariant::fromValue(static_cast<void*>(item)));
    }
    if (columns) columns->Install();
}

const char* const kGenerated = "orvalisMenuGeneration";

// A choice ends the menus it was made in before it is carried out, as a
// click does, also where it came another way (assistive technology presses
// an item while its menu stays open).
void CloseOpenMenus()
{
    for (int depth = 0; depth < 16; ++depth) {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!open) return;
        open->hide();
    }
}

void ConnectLeaves(QMenuBar* bar, const QList<QAction*>& actions, int generation)
{
    ForEachLeaf(actions, [bar, generation](QAction* action) {
        TMenuItem* item = ItemOf(action);
        if (!item) return;
        QPointer<QMenuBar> guard(bar);
        QObject::connect(action, &QAction::triggered, action, [guard, action, item, generation] {
            CloseOpenMenus();
            RunEvent(action, [&] { item->Click(); });
            // Qt toggles a check mark by itself; the item decides. Unless
            // the handler changed the menu (then it was built anew), the
            // item still exists.
            if (guard && guard->property(kGenerated).toInt() == generation) {
                action->setCheckable(item->Checked());
                action->setChecked(item->Checked());
            }
        });
    });
}

}  // namespace

void FillMenuBar(QMenuBar* bar, TMainMenu* menu)
{
    // The old actions may be running a handler right now (the one that
    // changed the menu, or one further out that waits for a modal window
    // in which the menu changed): they go once no handler of theirs runs.
    // The bar may still point at them until the event in hand is done.
    bar->clear();
    const QObjectList children = bar->children();
    for (QObject* old : children)
        if (old->property(kGenerated).toBool()) {
            old->setProperty(kGenerated, false);
            DeleteLaterSafely(old);
        }
    const int generation = bar->property(kGenerated).toInt() + 1;
    bar->setProperty(kGenerated, generation);
    if (!menu) return;

    // One hidden menu owns every action and submenu of this generation.
    // The bar itself shows its items in one row: no columns there.
    auto* holder = new QMenu(bar);
    holder->setProperty(kGenerated, true);
    Fill(holder, menu->Items(), menu->Images);
    const QList<QAction*> top = holder->actions();
    for (QAction* action : top) bar->addAction(action);
    ConnectLeaves(bar, top, generation);
    if (!bar->property(kFollowsWindow).toBool()) {
        new BarFollowsWindow(bar);
        bar->setProperty(kFollowsWindow, true);
    }
    EnableAsTheWindow(bar);
}

void EnableMenuBarsAsTheirWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        for (QMenuBar* bar : window->findChildren<QMenuBar*>())
            if (bar->property(kFollowsWindow).toBool()) EnableAsTheWindow(bar);
}

std::vector<TMenuCell> MenuBarCells(TForm* form, const TMenuItem* item)
{
    std::vector<TMenuCell> cells;
    QMenuBar* bar = form && form->Widget() ? form->Widget()->findChild<QMenuBar*>() : nullptr;
    if (!bar) return cells;
    QMenu* menu = nullptr;
    std::function<void(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions)
            if (QMenu* sub = action->menu()) {
                if (ItemOf(action) == item) menu = sub;
                find(sub->actions());
            }
    };
    find(bar->actions());
    if (!menu) return cells;

    auto add = [&](QAction* action, QRect rect) {
        if (TMenuItem* shown = ItemOf(action))
            cells.push_back({shown, 0, rect.left(), rect.top(), rect.width(), rect.height(), !action->icon().isNull()});
    };
    for (QAction* action : menu->actions()) {
        // actionGeometry lays the menu out, its widgets included.
        const QRect place = menu->actionGeometry(action);
        if (MenuColumns* columns = ColumnsOf(action)) {
            for (const MenuColumns::Cell& cell : columns->Cells())
                add(cell.action, cell.rect.translated(place.topLeft()));
        } else if (!action->isSeparator()) {
            add(action, place);
        }
    }
    // The columns as they stand: numbered by their left edges.
    std::vector<int> lefts;
    for (const TMenuCell& cell : cells) lefts.push_back(cell.Left);
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    for (TMenuCell& cell : cells)
        cell.Column = static_cast<int>(std::lower_bound(lefts.begin(), lefts.end(), cell.Left) - lefts.begin());
    return cells;
}

void TPopupMenu::Popup(int screenX, int screenY)
{
    TMenuItem* chosen = nullptr;
    if (UiScript::Enabled()) {
        std::optional<std::vector<int>> path;
        UiScript::TakePopupChoice(path);
        if (path) {
            chosen = Items();
            for (int index : *path) {
                if (index < 0 || index >= chosen->Count())
                    throw Exception(Format("UiScript: kein Eintrag %d im Kontextmenü", {IntToStr(index)}));
                chosen = chosen->Items(index);
            }
            if (chosen == Items()) chosen = nullptr;
        }
    } else {
        const std::unique_ptr<QMenu> menu(NewMenu(QString(), Items(), nullptr));
        Fill(menu.get(), Items(), Images);
        if (menu->actions().isEmpty()) return;
        // Items laid out in columns are no actions of the menu itself, so
        // exec() cannot name them: every item reports its own choice.
        // Whatever triggers an item while the menu is open (a click, a key,
        // the press action of assistive technology) ends the menu with that
        // choice: the first one counts, and it is carried out once exec()
        // has returned.
        TMenuItem* picked = nullptr;
        QMenu* shown = menu.get();
        ForEachLeaf(menu->actions(), [&](QAction* action) {
            QObject::connect(action, &QAction::triggered, shown, [&picked, shown, action] {
                if (!picked) picked = ItemOf(action);
                shown->hide();
            });
        });
        menu->exec(QPoint(screenX, screenY));
        // Timers run while the menu is open and may have rebuilt it.
        if (picked && Contains(Items(), picked)) chosen = picked;
    }
    UiScript::Record("Popup", "", chosen ? chosen->Caption() : AnsiString());
    if (chosen) RunEvent(nullptr, [&] { chosen->Click(); });
}
