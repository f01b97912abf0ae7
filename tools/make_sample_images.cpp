// make_sample_images <catalogue folder> <images folder>
//
// Writes every picture that the sample catalogue and the built-in field types
// name into the images folder, as GIF files: the planet icons, the field-type
// pictures, one picture per building and field type it may stand on, the
// eight frame overlays, and the fixed icons of the people, storage, EPS and
// credits figures and the resource icons. The catalogue files are read from
// the catalogue folder with the programs' own readers, so the list of
// pictures is taken from the catalogue and never repeated here.
//
// Every picture is a coloured tile with a short label: field types by their
// colour and an abbreviation, buildings by their number on a badge over the
// colour of the field type, planets by their number. The pictures of the
// base building 0 and of the workbee space station 32 have a transparent
// colour and several frames (animated).
//
// Qt paints (on the offscreen platform when no other is chosen); giflib
// writes GIF89a with a palette of at most 256 colours.
#include <gif_lib.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/Info.h"
#include "platform/AnsiString.h"
#include "platform/SysUtils.h"

namespace {

// ---------------------------------------------------------------------------
// Pictures and the GIF writer

// One picture: one frame for a still image, several for an animation. Pixels
// with alpha below 128 become the transparent colour.
struct Picture {
    std::vector<QImage> frames;
    int delayCs = 0;  // delay between frames in 1/100 s
};

struct Box {
    std::vector<std::pair<QRgb, int>> colours;  // colour, pixel count
};

int Channel(QRgb c, int axis)
{
    return axis == 0 ? qRed(c) : axis == 1 ? qGreen(c) : qBlue(c);
}

// Median cut: at most maxColours colours that stand for the histogram.
std::vector<QRgb> MedianCut(const std::map<QRgb, int>& histogram, int maxColours)
{
    std::vector<QRgb> palette;
    if (static_cast<int>(histogram.size()) <= maxColours) {
        for (const auto& entry : histogram) palette.push_back(entry.first);
        return palette;
    }
    std::vector<Box> boxes(1);
    for (const auto& entry : histogram) boxes[0].colours.push_back(entry);
    while (static_cast<int>(boxes.size()) < maxColours) {
        // Split the box with the widest channel range.
        int best = -1, bestRange = 0, bestAxis = 0;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
            if (boxes[i].colours.size() < 2) continue;
            for (int axis = 0; axis < 3; ++axis) {
                int lo = 255, hi = 0;
                for (const auto& [c, n] : boxes[i].colours) {
                    lo = std::min(lo, Channel(c, axis));
                    hi = std::max(hi, Channel(c, axis));
                }
                if (hi - lo > bestRange) {
                    bestRange = hi - lo;
                    best = i;
                    bestAxis = axis;
                }
            }
        }
        if (best < 0) break;
        auto& cs = boxes[best].colours;
        std::sort(cs.begin(), cs.end(), [bestAxis](const auto& a, const auto& b) {
            return Channel(a.first, bestAxis) < Channel(b.first, bestAxis);
        });
        long total = 0;
        for (const auto& entry : cs) total += entry.second;
        long seen = 0;
        size_t cut = 1;
        for (size_t k = 0; k + 1 < cs.size(); ++k) {
            seen += cs[k].second;
            cut = k + 1;
            if (seen * 2 >= total) break;
        }
        Box upper;
        upper.colours.assign(cs.begin() + static_cast<long>(cut), cs.end());
        cs.resize(cut);
        boxes.push_back(std::move(upper));
    }
    for (const Box& box : boxes) {
        double r = 0, g = 0, b = 0, n = 0;
        for (const auto& [c, count] : box.colours) {
            r += qRed(c) * count;
            g += qGreen(c) * count;
            b += qBlue(c) * count;
            n += count;
        }
        palette.push_back(qRgb(static_cast<int>(std::lround(r / n)), static_cast<int>(std::lround(g / n)),
                               static_cast<int>(std::lround(b / n))));
    }
    return palette;
}

