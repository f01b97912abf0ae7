// Push buttons.
#include <QPushButton>

#include "Controls.h"
#include "QtGlue.h"

TButton::TButton(TComponent* owner) : TWinControl(owner, new QPushButton)
{
    auto* button = static_cast<QPushButton*>(widget_);
    connections_->Keep(QObject::connect(button, &QPushButton::clicked, button,
                                        [this, button] { RunEvent(button, [&] { Click(); }); }));
}

void TButton::SetCaption(const AnsiString& caption)
{
    caption_ = caption;
    if (widget_) static_cast<QPushButton*>(widget_)->setText(QStr(caption_));
}

void TButton::Click()
{
    if (OnClick) OnClick(this);
}
