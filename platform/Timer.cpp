#include <QTimer>

#include "Controls.h"
#include "QtGlue.h"

struct TTimer::Impl {
    QTimer* timer = nullptr;
    int interval = 1000;
    bool enabled = true;
};

// Runs while enabled with an interval above 0, from its creation on (its
// first tick comes once the event loop runs).
TTimer::TTimer(TComponent* owner) : TComponent(owner), d(std::make_unique<Impl>())
{
    d->timer = new QTimer;
    QTimer* timer = d->timer;
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
        RunEvent(timer, [&] {
            if (OnTimer) OnTimer(this);
        });
    });
    SetEnabled(true);
}

TTimer::~TTimer()
{
    d->timer->stop();
    QObject::disconnect(d->timer, nullptr, nullptr, nullptr);
    DeleteSafely(d->timer);
}

int TTimer::Interval() const { return d->interval; }

void TTimer::SetInterval(int ms)
{
    d->interval = ms;
    SetEnabled(d->enabled);
}

bool TTimer::Enabled() const { return d->enabled; }

void TTimer::SetEnabled(bool enabled)
{
    d->enabled = enabled;
    if (enabled && d->interval > 0)
        d->timer->start(d->interval);
    else
        d->timer->stop();
}