int Nearest(const std::vector<QRgb>& palette, QRgb c)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
        const long dr = qRed(palette[i]) - qRed(c);
        const long dg = qGreen(palette[i]) - qGreen(c);
        const long db = qBlue(palette[i]) - qBlue(c);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool IsTransparent(QRgb c) { return qAlpha(c) < 128; }

[[noreturn]] void GifFailure(const std::string& file, int error)
{
    throw std::runtime_error("GIF error writing " + file + ": " + GifErrorString(error));
}

// Writes the picture as GIF89a: one global palette for all frames, a graphics
// control extension per frame when the picture is transparent or animated,
// and a NETSCAPE2.0 extension that loops an animation for ever.
void WriteGif(const std::string& file, const Picture& picture)
{
    const int width = picture.frames.at(0).width();
    const int height = picture.frames.at(0).height();
    const bool animated = picture.frames.size() > 1;

    std::vector<QImage> frames;
    std::map<QRgb, int> histogram;
    bool transparent = false;
    for (const QImage& f : picture.frames) {
        frames.push_back(f.convertToFormat(QImage::Format_ARGB32));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb c = frames.back().pixel(x, y);
                if (IsTransparent(c))
                    transparent = true;
                else
                    ++histogram[qRgb(qRed(c), qGreen(c), qBlue(c))];
            }
    }
    std::vector<QRgb> palette = MedianCut(histogram, transparent ? 255 : 256);
    if (palette.empty()) palette.push_back(qRgb(0, 0, 0));
    const int transparentIndex = transparent ? static_cast<int>(palette.size()) : NO_TRANSPARENT_COLOR;
    const int used = static_cast<int>(palette.size()) + (transparent ? 1 : 0);
    int mapSize = 2;
    while (mapSize < used) mapSize *= 2;

    std::vector<GifColorType> colours(static_cast<size_t>(mapSize), GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType{static_cast<GifByteType>(qRed(palette[i])),
                                  static_cast<GifByteType>(qGreen(palette[i])),
                                  static_cast<GifByteType>(qBlue(palette[i]))};
    ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
    if (!map) throw std::runtime_error("GIF palette failed for " + file);

    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    if (!gif) {
        GifFreeMapObject(map);
        GifFailure(file, error);
    }
    auto fail = [&](int code) {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
        GifFreeMapObject(map);
        GifFailure(file, code);
    };
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, width, height, 8, transparent ? transparentIndex : 0, map) == GIF_ERROR)
        fail(gif->Error);

    if (animated) {
        static const char kNetscape[] = "NETSCAPE2.0";
        const GifByteType loop[3] = {1, 0, 0};  // sub-block 1, loop count 0: for ever
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
            fail(gif->Error);
    }

    std::unordered_map<QRgb, int> lookup;
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (const QImage& f : frames) {
        if (transparent || animated) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = animated ? DISPOSE_BACKGROUND : DISPOSAL_UNSPECIFIED;
            gcb.UserInputFlag = false;
            gcb.DelayTime = animated ? picture.delayCs : 0;
            gcb.TransparentColor = transparentIndex;
            GifByteType extension[4];
            const size_t length = EGifGCBToExtension(&gcb, extension);
            if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR)
                fail(gif->Error);
        }
        if (EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR) fail(gif->Error);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const QRgb c = f.pixel(x, y);
                if (IsTransparent(c)) {
                    line[static_cast<size_t>(x)] = static_cast<GifPixelType>(transparentIndex);
                    continue;
                }
                const QRgb key = qRgb(qRed(c), qGreen(c), qBlue(c));
                auto it = lookup.find(key);
                if (it == lookup.end()) it = lookup.emplace(key, Nearest(palette, key)).first;
                line[static_cast<size_t>(x)] = static_cast<GifPixelType>(it->second);
            }
            if (EGifPutLine(gif, line.data(), width) == GIF_ERROR) fail(gif->Error);
        }
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) == GIF_ERROR) GifFailure(file, error);
    // giflib creates the file for its owner only; pictures are for everyone.
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::replace);
}

// ---------------------------------------------------------------------------
// Painting

QString ToQString(const AnsiString& ansi) { return QString::fromUtf8(ToUtf8(ansi).c_str()); }

