#include <QPalette>
#include <QWidget>
#include <algorithm>

#include "platform/Controls.h"
#include "platform/QtGlue.h"
#include "platform/accessible/Factory.h"

TControl::TControl(TComponent* owner, QWidget* widget)
    : TComponent(owner), widget_(widget), connections_(std::make_unique<OwnConnections>())
{
    InstallControlAccessible();
    if (auto* link = dynamic_cast<ControlLink*>(widget_)) link->control = this;
    // Qt deletes a widget with its parent's; the control then simply has
    // no widget any more.
    connections_->Keep(QObject::connect(widget_, &QObject::destroyed, [this] { widget_ = nullptr; }));
    widget_->hide();
    // A control keeps its mouse events, as the parent does not see them.
    widget_->setAttribute(Qt::WA_NoMousePropagation);
    TControl::ApplyFont();
}

TControl::~TControl()
{
    // A widget whose deletion has to wait must not call into this control
    // any more; Qt's own connections of the widget stay.
    connections_->CutAll();
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    if (widget_) {
        if (auto* link = dynamic_cast<ControlLink*>(widget_)) link->control = nullptr;
        QWidget* w = widget_;
        widget_ = nullptr;
        DeleteSafely(w);
    }
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_) return;
    for (const TControl* p = parent; p; p = p->parent_)
        if (p == this) throw Exception("Ein Steuerelement kann nicht sein eigenes Elternelement sein");
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    parent_ = parent;
    if (parent_) parent_->controls_.push_back(this);
    if (widget_) {
        widget_->setParent(parent_ ? parent_->ClientWidget() : nullptr);
        widget_->setGeometry(left_, top_, width_, height_);
    }
    if (parent_ && ParentFont) {
        font_ = parent_->font_;
        FontChanged();
    }
    ApplyVisible();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    if (widget_) widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
    ApplyVisible();
}

void TControl::ApplyVisible()
{
    if (!widget_) return;
    // Shown only inside a parent: a control without one has nowhere to be.
    widget_->setVisible(visible_ && parent_ && widget_->parentWidget());
}

void TControl::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (widget_) {
        widget_->setEnabled(enabled);
        widget_->update();
    }
}

void TControl::SetHint(const AnsiString& hint)
{
    hint_ = hint;
    if (widget_) widget_->setToolTip(showHint_ ? QStr(hint_) : QString());
}

void TControl::SetShowHint(bool show)
{
    showHint_ = show;
    if (widget_) widget_->setToolTip(showHint_ ? QStr(hint_) : QString());
}

void TControl::SetFont(const TFont& font)
{
    font_ = font;
    ParentFont = false;
    FontChanged();
}

void TControl::SetFontColor(TColor color)
{
    font_.Color = color;
    ParentFont = false;
    FontChanged();
}

void TControl::SetFontStyle(TFontStyles style)
{
    font_.Style = style;
    ParentFont = false;
    FontChanged();
}

void TControl::FontChanged()
{
    ApplyFont();
    if (auto* win = dynamic_cast<TWinControl*>(this)) {
        for (TControl* child : win->controls_) {
            if (!child->ParentFont) continue;
            child->font_ = font_;
            child->FontChanged();
        }
    }
}

void TControl::ApplyFont()
{
    if (!widget_) return;
    widget_->setFont(ToQFont(font_));
    QPalette pal = widget_->palette();
    const QColor c = ToQColor(font_.Color);
    // The text role of the widget (an edit's text), not the marks of check
    // boxes and radio buttons, which stand on their own white field.
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(widget_->foregroundRole(), c);
    widget_->setPalette(pal);
    widget_->update();
}

void TControl::SetColor(TColor color)
{
    color_ = color;
    ApplyColor();
}

// Pictures and labels are see-through: they show what lies below them.
void TControl::ApplyColor()
{
    if (widget_) widget_->update();
}

TWinControl::~TWinControl()
{
    // The children's widgets go with ours; the children stay as controls
    // without a parent.
    for (TControl* child : controls_) child->parent_ = nullptr;
    controls_.clear();
}

void TWinControl::ApplyColor()
{
    if (!widget_) return;
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Window, ToQColor(color_));
    widget_->setPalette(pal);
    widget_->setAutoFillBackground(true);
    widget_->update();
}
