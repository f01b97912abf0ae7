// The picture of a window: its own content rendered inside the frame that
// the window system draws on the screen, or inside a classic frame of our
// own where it draws none.
#include "platform/pictures/WindowCapture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/Forms.h"
#include "platform/QtGlue.h"

namespace {

// Where the classic frame puts the window's own content.
constexpr QPoint kContentPlace(TFrameMetrics::Border, TFrameMetrics::Border + TFrameMetrics::TitleBar);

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

// The window's own content, its menu bar and client area, painted from the
// current state of every control with its top left at `at`: so the picture
// never lags behind the plan, nor shows what covered the window a moment ago.
void RenderContent(QPainter& p, QWidget& window, QPoint at)
{
    window.render(&p, at, QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

// A form with a frame, shown on the screen: one that a window manager
// frames.
bool TakesAFrame(const TForm& form, const QWidget& window)
{
    return !form.Frameless && window.isVisible() && !window.isMinimized();
}

// A window manager has put a frame around the window, and the screen can
// be read: then the frame is what the screen shows.
bool FramedByWindowSystem(const TForm& form, const QWidget& window)
{
    if (!TakesAFrame(form, window)) return false;
    // The offscreen platform reports frame margins but never draws them.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
    return window.frameGeometry() != window.geometry();
}

// Handles the window system's events for `time`; the player's input waits,
// so no command of the player runs in between.
void HandleEventsFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// A window shown a moment ago may not have its frame yet: the window
// manager takes it in on its own time. So that a picture shows the same
// frame whenever it is taken, waits for the frame, at most a second; where
// no window manager runs nothing waits.
void WaitUntilFramed(const TForm& form, QWidget& window)
{
    if (!TakesAFrame(form, window) || !WindowManagerRuns(window)) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (window.frameGeometry() == window.geometry() && std::chrono::steady_clock::now() < deadline)
        HandleEventsFor(std::chrono::milliseconds(10));
}

// The window's frame as the screen shows it, with the window's place
// inside it left black.
struct FrameReading {
    QImage image;
    QRect inside;  // the window's own area, in the image
};

// Whether the screens show the whole of `area`.
bool OnTheScreens(const QScreen& screen, const QRect& area)
{
    QRegion shown;
    for (const QScreen* sibling : screen.virtualSiblings()) shown += sibling->geometry();
    return shown.intersected(area) == QRegion(area);
}

// Null where the frame is not wholly on the screens: what lies outside
// them cannot be read.
FrameReading ReadFrame(const QWidget& window, QScreen& screen)
{
    const QRect frame = window.frameGeometry();
    if (!OnTheScreens(screen, frame)) return {};
    const QPixmap shot = screen.grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (shot.isNull()) return {};
    FrameReading reading{shot.toImage().convertToFormat(QImage::Format_RGB32),
                         window.geometry().translated(-frame.topLeft())};
    QPainter(&reading.image).fillRect(reading.inside, Qt::black);
    return reading;
}

// The frame once it is current. The window manager draws it on its own
// time: after a dialog over the window has gone, after it has framed the
// window, and when the window becomes active again its title bar changes
// colour. Reads the frame until two readings some time apart agree while
// the window is active (or has not become active within a second); at most
// two seconds, then the last reading holds.
FrameReading CurrentFrame(const QWidget& window, QScreen& screen)
{
    const auto start = std::chrono::steady_clock::now();
    FrameReading last = ReadFrame(window, screen);
    while (!last.image.isNull()) {
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited > std::chrono::seconds(2)) break;
        HandleEventsFor(std::chrono::milliseconds(40));
        FrameReading next = ReadFrame(window, screen);
        const bool agree = next.inside == last.inside && next.image == last.image;
        last = std::move(next);
        if (agree && (window.isActiveWindow() || waited > std::chrono::seconds(1))) break;
    }
    return last;
}

// Where a pixel of the picture's frame comes from along one axis: the
// bands before and after the content (`before`, `after` thick in the
// picture, `sourceBefore`, `sourceAfter` on the screen) keep their pixels
// from the outer edge inwards, and a band thicker in the picture than on
// the screen repeats its innermost line; along the content, the frame
// stands as on the screen. -1 where the screen shows no frame on that side.
int FrameSource(int at, int length, int before, int after, int sourceLength, int sourceBefore, int sourceAfter)
{
    if (at < before) return sourceBefore > 0 ? std::min(at, sourceBefore - 1) : -1;
    const int fromEnd = length - 1 - at;
    if (fromEnd < after) return sourceAfter > 0 ? sourceLength - 1 - std::min(fromEnd, sourceAfter - 1) : -1;
    return sourceBefore + (at - before);
}

// The frame read from the screen, fitted around the window's unscaled
// content at the form's outer size: the content stands where the classic
// frame puts it, the frame's corners and edges keep their pixels, and only
// the frame's thickness is fitted to the classic one. A side where the
// screen shows no frame takes the classic face colour.
QImage FitFrame(const FrameReading& frame, QSize outer)
{
    const QRect& inside = frame.inside;
    const QSize source = frame.image.size();
    const int top = kContentPlace.y();
    const int border = TFrameMetrics::Border;
    QImage picture(outer, QImage::Format_RGB32);
    picture.fill(kFace);
    std::vector<int> columns(static_cast<size_t>(outer.width()));
    for (int x = 0; x < outer.width(); ++x)
        columns[static_cast<size_t>(x)] = FrameSource(x, outer.width(), border, border, source.width(), inside.left(),
                                                      source.width() - 1 - inside.right());
    for (int y = 0; y < outer.height(); ++y) {
        const int sy = FrameSource(y, outer.height(), top, border, source.height(), inside.top(),
                                   source.height() - 1 - inside.bottom());
        if (sy < 0) continue;
        const auto* from = reinterpret_cast<const QRgb*>(frame.image.constScanLine(sy));
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < outer.width(); ++x)
            if (const int sx = columns[static_cast<size_t>(x)]; sx >= 0) to[x] = from[sx];
    }
    return picture;
}

// The frame from the screen around the window's own content, at the form's
// outer size; the content is never scaled. Null when the screen cannot be
// read (some window systems refuse it) or the content does not fit the
// classic frame's place for it.
QImage FromScreen(const TForm& form, QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen) return QImage();
    const QSize outer(form.Width(), form.Height());
    const QRect content(kContentPlace, window.size());
    if (outer != content.size() + QSize(2 * TFrameMetrics::Border, content.top() + TFrameMetrics::Border))
        return QImage();
    const FrameReading frame = CurrentFrame(window, *screen);
    if (frame.image.isNull()) return QImage();
    QImage picture = FitFrame(frame, outer);
    QPainter p(&picture);
    RenderContent(p, window, content.topLeft());
    return picture;
}

// The window's own content inside a classic frame.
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
        content = kContentPlace;
    }
    RenderContent(p, window, content);
}

}  // namespace

TBitmap CaptureWindow(const TForm& form)
{
    QWidget* window = form.Widget();
    TBitmap bitmap;
    bitmap.SetWidth(form.Width());
    bitmap.SetHeight(form.Height());
    if (!window || bitmap.Image().isNull()) return bitmap;
    WaitUntilFramed(form, *window);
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