QColor TextColourOn(const QColor& background)
{
    const double luminance =
        0.299 * background.red() + 0.587 * background.green() + 0.114 * background.blue();
    return luminance > 140 ? QColor(20, 20, 20) : QColor(255, 255, 255);
}

// Draws `text` centred in `rect`, as large as fits up to `maxPixels`; with
// `shadow` a one-pixel shadow in the opposite tone lets it read on a texture.
void DrawLabel(QPainter& p, const QRectF& rect, const QString& text, int maxPixels, const QColor& background,
               bool shadow = true)
{
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    int pixels = maxPixels;
    for (; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= rect.width()) break;
    }
    font.setPixelSize(pixels);
    p.setFont(font);
    const QColor ink = TextColourOn(background);
    if (shadow) {
        p.setPen(ink.lightness() > 128 ? QColor(0, 0, 0, 170) : QColor(255, 255, 255, 150));
        p.drawText(rect.translated(1, 1), Qt::AlignCenter, text);
    }
    p.setPen(ink);
    p.drawText(rect, Qt::AlignCenter, text);
}

QImage NewImage(int width, int height, const QColor& fill)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// Colours and abbreviations of the 15 built-in field types.
struct FieldLook {
    QColor colour;
    const char* label;  // UTF-8
};
const FieldLook kFieldLooks[kFieldCount] = {
    {QColor(16, 22, 52), "All"},      // 0 Weltraum
    {QColor(92, 178, 72), "Wie"},     // 1 Wiese
    {QColor(34, 104, 44), "Wald"},    // 2 Wald
    {QColor(214, 238, 250), "Eis"},   // 3 Eis
    {QColor(232, 198, 110), "Wüs"},   // 4 Wüste
    {QColor(134, 118, 100), "Geb"},   // 5 Gebirge
    {QColor(44, 108, 206), "Was"},    // 6 Wasser
    {QColor(186, 134, 60), "WGb"},    // 7 Wüstengebirge
    {QColor(240, 170, 40), "Dys"},    // 8 Dyson Sphere
    {QColor(128, 128, 128), "Ges"},   // 9 Gestein
    {QColor(86, 78, 70), "Kra"},      // 10 Krater
    {QColor(150, 200, 232), "EFo"},   // 11 Eisformation
    {QColor(214, 62, 18), "Lava"},    // 12 Lava
    {QColor(120, 28, 18), "Vul"},     // 13 Vulkan
    {QColor(110, 44, 140), "Ksp"},    // 14 Kernspalte
};

// A small deterministic generator for the textures.
struct Speckles {
    unsigned state;
    explicit Speckles(unsigned seed) : state(seed * 2654435761u + 12345u) {}
    unsigned Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// The 32 x 32 ground of field type t: its colour with a texture of its own.
void PaintGround(QPainter& p, int t)
{
    const QColor base = kFieldLooks[t].colour;
    p.fillRect(0, 0, 32, 32, base);
    Speckles rnd(static_cast<unsigned>(t) + 1);
    if (t == 0) {  // Weltraum: stars
        for (int i = 0; i < 14; ++i) {
            const int x = static_cast<int>(rnd.Next() % 32), y = static_cast<int>(rnd.Next() % 32);
            p.fillRect(x, y, 1, 1, (i % 3) ? QColor(200, 200, 230) : QColor(255, 255, 200));
        }
        return;
    }
    if (t == 6) {  // Wasser: waves
        p.setPen(QPen(base.lighter(135), 1));
        for (int y = 3; y < 32; y += 7)
            for (int x = (y / 7 % 2) * 4; x < 32; x += 8) p.drawLine(x, y, x + 3, y - 1);
        return;
    }
    if (t == 5 || t == 7) {  // mountains: peaks
        p.setPen(QPen(base.darker(140), 1));
        for (int x = -4; x < 32; x += 12) {
            p.drawLine(x, 30, x + 6, 20);
            p.drawLine(x + 6, 20, x + 12, 30);
        }
        p.setPen(QPen(base.lighter(150), 1));
        for (int x = -4; x < 32; x += 12) p.drawLine(x + 5, 21, x + 7, 21);
    }
    const int dots = (t == 2) ? 60 : 40;
    for (int i = 0; i < dots; ++i) {
        const int x = static_cast<int>(rnd.Next() % 32), y = static_cast<int>(rnd.Next() % 32);
        const QColor c = (rnd.Next() % 2) ? base.darker(118) : base.lighter(118);
        p.fillRect(x, y, (t == 2) ? 2 : 1, (t == 2) ? 2 : 1, c);
    }
    if (t == 10) {  // Krater: a rim
        p.setPen(QPen(base.lighter(150), 1));
        p.setBrush(base.darker(130));
        p.drawEllipse(QRectF(6.5, 18.5, 19, 10));
    }
    if (t == 13 || t == 14) {  // Vulkan, Kernspalte: glowing crack
        p.setPen(QPen(QColor(255, 160, 40), 2));
        p.drawLine(4, 29, 12, 22);
        p.drawLine(12, 22, 20, 27);
        p.drawLine(20, 27, 28, 20);
    }
}

Picture FieldPicture(int t)
{
    QImage image = NewImage(32, 32, Qt::black);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        PaintGround(p, t);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        DrawLabel(p, QRectF(1, 2, 30, 16), QString::fromUtf8(kFieldLooks[t].label), 12, kFieldLooks[t].colour);
    }
    return Picture{{image}, 0};
}

