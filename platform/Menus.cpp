// Menu items, the main menu (shown in a form's menu bar) and popup menus.
#include "Menus.h"

#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QVariant>
#include <QWidgetAction>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "Dialogs.h"
#include "Forms.h"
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

namespace {

// The items of a menu that holds a column break. A Qt menu lays its items
// out in one column, so they stand in this one widget of the menu instead,
// which lays them out column by column with a bar between the columns and
// draws, highlights and chooses them the way the menu does its own. The
// menu still opens, closes and hands on the keys it does not need here
// (Escape, Left and Right at the outer columns) to the menu bar.
class MenuColumns : public QWidget {
public:
    struct Cell {
        QAction* action;  // null: a separator line
        int column;
        QRect rect;  // in this widget
    };

    explicit MenuColumns(QMenu* menu) : menu_(menu), holder_(new QWidgetAction(menu))
    {
        setMouseTracking(true);
        // The keys stay with the menu, which hands them to KeyPress.
        setFocusPolicy(Qt::NoFocus);
        holder_->setDefaultWidget(this);
        menu->installEventFilter(this);
        // The menu makes the holder its current action when it opens from
        // the keyboard: the first item gets highlighted then.
        QObject::connect(holder_, &QAction::hovered, this, [this] {
            if (current_ < 0) Highlight(Next(-1, +1));
        });
    }

    QAction* AddItem(const QString& text, bool newColumn)
    {
        if (newColumn && !cells_.empty() && cells_.back().column == column_) ++column_;
        auto* action = new QAction(text, this);
        addAction(action);
        QObject::connect(action, &QAction::changed, this, [this] { Relayout(); });
        cells_.push_back({action, column_, QRect()});
        return action;
    }
    void AddSeparator() { cells_.push_back({nullptr, column_, QRect()}); }
    // Puts the laid-out items into the menu.
    void Install() { menu_->addAction(holder_); }

    const std::vector<Cell>& Cells() const
    {
        Layout();
        return cells_;
    }

