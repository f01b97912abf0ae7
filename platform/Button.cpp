// Push buttons.
#include <QKeyEvent>
#include <QPushButton>

#include "platform/Controls.h"
#include "platform/QtGlue.h"

namespace {

// A focused push button is pressed by Return (and the keypad's Enter) as by
// the space bar, in every window: Qt does so only inside its dialogs, where
// it also draws the focused button as the default one.
class PushButtonWidget : public QPushButton {
protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !e->isAutoRepeat()) {
            animateClick();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

}  // namespace

TButton::TButton(TComponent* owner) : TWinControl(owner, new PushButtonWidget)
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