QColor BuildingColour(int b)
{
    // Hues spread by the golden angle, two alternating tones.
    const int hue = static_cast<int>(std::fmod(b * 137.508, 360.0));
    return QColor::fromHsv(hue, (b % 2) ? 150 : 210, (b % 3 == 0) ? 170 : 215);
}

// Buildings whose pictures have a transparent colour and several frames: the
// base building 0 and the workbee space station 32.
bool IsAnimated(int b) { return b == 0 || b == 32; }

// Building b on field type t: the ground of t around a badge with b's number.
Picture BuildingPicture(int b, int t)
{
    const bool animated = IsAnimated(b);
    const int frameCount = animated ? 4 : 1;
    const QColor badge = BuildingColour(b);
    const QString label = QString::number(b);
    Picture picture;
    picture.delayCs = 30;
    for (int frame = 0; frame < frameCount; ++frame) {
        QImage image = NewImage(32, 32, Qt::black);
        {
            QPainter p(&image);
            PaintGround(p, t);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(badge.darker(170), 1));
            p.setBrush(badge);
            p.drawRoundedRect(QRectF(4.5, 7.5, 23, 17), 4, 4);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            DrawLabel(p, QRectF(5, 8, 22, 16), label, 13, badge);
            if (animated) {
                // A beacon that circles the badge's corners.
                static const QPointF kCorners[4] = {{4.5, 7.5}, {27.5, 7.5}, {27.5, 24.5}, {4.5, 24.5}};
                p.setPen(QPen(QColor(60, 40, 0), 1));
                p.setBrush(QColor(255, 236, 80));
                p.drawEllipse(kCorners[frame], 3, 3);
            }
        }
        if (animated) {
            // Rounded-off corners are transparent: the frame shows through.
            QImage mask = NewImage(32, 32, Qt::transparent);
            {
                QPainter p(&mask);
                p.setRenderHint(QPainter::Antialiasing, false);
                QPainterPath path;
                path.addRoundedRect(QRectF(0, 0, 32, 32), 7, 7);
                p.fillPath(path, Qt::white);
            }
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    if (qAlpha(mask.pixel(x, y)) < 128) image.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
        picture.frames.push_back(image);
    }
    return picture;
}