    QSize sizeHint() const override
    {
        Layout();
        return size_;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        Layout();
        QPainter painter(this);
        QStyle* style = menu_->style();
        for (size_t i = 0; i < cells_.size(); ++i) {
            const QStyleOptionMenuItem option = Option(cells_[i], static_cast<int>(i) == current_);
            style->drawControl(QStyle::CE_MenuItem, &option, &painter, menu_);
        }
        for (int x : bars_) {
            // An etched line, like the menu's separators but upright.
            painter.setPen(menu_->palette().color(QPalette::Dark));
            painter.drawLine(x, 0, x, height() - 1);
            painter.setPen(menu_->palette().color(QPalette::Light));
            painter.drawLine(x + 1, 0, x + 1, height() - 1);
        }
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (e->buttons()) pressed_ = true;
        Highlight(Choosable(CellAt(e->position().toPoint())));
    }
    // As in the menu itself: a release chooses only after a press or a drag
    // inside, never the release of the click that opened the menu.
    void mousePressEvent(QMouseEvent* e) override
    {
        pressed_ = true;
        Highlight(Choosable(CellAt(e->position().toPoint())));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const bool pressed = pressed_;
        pressed_ = false;
        const int index = Choosable(CellAt(e->position().toPoint()));
        if (pressed && index >= 0) Choose(index);
    }
    void leaveEvent(QEvent*) override { Highlight(-1); }
    void hideEvent(QHideEvent*) override
    {
        current_ = -1;
        pressed_ = false;
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == menu_ && e->type() == QEvent::KeyPress && menu_->isVisible())
            return KeyPress(static_cast<QKeyEvent*>(e));
        return false;
    }

private:
    // Up and Down walk the items in their order, Left and Right go to the
    // item at the same height in the neighbouring column; Return, Enter
    // (and Space where the style says so) choose. Everything else, and
    // Left or Right with no column to go to, is the menu's.
    bool KeyPress(QKeyEvent* e)
    {
        switch (e->key()) {
        case Qt::Key_Down:
        case Qt::Key_Tab:
            Highlight(Next(current_, +1));
            return true;
        case Qt::Key_Up:
        case Qt::Key_Backtab:
            Highlight(Next(current_, -1));
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int index = Beside(current_, e->key() == Qt::Key_Right ? +1 : -1);
            if (index < 0) return false;
            Highlight(index);
            return true;
        }
        case Qt::Key_Space:
            if (!menu_->style()->styleHint(QStyle::SH_Menu_SpaceActivatesItem, nullptr, menu_)) return false;
            [[fallthrough]];
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (current_ >= 0) Choose(current_);
            return true;
        default:
            return false;
        }
    }

    // The menu closes itself (and the menus and the bar it came from) when
    // its holder fires, as for an item of its own; only then does the item
    // run, so what it opens finds no menu in its way.
    void Choose(int index)
    {
        QPointer<QAction> chosen = cells_[static_cast<size_t>(index)].action;
        holder_->trigger();
        if (chosen) chosen->trigger();
    }

    bool Selectable(int index) const
    {
        if (index < 0) return false;
        const QAction* action = cells_[static_cast<size_t>(index)].action;
        return action && (action->isEnabled() ||
                          menu_->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, menu_));
    }
    int Choosable(int index) const { return Selectable(index) ? index : -1; }

    // The next selectable item after `from` in the direction, round the end
    // where the style wraps; -1 starts before the first (or after the last).
    int Next(int from, int step) const
    {
        const int count = static_cast<int>(cells_.size());
        const bool wrap = menu_->style()->styleHint(QStyle::SH_Menu_SelectionWrap, nullptr, menu_);
        int index = from < 0 ? (step > 0 ? -1 : count) : from;
        for (int n = 0; n < count; ++n) {
            index += step;
            if (index < 0 || index >= count) {
                if (!wrap && from >= 0) return from;
                index = step > 0 ? 0 : count - 1;
            }
            if (Selectable(index)) return index;
        }
        return from;
    }

    // The selectable item of the next column in the direction whose middle
    // lies nearest to the height of `from`; -1 when there is none.
    int Beside(int from, int step) const
    {
        if (from < 0) return -1;
        Layout();
        const Cell& here = cells_[static_cast<size_t>(from)];
        for (int column = here.column + step; column >= 0 && column <= column_; column += step) {
            int best = -1;
            for (size_t i = 0; i < cells_.size(); ++i) {
                if (cells_[i].column != column || !Selectable(static_cast<int>(i))) continue;
                const int distance = std::abs(cells_[i].rect.center().y() - here.rect.center().y());
                if (best < 0 || distance < std::abs(cells_[static_cast<size_t>(best)].rect.center().y() -
                                                    here.rect.center().y()))
                    best = static_cast<int>(i);
            }
            if (best >= 0) return best;
        }
        return -1;
    }

    int CellAt(QPoint at) const
    {
        Layout();
        for (size_t i = 0; i < cells_.size(); ++i)
            if (cells_[i].rect.contains(at)) return static_cast<int>(i);
        return -1;
    }

    void Highlight(int index)
    {
        if (index == current_) return;
        current_ = index;
        update();
    }

    // An item changed (its check mark after a choice): the menu measures
    // its holder again, as it does for a change of its own actions.
    void Relayout()
    {
        dirty_ = true;
        QActionEvent changed(QEvent::ActionChanged, holder_);
        QCoreApplication::sendEvent(menu_, &changed);
        update();
    }

    // What the style needs to draw or measure a cell, filled as the menu
    // fills it for its own items.
    QStyleOptionMenuItem Option(const Cell& cell, bool selected) const
    {
        QStyleOptionMenuItem option;
        option.initFrom(menu_);
        option.palette = menu_->palette();
        option.state = QStyle::State_None;
        if (menu_->window()->isActiveWindow()) option.state |= QStyle::State_Active;
        const QAction* action = cell.action;
        if (menu_->isEnabled() && (!action || action->isEnabled()))
            option.state |= QStyle::State_Enabled;
        else
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        option.font = action ? action->font().resolve(menu_->font()) : menu_->font();
        option.fontMetrics = QFontMetrics(option.font);
        if (selected) option.state |= QStyle::State_Selected;
        option.menuHasCheckableItems = checkable_;
        option.checkType = action && action->isCheckable() ? QStyleOptionMenuItem::NonExclusive
                                                           : QStyleOptionMenuItem::NotCheckable;
        option.checked = action && action->isChecked();
        option.menuItemType = action ? QStyleOptionMenuItem::Normal : QStyleOptionMenuItem::Separator;
        if (action) {
            option.icon = action->icon();
            option.text = action->text();
        }
        option.reservedShortcutWidth = 0;
        option.maxIconWidth = maxIconWidth_;
        option.menuRect = menu_->rect();
        option.rect = cell.rect;
        return option;
    }

    // Each column as wide as its widest item, the columns side by side,
    // each with its items from the top; the bar takes a gap between them.
    void Layout() const
    {
        if (!dirty_) return;
        dirty_ = false;
        QStyle* style = menu_->style();
        const int icon = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu_);
        maxIconWidth_ = 0;
        checkable_ = false;
        for (const Cell& cell : cells_) {
            if (!cell.action) continue;
            checkable_ = checkable_ || cell.action->isCheckable();
            if (!cell.action->icon().isNull()) maxIconWidth_ = icon + 4;
        }
        std::vector<QSize> sizes;
        std::vector<int> widths(static_cast<size_t>(column_ + 1), 0);
        for (const Cell& cell : cells_) {
            const QStyleOptionMenuItem option = Option(cell, false);
            QSize size(2, 2);
            if (cell.action) {
                const QFontMetrics& fm = option.fontMetrics;
                size = QSize(fm.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, option.text).width(),
                             std::max(fm.height(), menu_->fontMetrics().height()));
                if (!option.icon.isNull()) size.setHeight(std::max(size.height(), icon));
            }
            size = style->sizeFromContents(QStyle::CT_MenuItem, &option, size, menu_);
            sizes.push_back(size);
            int& width = widths[static_cast<size_t>(cell.column)];
            width = std::max(width, size.width());
        }
        const int gap = 2 * std::max(style->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu_), 2) + 2;
        bars_.clear();
        int x = 0, bottom = 0, y = 0, column = 0;
        for (size_t i = 0; i < cells_.size(); ++i) {
            if (cells_[i].column != column) {
                x += widths[static_cast<size_t>(column)];
                bars_.push_back(x + gap / 2 - 1);
                x += gap;
                y = 0;
                column = cells_[i].column;
            }
            cells_[i].rect = QRect(x, y, widths[static_cast<size_t>(column)], sizes[i].height());
            y += sizes[i].height();
            bottom = std::max(bottom, y);
        }
        size_ = QSize(cells_.empty() ? 0 : x + widths[static_cast<size_t>(column)], bottom);
    }

    QMenu* menu_;
    QWidgetAction* holder_;
    mutable std::vector<Cell> cells_;
    mutable std::vector<int> bars_;  // x of each bar
    mutable QSize size_;
    mutable int maxIconWidth_ = 0;
    mutable bool checkable_ = false;
    mutable bool dirty_ = true;
    int column_ = 0;  // the column items are added to
    int current_ = -1;
    bool pressed_ = false;
};

