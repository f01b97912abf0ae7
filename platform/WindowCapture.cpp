// The picture of a window: from the screen where the window system draws a
// frame, otherwise rendered inside a classic frame of our own.
#include "WindowCapture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "Forms.h"
#include "QtGlue.h"

namespace {

// The classic window colours.
const QColor kFace(0xD4, 0xD0, 0xC8);
const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDarkShadow(0x40, 0x40, 0x40);
const QColor kCaptionLeft(0x0A, 0x24, 0x6A);
const QColor kCaptionRight(0xA6, 0xCA, 0xF0);

// Two-pixel raised edge just inside `r`: outer and inner lines, each with
// a colour for the top and left and one for the bottom and right.
void RaisedEdge(QPainter& p, const QRect& r, const QColor& outerTopLeft, const QColor& innerTopLeft,
                const QColor& innerBottomRight, const QColor& outerBottomRight)
{
    const auto edge = [&p](const QRect& e, const QColor& topLeft, const QColor& bottomRight) {
        p.fillRect(QRect(e.left(), e.top(), e.width(), 1), topLeft);
        p.fillRect(QRect(e.left(), e.top(), 1, e.height()), topLeft);
        p.fillRect(QRect(e.left(), e.bottom(), e.width(), 1), bottomRight);
        p.fillRect(QRect(e.right(), e.top(), 1, e.height()), bottomRight);
    };
    edge(r, outerTopLeft, outerBottomRight);
    edge(r.adjusted(1, 1, -1, -1), innerTopLeft, innerBottomRight);
}

// A caption button: a raised grey box with its glyph in black.
void CaptionButton(QPainter& p, const QRect& r, bool close)
{
    p.fillRect(r, kFace);
    RaisedEdge(p, r, kHighlight, kFace, kShadow, kDarkShadow);
    const QRect glyph = r.adjusted(5, 4, -6, -5);
    if (close) {
        p.save();
        p.setPen(QPen(Qt::black, 1));
        for (int dx = 0; dx < 2; ++dx) {
            p.drawLine(glyph.left() + dx, glyph.top(), glyph.right() + dx - 1, glyph.bottom());
            p.drawLine(glyph.left() + dx, glyph.bottom(), glyph.right() + dx - 1, glyph.top());
        }
        p.restore();
    } else {
        p.fillRect(QRect(glyph.left(), glyph.bottom() - 1, 6, 2), Qt::black);
    }
}

// The title bar: the active caption's gradient, the caption in bold white
// at the left, the minimise and close buttons at the right.
void TitleBar(QPainter& p, const QRect& bar, const AnsiString& caption)
{
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, kCaptionLeft);
    gradient.setColorAt(1, kCaptionRight);
    p.fillRect(bar, gradient);

    const int buttonHeight = bar.height() - 4;
    const int buttonWidth = buttonHeight + 2;
    const QRect closeBox(bar.right() - 1 - buttonWidth, bar.top() + 2, buttonWidth, buttonHeight);
    const QRect minimiseBox = closeBox.translated(-buttonWidth - 2, 0);
    CaptionButton(p, minimiseBox, false);
    CaptionButton(p, closeBox, true);

    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    const QRect textRect(bar.left() + 4, bar.top(), minimiseBox.left() - 4 - (bar.left() + 4), bar.height());
    const QString text = p.fontMetrics().elidedText(QStr(caption), Qt::ElideRight, textRect.width());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// A window manager has put a frame around the window, and the screen can
// be read: then the picture is what the screen shows.
bool FramedByWindowSystem(const TForm& form, const QWidget& window)
{
    if (form.Frameless || !window.isVisible() || window.isMinimized()) return false;
    // The offscreen platform reports frame margins but never draws them.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
    return window.frameGeometry() != window.geometry();
}

// The frame and the window from the screen, at the form's outer size. A
// frame of other metrics than the classic ones is fitted to that size, as
// a copy between rectangles of different sizes stretches. Null when the
// screen cannot be read (some window systems refuse it).
QImage FromScreen(const TForm& form, QWidget& window)
{
    // Pending updates reach the screen before it is read.
    window.repaint();
    QScreen* screen = window.screen();
    if (!screen) return QImage();
    const QRect frame = window.frameGeometry();
    const QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (shot.isNull()) return QImage();
    QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
    const QSize outer(form.Width(), form.Height());
    if (image.size() != outer) image = image.scaled(outer, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// The window's own content (menu bar and client area, painted from the
// current state of every control) inside a classic frame.
void DrawClassic(const TForm& form, QWidget& window, QImage& image)
{
    QPainter p(&image);
    p.fillRect(image.rect(), kFace);
    QPoint content(0, 0);
    if (!form.Frameless) {
        RaisedEdge(p, image.rect(), kFace, kHighlight, kShadow, kDarkShadow);
        const int border = TFrameMetrics::Border;
        // The last row of the title bar stays in the face colour, apart
        // from the menu bar below.
        TitleBar(p, QRect(border, border, image.width() - 2 * border, TFrameMetrics::TitleBar - 1),
                 form.Caption());
        content = QPoint(border, border + TFrameMetrics::TitleBar);
    }
    window.render(&p, content, QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

}  // namespace

TBitmap CaptureWindow(const TForm& form)
{
    QWidget* window = form.Widget();
    TBitmap bitmap;
    bitmap.SetWidth(form.Width());
    bitmap.SetHeight(form.Height());
    if (!window || bitmap.Image().isNull()) return bitmap;
    // Layouts that wait in the queue are settled first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage image;
    if (FramedByWindowSystem(form, *window)) image = FromScreen(form, *window);
    if (image.isNull()) {
        DrawClassic(form, *window, bitmap.Image());
        return bitmap;
    }
    bitmap.Image() = image;
    return bitmap;
}
