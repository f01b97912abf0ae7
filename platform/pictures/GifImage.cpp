// GIF pictures read with giflib: every frame composed onto the logical
// screen (with the disposal of the frame before), delays and transparency.
#include <gif_lib.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "platform/saving/WholeFile.h"

namespace {

// More than any picture of the programs; keeps a broken header from asking
// for gigabytes.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;
constexpr int kDefaultDelayMs = 100;

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// The file's bytes as giflib's input.
struct MemoryInput {
    const std::string& bytes;
    size_t at;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int count)
{
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    if (count <= 0) return 0;
    const size_t n = std::min(static_cast<size_t>(count), input->bytes.size() - input->at);
    std::memcpy(out, input->bytes.data() + input->at, n);
    input->at += n;
    return static_cast<int>(n);
}

}  // namespace

struct TGIFImage::Impl {
    FilePath fileName;
    int width = 0;
    int height = 0;
    bool transparent = false;
    std::vector<QImage> frames;  // ARGB32, each the whole logical screen
    std::vector<int> delays;     // milliseconds
};

TGIFImage::TGIFImage() : d(std::make_unique<Impl>()) {}
TGIFImage::~TGIFImage() = default;

void TGIFImage::LoadFromFile(const FilePath& fileName)
{
    // Read whole with the checks of every file the programs read, then
    // decoded from memory. The programs never write a picture: it is read
    // without a lock, which anyone who may read it could otherwise hold.
    const std::string bytes = ReadWholeFile(fileName, ReadLock::None);
    const auto invalid = [&] { return EInvalidGraphic(Format("Ungültiges GIF-Bild: %s", {fileName})); };

    int error = 0;
    MemoryInput input{bytes, 0};
    GifHandle gif(DGifOpen(&input, ReadFromMemory, &error));
    if (!gif) throw invalid();
    if (DGifSlurp(gif.get()) != GIF_OK) throw invalid();
    const int w = gif->SWidth, h = gif->SHeight;
    if (w <= 0 || h <= 0 || gif->ImageCount < 1) throw invalid();
    if (static_cast<long long>(w) * h * gif->ImageCount > kMaxPixels) throw invalid();

    Impl next;
    next.fileName = fileName;
    next.width = w;
    next.height = h;
    QImage canvas(w, h, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& frame = gif->SavedImages[i];
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        if (!map || !frame.RasterBits) throw invalid();
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif.get(), i, &gcb);
        if (gcb.TransparentColor != NO_TRANSPARENT_COLOR) next.transparent = true;

        const QImage before = gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas.copy() : QImage();
        const int fx = frame.ImageDesc.Left, fy = frame.ImageDesc.Top;
        const int fw = frame.ImageDesc.Width, fh = frame.ImageDesc.Height;
        for (int y = 0; y < fh; ++y) {
            const int cy = fy + y;
            if (cy < 0 || cy >= h) continue;
            auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(cy));
            const GifByteType* src = frame.RasterBits + static_cast<size_t>(y) * static_cast<size_t>(fw);
            for (int x = 0; x < fw; ++x) {
                const int cx = fx + x;
                const int index = src[x];
                if (cx < 0 || cx >= w || index == gcb.TransparentColor) continue;
                if (index >= map->ColorCount) continue;  // outside the palette: left as it was
                const GifColorType& c = map->Colors[index];
                line[cx] = qRgb(c.Red, c.Green, c.Blue);
            }
        }
        next.frames.push_back(canvas.copy());
        next.delays.push_back(gcb.DelayTime > 0 ? gcb.DelayTime * 10 : kDefaultDelayMs);

        // What the next frame starts from.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, fy); y < std::min(h, fy + fh); ++y) {
                auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
                for (int x = std::max(0, fx); x < std::min(w, fx + fw); ++x) line[x] = qRgba(0, 0, 0, 0);
            }
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    *d = std::move(next);
}

int TGIFImage::Width() const { return d->width; }
int TGIFImage::Height() const { return d->height; }
int TGIFImage::FrameCount() const { return static_cast<int>(d->frames.size()); }
bool TGIFImage::HasTransparency() const { return d->transparent; }
const QImage& TGIFImage::Frame(int index) const { return d->frames.at(static_cast<size_t>(index)); }
int TGIFImage::FrameDelay(int index) const { return d->delays.at(static_cast<size_t>(index)); }
FilePath TGIFImage::FileName() const { return d->fileName; }