MenuColumns* ColumnsOf(const QAction* action)
{
    const auto* holder = qobject_cast<const QWidgetAction*>(action);
    return holder ? dynamic_cast<MenuColumns*>(holder->defaultWidget()) : nullptr;
}

// Runs `visit` on every action of the menu tree that an item can be chosen
// through: the menus' own, those of submenus and those laid out in columns.
template <class Visit>
void ForEachLeaf(const QList<QAction*>& actions, Visit&& visit)
{
    for (QAction* action : actions) {
        if (QMenu* sub = action->menu())
            ForEachLeaf(sub->actions(), visit);
        else if (MenuColumns* columns = ColumnsOf(action))
            ForEachLeaf(columns->actions(), visit);
        else if (!action->isSeparator())
            visit(action);
    }
}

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

void Fill(QMenu* menu, TMenuItem* parent, const TImageList* images, bool columnsAllowed)
{
    MenuColumns* columns = columnsAllowed && WantsColumns(parent) ? new MenuColumns(menu) : nullptr;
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
            QMenu* sub = menu->addMenu(QStr(item->Caption()));
            Fill(sub, item, images, true);
            action = sub->menuAction();
        } else if (columns) {
            action = columns->AddItem(QStr(item->Caption()), breaks);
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
    if (columns) columns->Install();
}

}  // namespace

// A caption "-" is a separator line; a bar break starts a new column.
void FillQMenu(QMenu* menu, TMenuItem* parent, const TImageList* images) { Fill(menu, parent, images, true); }

namespace {

const char* const kGenerated = "orvalisMenuGeneration";

void ConnectLeaves(QMenuBar* bar, const QList<QAction*>& actions, int generation)
{
    ForEachLeaf(actions, [bar, generation](QAction* action) {
        TMenuItem* item = ItemOf(action);
        if (!item) return;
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
    });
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
    // The bar itself shows its items in one row: no columns there.
    auto* holder = new QMenu(bar);
    holder->setProperty(kGenerated, true);
    Fill(holder, menu->Items(), menu->Images, false);
    const QList<QAction*> top = holder->actions();
    for (QAction* action : top) bar->addAction(action);
    ConnectLeaves(bar, top, generation);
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
                if (cell.action) add(cell.action, cell.rect.translated(place.topLeft()));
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
        QMenu menu;
        FillQMenu(&menu, Items(), Images);
        if (menu.actions().isEmpty()) return;
        // Items laid out in columns are no actions of the menu itself, so
        // exec() cannot name them: every item reports its own choice.
        TMenuItem* picked = nullptr;
        ForEachLeaf(menu.actions(), [&](QAction* action) {
            QObject::connect(action, &QAction::triggered, &menu, [&picked, action] { picked = ItemOf(action); });
        });
        menu.exec(QPoint(screenX, screenY));
        // Timers run while the menu is open and may have rebuilt it.
        if (picked && Contains(Items(), picked)) chosen = picked;
    }
    UiScript::Record("Popup", "", chosen ? chosen->Caption() : AnsiString());
    if (chosen) RunEvent(nullptr, [&] { chosen->Click(); });
}