// The frame overlays, 34 x 34. Only the outer ring shows around a field
// picture (and the inside through transparent pixels): "a" green, "i" grey;
// "b" (radius-2 marker) adds blue dashes along the ring and a blue inner
// corner, "s" (radius-1 marker) orange ring corners and an orange inner corner.
Picture FramePicture(const std::string& name)
{
    const bool active = name[0] == 'a';
    const bool radius2 = name.find('b') != std::string::npos;
    const bool radius1 = name.find('s') != std::string::npos;
    const QColor ring = active ? QColor(40, 200, 60) : QColor(120, 120, 120);
    QImage image = NewImage(34, 34, QColor(24, 24, 24));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(1, 1, 32, 32, active ? QColor(18, 52, 22) : QColor(30, 30, 30));
    // The ring, pixel by pixel, clockwise.
    std::vector<QPoint> ringPixels;
    for (int x = 0; x < 34; ++x) ringPixels.emplace_back(x, 0);
    for (int y = 1; y < 34; ++y) ringPixels.emplace_back(33, y);
    for (int x = 32; x >= 0; --x) ringPixels.emplace_back(x, 33);
    for (int y = 32; y >= 1; --y) ringPixels.emplace_back(0, y);
    for (size_t i = 0; i < ringPixels.size(); ++i) {
        const QPoint q = ringPixels[i];
        QColor c = ring;
        if (radius2 && (i / 3) % 2 == 1) c = QColor(50, 120, 255);
        const bool nearCorner = (q.x() < 7 || q.x() > 26) && (q.y() < 7 || q.y() > 26);
        if (radius1 && nearCorner) c = QColor(255, 150, 20);
        image.setPixel(q, c.rgb());
    }
    // Inner marks, seen only through transparent parts of a building picture.
    p.setPen(Qt::NoPen);
    if (radius2) {
        p.setBrush(QColor(50, 120, 255));
        p.drawPolygon(QPolygon({QPoint(1, 1), QPoint(12, 1), QPoint(1, 12)}));
    }
    if (radius1) {
        p.setBrush(QColor(255, 150, 20));
        p.drawPolygon(QPolygon({QPoint(33, 33), QPoint(21, 33), QPoint(33, 21)}));
    }
    p.end();
    return Picture{{image}, 0};
}

// A small icon: rounded tile of `colour` with `label`.
Picture IconPicture(int width, int height, const QColor& colour, const QString& label)
{
    QImage image = NewImage(width, height, Qt::black);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colour.lighter(150), 1));
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 3, 3);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        DrawLabel(p, QRectF(0, 0, width, height), label, std::min(width, height) - 2, colour, false);
    }
    return Picture{{image}, 0};
}

// A planet icon, 16 x 16: a disc in the planet type's colour with its number.
Picture PlanetPicture(int p)
{
    static const QColor kColours[kPlanetCount] = {
        QColor(70, 150, 90),  QColor(220, 180, 90),  QColor(140, 130, 120), QColor(200, 70, 30),
        QColor(200, 230, 250), QColor(110, 190, 80), QColor(50, 110, 210),  QColor(150, 140, 130),
        QColor(160, 210, 230), QColor(100, 100, 110)};
    const QColor colour = kColours[p % kPlanetCount];
    QImage image = NewImage(16, 16, Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(colour.lighter(140), 1));
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        DrawLabel(painter, QRectF(0, 0, 16, 16), QString::number(p), 12, colour, false);
    }
    return Picture{{image}, 0};
}

// Two-letter labels of the resources, taken from their names: the first
// letter and the next letter that makes the label unique.
std::vector<QString> RessourceLabels()
{
    std::vector<QString> labels;
    std::set<QString> used;
    for (int r = 0; r < kRessourceCount; ++r) {
        const QString name = ToQString(info.ressource[r].name).trimmed();
        QString label = name.isEmpty() ? QString::number(r) : name.left(2);
        for (int k = 1; k < name.size() && used.count(label); ++k)
            label = name.left(1) + name.mid(k, 1).toLower();
        if (used.count(label)) label = QString::number(r);
        used.insert(label);
        labels.push_back(label);
    }
    return labels;
}

// ---------------------------------------------------------------------------
// The writer of the images folder

class ImagesFolder {
public:
    // `folder` ends with a separator.
    explicit ImagesFolder(FilePath folder) : folder_(std::move(folder)) {}

