#pragma once
// Modal windows in tests: a rescue that ends one nobody closes, so that a
// broken way of closing fails the test instead of hanging it; and answering
// a real, unscripted modal box or dialog: as soon as it is shown, a
// callback reads its widgets back and closes it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "platform/Dialogs.h"

// How long a modal window or popup menu may stay in front of a test before
// its rescue ends it: well beyond any wait of a test inside one.
constexpr std::chrono::milliseconds kModalBound{30000};

// While it lives, watches what is modal in front (a popup menu, else a
// modal window or dialog). One that has stayed in front for `bound` fails
// the test and is ended: a dialog rejected, anything else closed as by its
// close box (a form's modal loop ends so). From then on whatever comes in
// front is ended at once, as the test has failed already; where that ends
// nothing for kStuckBound (the loop itself is broken), the test program
// ends with the failure. Harmless where it outlives the wait it guards: it
// acts only on what stays in front.
class ModalRescue {
public:
    static constexpr std::chrono::milliseconds kStuckBound{10000};

    explicit ModalRescue(std::string what, std::chrono::milliseconds bound = kModalBound)
        : what_(std::move(what)), bound_(bound)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(50);
    }
    ModalRescue(const ModalRescue&) = delete;
    ModalRescue& operator=(const ModalRescue&) = delete;

private:
    using Clock = std::chrono::steady_clock;

    static QWidget* InFront()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        return QApplication::activeModalWidget();
    }

    void Look()
    {
        QWidget* front = InFront();
        if (!front || !front->isVisible()) {
            front_ = nullptr;
            return;
        }
        if (front != front_) {
            front_ = front;
            since_ = Clock::now();
        }
        if (Clock::now() - since_ < (rescuing_ ? kStuckBound : bound_)) {
            if (rescuing_) End(front);
            return;
        }
        const QString title = front->windowTitle();
        const std::string shown = std::string(front->metaObject()->className()) +
                                  (title.isEmpty() ? "" : " \"" + title.toStdString() + "\"");
        if (rescuing_) {
            std::fprintf(stderr, "%s: the modal %s stays open however it is closed; the test program ends\n",
                         what_.c_str(), shown.c_str());
            std::_Exit(1);
        }
        rescuing_ = true;
        ADD_FAILURE() << what_ << ": a modal " << shown << " stayed open for "
                      << std::chrono::duration_cast<std::chrono::seconds>(bound_).count()
                      << " s; the rescue ended it";
        since_ = Clock::now();
        End(front);
    }

    static void End(QWidget* front)
    {
        if (auto* dialog = qobject_cast<QDialog*>(front))
            dialog->reject();
        else
            front->close();
    }

    std::string what_;
    std::chrono::milliseconds bound_;
    QTimer timer_;
    QPointer<QWidget> front_;
    Clock::time_point since_;
    bool rescuing_ = false;
};

// While it lives, watches for the first shown modal widget of type W and
// hands it to `answer`, which must close it; one it leaves open (or another
// modal window in its place) is ended by the rescue.
template <class W>
class OnNextModal {
public:
    explicit OnNextModal(std::function<void(W*)> answer)
        : answer_(std::move(answer)), rescue_("the modal window that the test answers")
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
    ModalRescue rescue_;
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
