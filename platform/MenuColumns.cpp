// The items of a menu laid out in columns, and the menu that holds them.
#include "platform/MenuColumns.h"

#include <QAccessible>
#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QWidgetAction>
#include <algorithm>
#include <cstdlib>

MenuColumns::MenuColumns(QMenu* menu) : menu_(menu), holder_(new QWidgetAction(menu))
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

QAction* MenuColumns::AddItem(const QString& text, bool newColumn)
{
    if (newColumn && !cells_.empty() && cells_.back().column == column_) ++column_;
    auto* action = new QAction(text, this);
    addAction(action);
    QObject::connect(action, &QAction::changed, this, [this] { Relayout(); });
    cells_.push_back({action, column_, QRect()});
    return action;
}

void MenuColumns::AddSeparator()
{
    auto* line = new QAction(this);
    line->setSeparator(true);
    addAction(line);
    cells_.push_back({line, column_, QRect()});
}

void MenuColumns::Install() { menu_->addAction(holder_); }

const std::vector<MenuColumns::Cell>& MenuColumns::Cells() const
{
    Layout();
    return cells_;
}

int MenuColumns::IndexOf(const QAction* action) const
{
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].action == action) return static_cast<int>(i);
    return -1;
}

QSize MenuColumns::sizeHint() const
{
    Layout();
    return size_;
}

void MenuColumns::paintEvent(QPaintEvent*)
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

void MenuColumns::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons()) pressed_ = true;
    Highlight(Choosable(CellAt(e->position().toPoint())));
}

// As in the menu itself: a release chooses only after a press or a drag
// inside, never the release of the click that opened the menu.
void MenuColumns::mousePressEvent(QMouseEvent* e)
{
    pressed_ = true;
    Highlight(Choosable(CellAt(e->position().toPoint())));
}

void MenuColumns::mouseReleaseEvent(QMouseEvent* e)
{
    const bool pressed = pressed_;
    pressed_ = false;
    const int index = Choosable(CellAt(e->position().toPoint()));
    if (pressed && index >= 0) Choose(index);
}

void MenuColumns::leaveEvent(QEvent*) { Highlight(-1); }

void MenuColumns::hideEvent(QHideEvent*)
{
    current_ = -1;
    pressed_ = false;
}

bool MenuColumns::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == menu_ && e->type() == QEvent::KeyPress && menu_->isVisible())
        return KeyPress(static_cast<QKeyEvent*>(e));
    return false;
}

// Up and Down walk the items in their order, Left and Right go to the
// item at the same height in the neighbouring column; Return, Enter
// (and Space where the style says so) choose. Everything else, and
// Left or Right with no column to go to, is the menu's.
bool MenuColumns::KeyPress(QKeyEvent* e)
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
void MenuColumns::Choose(int index)
{
    QPointer<QAction> chosen = cells_[static_cast<size_t>(index)].action;
    holder_->trigger();
    if (chosen) chosen->trigger();
}

bool MenuColumns::Selectable(int index) const
{
    if (index < 0) return false;
    const QAction* action = cells_[static_cast<size_t>(index)].action;
    return !action->isSeparator() &&
           (action->isEnabled() ||
            menu_->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, menu_));
}

// The next selectable item after `from` in the direction, round the end
// where the style wraps; -1 starts before the first (or after the last).
int MenuColumns::Next(int from, int step) const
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
int MenuColumns::Beside(int from, int step) const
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

int MenuColumns::CellAt(QPoint at) const
{
    Layout();
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].rect.contains(at)) return static_cast<int>(i);
    return -1;
}

// Assistive technology hears of the highlight as the menu tells it of
// its own current item.
void MenuColumns::Highlight(int index)
{
    if (index == current_) return;
    current_ = index;
    update();
    if (index >= 0 && QAccessible::isActive()) {
        QAccessibleEvent focus(menu_, QAccessible::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
}

// An item changed (its check mark after a choice): the menu measures
// its holder again, as it does for a change of its own actions.
void MenuColumns::Relayout()
{
    dirty_ = true;
    QActionEvent changed(QEvent::ActionChanged, holder_);
    QCoreApplication::sendEvent(menu_, &changed);
    update();
}

// What the style needs to draw or measure a cell, filled as the menu
// fills it for its own items.
QStyleOptionMenuItem MenuColumns::Option(const Cell& cell, bool selected) const
{
    QStyleOptionMenuItem option;
    option.initFrom(menu_);
    option.palette = menu_->palette();
    option.state = QStyle::State_None;
    if (menu_->window()->isActiveWindow()) option.state |= QStyle::State_Active;
    const QAction* action = cell.action;
    const bool separator = action->isSeparator();
    if (menu_->isEnabled() && (separator || action->isEnabled()))
        option.state |= QStyle::State_Enabled;
    else
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    option.font = separator ? menu_->font() : action->font().resolve(menu_->font());
    option.fontMetrics = QFontMetrics(option.font);
    if (selected) option.state |= QStyle::State_Selected;
    option.menuHasCheckableItems = checkable_;
    option.checkType = action->isCheckable() ? QStyleOptionMenuItem::NonExclusive : QStyleOptionMenuItem::NotCheckable;
    option.checked = action->isChecked();
    option.menuItemType = separator ? QStyleOptionMenuItem::Separator : QStyleOptionMenuItem::Normal;
    if (!separator) {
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
void MenuColumns::Layout() const
{
    if (!dirty_) return;
    dirty_ = false;
    QStyle* style = menu_->style();
    const int icon = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu_);
    maxIconWidth_ = 0;
    checkable_ = false;
    for (const Cell& cell : cells_) {
        checkable_ = checkable_ || cell.action->isCheckable();
        if (!cell.action->icon().isNull()) maxIconWidth_ = icon + 4;
    }
    std::vector<QSize> sizes;
    std::vector<int> widths(static_cast<size_t>(column_ + 1), 0);
    for (const Cell& cell : cells_) {
        const QStyleOptionMenuItem option = Option(cell, false);
        QSize size(2, 2);
        if (!cell.action->isSeparator()) {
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

ColumnsMenu::ColumnsMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent), columns_(new MenuColumns(this))
{
    // Qt keeps a factory once however often it is installed, and forgets
    // it with the application object: a later one needs it again.
    QAccessible::installFactory(ColumnsMenuAccessible);
}

MenuColumns* ColumnsOf(const QAction* action)
{
    const auto* holder = qobject_cast<const QWidgetAction*>(action);
    return holder ? dynamic_cast<MenuColumns*>(holder->defaultWidget()) : nullptr;
}
