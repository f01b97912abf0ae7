// Bitmaps, image lists and the canvas of owner-drawn cells.
#include "platform/Graphics.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "platform/QtGlue.h"
#include "platform/SysUtils.h"

namespace {
constexpr int kMaxSide = 32768;

// Both sides must lie in 0..32768; a width of 40000 throws before anything changes, so the bitmap
// keeps its old size and pixels.
void CheckSize(int width, int height)
{
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        throw EInvalidGraphic(Format("Ungültige Bildgröße: %d x %d", {IntToStr(width), IntToStr(height)}));
}
}  // namespace

TBitmap::TBitmap() : image_(std::make_unique<QImage>()) {}

// The copy gets its own QImage object, so image_ is never shared between bitmaps.
TBitmap::TBitmap(const TBitmap& other)
    : image_(std::make_unique<QImage>(*other.image_)), width_(other.width_), height_(other.height_)
{
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this != &other) {
        *image_ = *other.image_;
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

TBitmap::~TBitmap() = default;

// The picture drawn onto white: what the GIF shows transparent becomes
// white, as when a transparent GIF is drawn onto a fresh bitmap.
void TBitmap::Assign(const TGIFImage& gif)
{
    // The size is taken before the check, so a GIF without frames leaves width_ and height_ at its
    // size over a null image.
    width_ = gif.Width();
    height_ = gif.Height();
    if (gif.FrameCount() == 0 || width_ == 0 || height_ == 0) {
        *image_ = QImage();
        return;
    }
    // RGB32 has no alpha: the frame is blended onto the white fill, and its transparent pixels
    // stay white.
    QImage image(width_, height_, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawImage(0, 0, gif.Frame(0));
    p.end();
    *image_ = std::move(image);
}

namespace {

// The picture's pixels stay at the top left: a larger picture is cut, the
// new part of a smaller one is white; nothing is scaled.
QImage CutOrPad(const QImage& source, int width, int height)
{
    // A zero side gives a null image, while width_ and height_ still hold the requested sizes.
    if (width <= 0 || height <= 0) return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!source.isNull()) {
        QPainter p(&image);
        p.drawImage(0, 0, source);
    }
    return image;
}

}  // namespace

int TBitmap::Width() const { return width_; }
int TBitmap::Height() const { return height_; }

void TBitmap::SetWidth(int width)
{
    CheckSize(width, height_);
    // For example, SetWidth(20) on a 16x16 bitmap gives a 20x16 image whose columns 16..19 are
    // white.
    if (width == width_) return;
    width_ = width;
    *image_ = CutOrPad(*image_, width_, height_);
}

void TBitmap::SetHeight(int height)
{
    CheckSize(width_, height);
    if (height == height_) return;
    height_ = height;
    *image_ = CutOrPad(*image_, width_, height_);
}

TColor TBitmap::Pixel(int x, int y) const
{
    // Bounds come from width_ and height_, which match the QImage whenever it is not null.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw EInvalidGraphic(Format("Bildpunkt (%d, %d) liegt außerhalb des Bildes", {IntToStr(x), IntToStr(y)}));
    return FromQRgb(image_->pixel(x, y));
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw EInvalidGraphic(Format("Bildpunkt (%d, %d) liegt außerhalb des Bildes", {IntToStr(x), IntToStr(y)}));
    image_->setPixel(x, y, ToQColor(color).rgb());
}

const QImage& TBitmap::Image() const { return *image_; }
QImage& TBitmap::Image() { return *image_; }

int TImageList::Add(const TBitmap& bitmap)
{
    TBitmap copy(bitmap);
    // Each call passes through CutOrPad, and a list size out of range throws before push_back, so
    // the list stays unchanged.
    copy.SetWidth(Width);
    copy.SetHeight(Height);
    Images.push_back(std::move(copy));
    return Count() - 1;
}

bool TImageList::GetBitmap(int index, TBitmap& bitmap) const
{
    if (index < 0 || index >= Count()) return false;
    bitmap = Images[static_cast<size_t>(index)];
    return true;
}

void TCanvas::FillRect(const TRect& rect)
{
    // Outside painting, the handler's Brush choice is kept but nothing is drawn.
    if (!painter) return;
    painter->fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ToQColor(Brush.Color));
}

void TCanvas::DrawTextSingleLineVCenter(const AnsiString& text, const TRect& rect)
{
    if (!painter) return;
    const QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
    // save and restore keep the clip, font and pen from reaching the grid's later drawing.
    painter->save();
    painter->setClipRect(r, Qt::IntersectClip);
    painter->setFont(ToQFont(Font));
    painter->setPen(ToQColor(Font.Color));
    // With TextShowMnemonic, a single & underlines the next character and && shows one &.
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, QStr(text));
    painter->restore();
}
