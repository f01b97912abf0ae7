#pragma once
// Answering a real, unscripted modal box or dialog from a test: as soon as
// it is shown, a callback reads its widgets back and closes it.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <set>
#include <string>

#include "platform/Dialogs.h"

// While it lives, watches for the first shown modal widget of type W and
// hands it to `answer`, which must close it.
template <class W>
class OnNextModal {
public:
    explicit OnNextModal(std::function<void(W*)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* shown = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!shown || !shown->isVisible()) return;
            timer_.stop();
            answered_ = true;
            answer_(shown);
        });
        timer_.start(10);
    }
    OnNextModal(const OnNextModal&) = delete;
    OnNextModal& operator=(const OnNextModal&) = delete;

    bool Answered() const { return answered_; }

private:
    std::function<void(W*)> answer_;
    QTimer timer_;
    bool answered_ = false;
};

// A button's or label's text as shown, without the "&" of its shortcut.
inline std::string Shown(QString text) { return text.remove(QLatin1Char('&')).toStdString(); }

// What a real message box showed, read back from its widgets.
struct ShownBox {
    bool shown = false;
    std::string title;
    std::string text;
    std::set<std::string> buttons;
};

// Runs `show` with the scripted answers off; the message box it opens is
// read back and closed with its button `answer`.
inline ShownBox AnswerBox(const std::function<void()>& show, QMessageBox::StandardButton answer)
{
    ShownBox seen;
    OnNextModal<QMessageBox> watch([&](QMessageBox* box) {
        seen.title = box->windowTitle().toStdString();
        seen.text = box->text().toStdString();
        for (QAbstractButton* button : box->buttons()) seen.buttons.insert(Shown(button->text()));
        box->button(answer)->click();
    });
    UiScript::Disable();
    show();
    UiScript::Enable();
    seen.shown = watch.Answered();
    return seen;
}
