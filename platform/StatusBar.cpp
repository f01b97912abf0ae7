// The status bar: panels of one width from the left, along the bottom edge
// of its parent in the classic light grey with black text.
#include <QEvent>
#include <algorithm>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "platform/Controls.h"
#include "platform/QtGlue.h"
#include "platform/accessible/Notices.h"

namespace {

class StatusBarWidget : public QWidget, public ControlLink {
protected:
    bool event(QEvent* e) override
    {
        // Follow the parent's size: watch it from the moment we are placed.
        if (e->type() == QEvent::ParentChange) {
            if (watched_) watched_->removeEventFilter(this);
            watched_ = parentWidget();
            if (watched_) watched_->installEventFilter(this);
            Align();
        }
        return QWidget::event(e);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == watched_ && e->type() == QEvent::Resize) Align();
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        auto* bar = static_cast<TStatusBar*>(control);
        if (!bar) return;
        QPainter p(this);
        p.fillRect(rect(), QColor(240, 240, 240));
        p.setFont(ToQFont(bar->Font()));
        const int w = bar->PanelWidth();
        for (int i = 0; i < bar->PanelCount(); ++i) {
            const QRect r(i * w, 2, w - 2, height() - 2);
            p.setPen(QColor(160, 160, 160));
            p.drawLine(r.left(), r.top(), r.right(), r.top());
            p.drawLine(r.left(), r.top(), r.left(), r.bottom());
            p.setPen(QColor(255, 255, 255));
            p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
            p.setPen(QColor(0, 0, 0));
            p.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QStr(bar->PanelText(i)));
        }
    }

public:
    void Align()
    {
        auto* bar = static_cast<TStatusBar*>(control);
        if (bar && watched_) bar->SetBounds(0, 0, 0, bar->Height());
    }

private:
    QWidget* watched_ = nullptr;
};

}  // namespace

TStatusBar::TStatusBar(TComponent* owner, int panels, int panelWidth)
    : TWinControl(owner, new StatusBarWidget), texts_(static_cast<size_t>(std::max(0, panels))),
      panelWidth_(std::max(0, panelWidth))
{
    height_ = 19;
}

void TStatusBar::SetBounds(int, int, int, int height)
{
    const QWidget* host = widget_ ? widget_->parentWidget() : nullptr;
    const int w = host ? host->width() : width_;
    const int h = std::max(0, height);
    TControl::SetBounds(0, host ? host->height() - h : top_, w, h);
}

void TStatusBar::SetPanelText(int panel, const AnsiString& text)
{
    if (panel < 0 || panel >= PanelCount())
        throw EStringListError(Format("Listenindex überschreitet das Maximum (%d)", {IntToStr(panel)}));
    AnsiString& shown = texts_[static_cast<size_t>(panel)];
    const bool changed = shown != text;
    shown = text;
    if (!widget_) return;
    if (changed) {
        widget_->update();
        NameChanged(widget_, panel);
    }
    // A screen reader is told every status at once, wherever its focus is:
    // the same one again too, as it tells of one more action done.
    if (!text.empty()) Announce(widget_, QStr(text));
}
