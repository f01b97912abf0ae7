// Picture controls: a still bitmap, or a GIF drawn with its transparency
// and played frame by frame while the control is on screen.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "platform/Controls.h"
#include "platform/Menus.h"
#include "platform/QtGlue.h"

namespace {

struct Picture {
    std::unique_ptr<TBitmap> bitmap;
    std::unique_ptr<TGIFImage> gif;
    int frame = 0;
};

class ImageWidget : public QWidget, public ControlLink {
public:
    Picture* picture = nullptr;

    // Plays the GIF while the widget is on screen; a still picture or a
    // hidden one needs no timer at all.
    void Restart()
    {
        const bool play = picture && picture->gif && picture->gif->FrameCount() > 1 && isVisible();
        if (!play) {
            if (timer_) timer_->stop();
            return;
        }
        if (!timer_) {
            timer_ = new QTimer(this);
            timer_->setSingleShot(true);
            connect(timer_, &QTimer::timeout, this, [this] { NextFrame(); });
        }
        timer_->start(picture->gif->FrameDelay(picture->frame));
    }

    bool Playing() const { return timer_ && timer_->isActive(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!picture) return;
        QPainter p(this);
        if (picture->gif && picture->gif->FrameCount() > 0)
            p.drawImage(0, 0, picture->gif->Frame(picture->frame));
        else if (picture->bitmap && !picture->bitmap->Image().isNull())
            p.drawImage(0, 0, picture->bitmap->Image());
    }

    void showEvent(QShowEvent*) override { Restart(); }

    // A picture that serves as a button takes the focus by Tab alone: the
    // focus a window hands out as it becomes active (also where it last
    // stood on the picture) goes on to the first other stop of the
    // window's tab order, as long as there is one.
    void focusInEvent(QFocusEvent* e) override
    {
        if (e->reason() == Qt::ActiveWindowFocusReason) {
            QWidget* top = window();
            for (QWidget* w = top->nextInFocusChain(); w != top; w = w->nextInFocusChain())
                if (w != this && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(top)) {
                    w->setFocus(Qt::ActiveWindowFocusReason);
                    return;
                }
        }
        QWidget::focusInEvent(e);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const bool press = e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        auto* image = static_cast<TImage*>(control);
        if (!press || !image || !image->PushButton() || e->isAutoRepeat() ||
            (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QWidget::keyPressEvent(e);
        RunEvent(this, [&] {
            if (image->OnClick) image->OnClick(image);
        });
    }
    void hideEvent(QHideEvent*) override { Restart(); }

    void mousePressEvent(QMouseEvent* e) override { pressed_ |= e->button(); }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const bool wasPressed = (pressed_ & e->button()) != 0;
        pressed_ &= ~e->button();
        if (!control || !wasPressed) return;
        const QPoint at = e->position().toPoint();
        const QPoint global = e->globalPosition().toPoint();
        const TMouseButton button = ToMouseButton(e->button());
        RunEvent(this, [&] {
            auto* image = static_cast<TImage*>(control);
            if (image->OnMouseUp) image->OnMouseUp(image, button, ToShiftState(e->modifiers()), at.x(), at.y());
        });
        // The handler may have replaced (and deleted) this picture: then
        // the link is gone and nothing more happens.
        if (!control || !rect().contains(at)) return;
        RunEvent(this, [&] {
            auto* image = static_cast<TImage*>(control);
            if (button == mbLeft && image->OnClick) image->OnClick(image);
            if (button == mbRight && image->PopupMenu) image->PopupMenu->Popup(global.x(), global.y());
        });
    }

private:
    void NextFrame()
    {
        if (!picture || !picture->gif || picture->gif->FrameCount() < 2) return;
        picture->frame = (picture->frame + 1) % picture->gif->FrameCount();
        update();
        Restart();
    }

    QTimer* timer_ = nullptr;
    Qt::MouseButtons pressed_;
};

ImageWidget* View(QWidget* w) { return static_cast<ImageWidget*>(w); }

}  // namespace

struct TImage::Impl : Picture {};

TImage::TImage(TComponent* owner) : TControl(owner, new ImageWidget), d(std::make_unique<Impl>())
{
    View(widget_)->picture = d.get();
}

TImage::~TImage()
{
    if (widget_) {
        View(widget_)->picture = nullptr;
        View(widget_)->Restart();
    }
}

void TImage::SetPushButton(bool on)
{
    pushButton_ = on;
    if (widget_) widget_->setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

void TImage::SetBitmap(const TBitmap& bitmap)
{
    d->bitmap = std::make_unique<TBitmap>(bitmap);
    d->gif.reset();
    d->frame = 0;
    if (AutoSize) SetBounds(left_, top_, bitmap.Width(), bitmap.Height());
    if (widget_) {
        View(widget_)->Restart();
        widget_->update();
    }
}

void TImage::SetGif(std::unique_ptr<TGIFImage> gif)
{
    d->gif = std::move(gif);
    d->bitmap.reset();
    d->frame = 0;
    if (AutoSize && d->gif) SetBounds(left_, top_, d->gif->Width(), d->gif->Height());
    if (widget_) {
        View(widget_)->Restart();
        widget_->update();
    }
}

const TBitmap* TImage::Bitmap() const { return d->bitmap.get(); }
const TGIFImage* TImage::Gif() const { return d->gif.get(); }
bool TImage::Animated() const { return widget_ && View(widget_)->Playing(); }
int TImage::CurrentFrame() const { return d->frame; }
