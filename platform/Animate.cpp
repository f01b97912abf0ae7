// The busy indicator: a clip of our own, painted frame by frame.
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Controls.h"
#include "platform/QtGlue.h"

namespace {

// The timer's period; one loop through frames 1 to StopFrame takes StopFrame times 110 ms.
constexpr int kFrameMs = 110;

// Frame 1 .. FrameCount: a small screen, and a magnifying glass that
// circles it by an eighth of a turn per frame.
void PaintFrame(QPainter& p, int frame)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(192, 192, 192));
    p.setBrush(QColor(0, 0, 128));
    p.drawRect(2, 5, 8, 6);                           // the screen
    p.fillRect(5, 12, 3, 1, QColor(192, 192, 192));  // its foot
    p.fillRect(3, 13, 7, 1, QColor(192, 192, 192));

    // Frame 1 gives angle 0, which puts the lens centre at (11.5, 7.0); each later frame turns it
    // further by one FrameCount-th of a circle.
    const double angle = 2.0 * std::numbers::pi * (frame - 1) / TAnimate::FrameCount;
    const QPointF lens(8.0 + 3.5 * std::cos(angle), 7.0 + 3.5 * std::sin(angle));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(160, 112, 48), 1.6));
    p.drawLine(lens + QPointF(1.8, 1.8), lens + QPointF(4.0, 4.0));  // the handle
    p.setPen(QPen(QColor(255, 255, 255), 1.0));
    p.setBrush(QColor(128, 200, 255, 160));
    p.drawEllipse(lens, 2.5, 2.5);
}

class AnimateWidget : public QWidget, public ControlLink {
public:
    int frame = 1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        PaintFrame(p, frame);
    }
};

}  // namespace

// State shared by the timer slot and the setters; frame starts at FrameCount, and SetActive and
// SetStopFrame keep it within 1..stopFrame.
struct TAnimate::Impl {
    QPointer<QTimer> timer;
    bool active = false;
    int stopFrame = FrameCount;
    int frame = FrameCount;
};

TAnimate::TAnimate(TComponent* owner) : TControl(owner, new AnimateWidget), d(std::make_unique<Impl>())
{
    // The timer is a child of the widget and is destroyed with it; the QPointer then reads null,
    // which the checks in SetActive and the destructor rely on.
    d->timer = new QTimer(widget_);
    d->timer->setInterval(kFrameMs);
    connections_->Keep(QObject::connect(d->timer, &QTimer::timeout, widget_, [this] {
        // Wraps after the stop frame: with stopFrame 8, frame 8 becomes 1 and frame 3 becomes 4.
        d->frame = d->frame % d->stopFrame + 1;
        if (widget_) {
            static_cast<AnimateWidget*>(widget_)->frame = d->frame;
            widget_->update();
        }
    }));
    static_cast<AnimateWidget*>(widget_)->frame = d->frame;
}

TAnimate::~TAnimate()
{
    if (d->timer) d->timer->stop();
}

bool TAnimate::Active() const { return d->active; }

void TAnimate::SetActive(bool active)
{
    d->active = active;
    // Playing starts from the first frame; stopping shows the stop frame.
    d->frame = active ? 1 : d->stopFrame;
    if (d->timer) {
        if (active)
            d->timer->start();
        else
            d->timer->stop();
    }
    if (widget_) {
        static_cast<AnimateWidget*>(widget_)->frame = d->frame;
        widget_->update();
    }
}

int TAnimate::StopFrame() const { return d->stopFrame; }

void TAnimate::SetStopFrame(int frame)
{
    // Clamps, e.g. 0 to 1; the SetActive call then restarts from frame 1 if playing, or shows the
    // new stop frame if stopped.
    d->stopFrame = std::clamp(frame, 1, FrameCount);
    SetActive(d->active);
}

int TAnimate::CurrentFrame() const { return d->frame; }
