// Menu items, the main menu (shown in a form's menu bar) and popup menus.
#include "Menus.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <algorithm>

#include "Dialogs.h"
#include "QtGlue.h"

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

// A caption "-" is a separator line; a bar break starts a new column,
// which a Qt menu cannot show: a separator line stands in for it.
void FillQMenu(QMenu* menu, TMenuItem* parent, const TImageList* images)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (item->Caption() == "-") {
            menu->addSeparator();
            continue;
        }
        if (item->Break == mbBarBreak && !menu->actions().isEmpty()) menu->addSeparator();
        QAction* action;
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(QStr(item->Caption()));
            FillQMenu(sub, item, images);
            action = sub->menuAction();
        } else {
            action = menu->addAction(QStr(item->Caption()));
        }
        action->setEnabled(item->Enabled());
        if (item->Checked()) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const int index = item->ImageIndex();
        if (images && index >= 0 && index < images->Count())
            action->setIcon(QIcon(QPixmap::fromImage(images->Images[static_cast<size_t>(index)].Image())));
        action->setData(QVariant::fromValue(static_cast<void*>(item)));
    }
}

namespace {

const char* const kGenerated = "orvalisMenuGeneration";

void ConnectLeaves(QMenuBar* bar, const QList<QAction*>& actions, int generation)
{
    for (QAction* action : actions) {
        if (QMenu* sub = action->menu()) {
            ConnectLeaves(bar, sub->actions(), generation);
            continue;
        }
        TMenuItem* item = ItemOf(action);
        if (!item) continue;
        QPointer<QMenuBar> guard(bar);
        QObject::connect(action, &QAction::triggered, action, [guard, action, item, generation] {
            RunEvent(action, [&] { item->Click(); });
            // Qt toggles a check mark by itself; the item decides. Unless
            // the handler changed the menu (then it was built anew), the
            // item still exists.
            if (guard && guard->property(kGenerated).toInt() == generation) {
                action->setCheckable(item->Checked());
                action->setChecked(item->Checked());
            }
        });
    }
}

}  // namespace

void FillMenuBar(QMenuBar* bar, TMainMenu* menu)
{
    // The old actions may be running a handler right now (the one that
    // changed the menu): they go later, never during their own signal.
    for (QObject* old : bar->children())
        if (old->property(kGenerated).toBool()) {
            old->setProperty(kGenerated, false);
            old->deleteLater();
        }
    bar->clear();
    const int generation = bar->property(kGenerated).toInt() + 1;
    bar->setProperty(kGenerated, generation);
    if (!menu) return;

    // One hidden menu owns every action and submenu of this generation.
    auto* holder = new QMenu(bar);
    holder->setProperty(kGenerated, true);
    FillQMenu(holder, menu->Items(), menu->Images);
    const QList<QAction*> top = holder->actions();
    for (QAction* action : top) bar->addAction(action);
    ConnectLeaves(bar, top, generation);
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
        QMenu menu;
        FillQMenu(&menu, Items(), Images);
        if (menu.actions().isEmpty()) return;
        TMenuItem* picked = ItemOf(menu.exec(QPoint(screenX, screenY)));
        // Timers run while the menu is open and may have rebuilt it.
        if (picked && Contains(Items(), picked)) chosen = picked;
    }
    UiScript::Record("Popup", "", chosen ? chosen->Caption() : AnsiString());
    if (chosen) RunEvent(nullptr, [&] { chosen->Click(); });
}
