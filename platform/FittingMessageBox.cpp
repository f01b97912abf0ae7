// The layer's message box: Qt's, kept within the width of the screen.
#include "FittingMessageBox.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// A label for a plain text that breaks its lines between words where it
// can and anywhere else where it must, so that no line is ever wider than
// the label. It shows the text of the label it stands in for, as that one
// would (font, alignment, margins), and reports the same text.
class BreakingLabel : public QLabel {
public:
    BreakingLabel(const QLabel& shown, QWidget* parent) : QLabel(shown.text(), parent)
    {
        setTextFormat(Qt::PlainText);
        setFont(shown.font());
        setAlignment(shown.alignment());
        setContentsMargins(shown.contentsMargins());
        setMargin(shown.margin());
        setWordWrap(true);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        QTextLayout lines;
        return Size(LayOut(lines, std::max(0, width - Extra().width()))).height();
    }
    QSize sizeHint() const override
    {
        QTextLayout lines;
        return Size(LayOut(lines, QWIDGETSIZE_MAX));
    }
    // As narrow as its widest character (a line no wider than a pixel
    // holds one).
    QSize minimumSizeHint() const override
    {
        QTextLayout lines;
        return QSize(Size(LayOut(lines, 1)).width(), fontMetrics().height() + Extra().height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        QTextLayout lines;
        const qreal height = LayOut(lines, area.width()).height();
        qreal top = area.top();
        if (alignment() & Qt::AlignVCenter)
            top += (area.height() - height) / 2;
        else if (alignment() & Qt::AlignBottom)
            top += area.height() - height;
        QPainter painter(this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
        lines.draw(&painter, QPointF(area.left(), top));
    }

private:
    // What the label adds around its text.
    QSize Extra() const
    {
        const QMargins m = contentsMargins();
        return QSize(m.left() + m.right() + 2 * margin(), m.top() + m.bottom() + 2 * margin());
    }

    // The label's size for text laid out at `size`.
    QSize Size(QSizeF size) const
    {
        return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))) +
               Extra();
    }

    // Lays the text out in lines at most `width` wide; returns the width of
    // the widest line and the height of them all.
    QSizeF LayOut(QTextLayout& lines, qreal width) const
    {
        QString shown = text();
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
        lines.setText(shown);
        lines.setFont(font());
        QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        lines.setTextOption(option);
        const qreal leading = std::max<qreal>(0, QFontMetricsF(font()).leading());
        qreal widest = 0, height = 0;
        lines.beginLayout();
        for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
            line.setLineWidth(width);
            height = std::ceil(height + leading);
            line.setPosition(QPointF(0, height));
            height += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        lines.endLayout();
        return QSizeF(widest, height);
    }
};

// The frame the window system puts around a window: known for the box
// once it is shown; before, that of the windows already shown is the best
// guess, and with none of them a title bar and borders of the usual size.
QMargins FrameMargins(const QWidget& box)
{
    QMargins frame;
    auto widen = [&frame](const QMargins& m) {
        frame = QMargins(std::max(frame.left(), m.left()), std::max(frame.top(), m.top()),
                         std::max(frame.right(), m.right()), std::max(frame.bottom(), m.bottom()));
    };
    if (const QWindow* own = box.windowHandle()) widen(own->frameMargins());
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible()) widen(window->frameMargins());
    return frame.isNull() ? QMargins(10, 40, 10, 10) : frame;
}

// The label that shows the box's text.
QLabel* TextLabel(const QMessageBox& box)
{
    if (box.text().isEmpty()) return nullptr;
    for (QLabel* label : box.findChildren<QLabel*>())
        if (!label->isHidden() && label->text() == box.text()) return label;
    return nullptr;
}

}  // namespace

FittingMessageBox::FittingMessageBox(Icon icon, const QString& title, const QString& text,
                                     StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, QString(), buttons, parent)
{
    // A file name like "<b>x" is shown as typed, never as markup.
    setTextFormat(Qt::PlainText);
    setText(text);
}

// Qt sizes the box as it is shown, and again on every layout request.
void FittingMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    if (!Fit()) return;
    // Placed anew for its new size, as a dialog is placed, and kept on the
    // screen with its frame.
    adjustPosition(parentWidget());
    setAttribute(Qt::WA_Moved, false);
    const QRect screenArea = screen()->availableGeometry();
    const QRect outer = geometry().marginsAdded(FrameMargins(*this));
    QPoint shift;
    if (outer.right() > screenArea.right()) shift.rx() = screenArea.right() - outer.right();
    if (outer.left() + shift.x() < screenArea.left()) shift.rx() = screenArea.left() - outer.left();
    if (outer.bottom() > screenArea.bottom()) shift.ry() = screenArea.bottom() - outer.bottom();
    if (outer.top() + shift.y() < screenArea.top()) shift.ry() = screenArea.top() - outer.top();
    if (!shift.isNull()) move(pos() + shift);
}

bool FittingMessageBox::event(QEvent* event)
{
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest && breaking_ && isVisible()) Fit();
    return handled;
}

bool FittingMessageBox::Fit()
{
    const QRect screenArea = screen()->availableGeometry();
    const QMargins frame = FrameMargins(*this);
    const int room = screenArea.width() - frame.left() - frame.right();
    if (!breaking_) {
        // Qt's layout stands unless its text needs more than the box, or
        // the box more than the screen.
        if (width() <= room && layout()->totalMinimumSize().width() <= width()) return false;
        QLabel* shown = TextLabel(*this);
        if (!shown) return false;
        breaking_ = new BreakingLabel(*shown, this);
        delete layout()->replaceWidget(shown, breaking_);
        shown->hide();
        breaking_->show();
        width_ = width();
    }
    const int width = std::min(width_, room);
    layout()->activate();
    setFixedSize(width, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                      : layout()->totalMinimumSize().height());
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    return true;
}