    // `relative` is a path below the images folder as the catalogue writes
    // it, Windows-1252 and "\" separated; the file gets the name the
    // programs will look for. A path named twice is written once.
    void Write(const AnsiString& relative, const Picture& picture)
    {
        const FilePath file = folder_.Join(relative);
        if (!written_.insert(file.OsBytes()).second) return;
        const QString qFile = QFile::decodeName(QByteArray::fromStdString(file.OsBytes()));
        if (!QDir().mkpath(QFileInfo(qFile).absolutePath()))
            throw std::runtime_error("cannot create the folder of " + file.OsBytes());
        WriteGif(file.OsBytes(), picture);
    }

    size_t Count() const { return written_.size(); }

private:
    FilePath folder_;
    std::set<std::string> written_;  // file names as written
};

void WriteAll(ImagesFolder& out)
{
    for (int p = 0; p < kPlanetCount; ++p)
        if (!info.planet[p].image.empty()) out.Write(info.planet[p].image, PlanetPicture(p));

    for (int t = 0; t < kFieldCount; ++t) {
        const InfoField& field = info.field[t];
        out.Write(field.image + "\\0.gif", FieldPicture(t));
        for (int b = 0; b < kBuildingCount; ++b)
            if (b < static_cast<int>(field.canBuild.size()) && field.canBuild[static_cast<size_t>(b)])
                out.Write(field.image + "\\" + info.building[b].image + "\\0.gif", BuildingPicture(b, t));
    }

    for (const char* name : {"a", "ab", "as", "abs", "i", "ib", "is", "ibs"})
        out.Write(AnsiString(name) + ".gif", FramePicture(name));

    struct Fixed {
        const char* path;
        int width, height;
        QColor colour;
        const char* label;  // UTF-8
    };
    const Fixed fixed[] = {
        {"bev\\max.gif", 11, 15, QColor(60, 140, 200), "W"},              // housing
        {"bev\\grenze.gif", 11, 15, QColor(200, 60, 60), "G"},            // population limit
        {"bev\\work.gif", 11, 15, QColor(200, 140, 40), "A"},             // workers
        {"bev\\free.gif", 11, 15, QColor(120, 120, 120), "L"},            // unemployed
        {"bev\\umwelt.gif", 11, 15, QColor(40, 150, 60), "Ö"},            // environmentalists
        {"bev\\holo.gif", 11, 15, QColor(150, 70, 200), "H"},             // holodeck operators
        {"bev\\wissenschaftler.gif", 11, 15, QColor(40, 170, 190), "F"},  // scientists
        {"bev\\soldat.gif", 11, 15, QColor(110, 110, 40), "S"},           // soldiers
        {"w\\30.gif", 17, 17, QColor(150, 105, 55), "L"},                 // storage
        {"b\\beamfrom_o.gif", 17, 17, QColor(60, 90, 220), "E"},          // EPS
        {"w\\31.gif", 16, 16, QColor(210, 170, 30), "C"},                 // credits
    };
    for (const Fixed& f : fixed)
        out.Write(f.path, IconPicture(f.width, f.height, f.colour, QString::fromUtf8(f.label)));

    const std::vector<QString> labels = RessourceLabels();
    for (int r = 0; r < kRessourceCount; ++r) {
        if (info.ressource[r].image.empty()) continue;
        const int hue = static_cast<int>(std::fmod(r * 137.508 + 20, 360.0));
        out.Write(info.ressource[r].image, IconPicture(16, 16, QColor::fromHsv(hue, 170, 190), labels[r]));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <catalogue folder> <images folder>\n", argc > 0 ? argv[0] : "make_sample_images");
        return 2;
    }
    // Painting needs a GUI application, but no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    try {
        std::string folder = argv[1];
        if (folder.empty() || folder.back() != '/') folder += '/';
        SetExeName(FilePath::FromOsBytes(folder) + "make_sample_images");
        InitFields();
        LoadPlanets();
        LoadBuildings();
        LoadRessources();

        ImagesFolder out(FilePath::FromOsBytes(argv[2]) + "/");
        WriteAll(out);
        std::printf("make_sample_images: %zu pictures written to %s\n", out.Count(), argv[2]);
    } catch (const Exception& e) {
        std::fprintf(stderr, "make_sample_images: %s\n", e.Message.Utf8().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample_images: %s\n", e.what());
        return 1;
    }
    return 0;
}
