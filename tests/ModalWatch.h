#pragma once
// Answering a real, unscripted modal box or dialog from a test: as soon as
// it is shown, a callback reads its widgets back and closes it.
#include <QApplication>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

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
