#include <QTimer>

#include "platform/Controls.h"
#include "platform/QtGlue.h"

struct TTimer::Impl {
    QTimer* timer = nullptr;
    OwnConnections connections;
    int interval = 1000;
    bool enabled = true;
};

// Runs while enabled with an interval above 0, from its creation on (its
// first tick comes once the event loop runs).
TTimer::TTimer(TComponent* owner) : TComponent(owner), d(std::make_unique<Impl>())
{
    d->timer = new QTimer;
    // Never before its interval: a coarse timer may fire up to 5 % early,
    // and a time-out must give what it promises.
    d->timer->setTimerType(Qt::PreciseTimer);
    QTimer* timer = d->timer;
    d->connections.Keep(QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
        RunEvent(timer, [&] {
            if (OnTimer) OnTimer(this);
        });
    }));
    SetEnabled(true);
}

TTimer::~TTimer()
{
    d->timer->stop();
    // The timer may be deleted later (when it is the one firing right now):
    // it must not call into this component any more.
    d->connections.CutAll();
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
