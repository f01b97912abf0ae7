// Read-only multi-line text.
#include <QPlainTextEdit>

#include "platform/Controls.h"
#include "platform/QtGlue.h"
#include "platform/accessible/Names.h"

TMemo::TMemo(TComponent* owner) : TWinControl(owner, new NamedByTextBeside<QPlainTextEdit>)
{
    auto* edit = static_cast<QPlainTextEdit*>(widget_);
    edit->setReadOnly(true);
    // Click focus only: tabbing passes the read-only text by.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines wrap at the widget's width, so no horizontal bar is needed; this stores ssNone and
    // hides the vertical bar as well.
    SetScrollBars(ssNone);
    // Set before ApplyColor so the writing area starts white.
    color_ = clWhite;
    ApplyFont();
    ApplyColor();
}

void TMemo::SetText(const AnsiString& text)
{
    text_ = text;
    // text_ is kept even without a widget.
    if (widget_) static_cast<QPlainTextEdit*>(widget_)->setPlainText(QStrLines(text_));
}

void TMemo::SetScrollBars(TScrollStyle scrollBars)
{
    scrollBars_ = scrollBars;
    if (!widget_) return;
    // Only ssVertical shows a vertical bar; every other style hides it.
    static_cast<QPlainTextEdit*>(widget_)->setVerticalScrollBarPolicy(
        scrollBars_ == ssVertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// The text takes the font's colour, the writing area the control's colour.
void TMemo::ApplyFont()
{
    TControl::ApplyFont();
    if (!widget_) return;
    // The palette is a copy, so setPalette is what makes the new colour show.
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Text, ToQColor(font_.Color));
    widget_->setPalette(pal);
}

void TMemo::ApplyColor()
{
    if (!widget_) return;
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Base, ToQColor(color_));
    widget_->setPalette(pal);
}
