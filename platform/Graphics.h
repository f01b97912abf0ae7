#pragma once
// Colours, fonts, bitmaps, GIF pictures, image lists and the canvas that
// owner-draw handlers paint with.
#include <memory>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/FilePath.h"

class QImage;
class QPainter;
class QMovie;

// 0x00BBGGRR, as the named colours of the class library.
using TColor = unsigned int;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGray = 0x808080;

enum TFontStyle : int { fsBold = 1 };
using TFontStyles = int;  // a set of TFontStyle bits

struct TFont {
    AnsiString Name = "Verdana";
    int Height = -11;  // negative: character height in pixels
    TColor Color = clWhite;
    TFontStyles Style = 0;
    bool operator==(const TFont&) const = default;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

// A picture read from a GIF file: every frame, its delays and its
// transparent colour.
class TGIFImage {
public:
    TGIFImage();
    ~TGIFImage();
    // Raises EFOpenError for a missing file, EInvalidGraphic for one that is
    // not a readable GIF. Read without a lock: the programs write no picture.
    void LoadFromFile(const FilePath& fileName);
    int Width() const;
    int Height() const;
    int FrameCount() const;
    bool HasTransparency() const;
    const QImage& Frame(int index) const;  // platform internal
    int FrameDelay(int index) const;       // milliseconds
    FilePath FileName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A plain pixel picture. Setting Width or Height neither scales nor
// centres: the pixels stay at the top left, a larger picture is cut and
// the new part of a smaller one is white.
class TBitmap {
public:
    TBitmap();
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap();
    void Assign(const TGIFImage& gif);  // first frame, at its own size
    int Width() const;
    int Height() const;
    void SetWidth(int width);
    void SetHeight(int height);
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);  // inside the picture only
    const QImage& Image() const;  // platform internal
    QImage& Image();              // platform internal

private:
    std::unique_ptr<QImage> image_;
    int width_ = 0, height_ = 0;  // kept apart: a QImage of width or height 0 is null
};

// Images of one square size, added as bitmaps.
class TImageList {
public:
    TImageList(int width, int height) : Width(width), Height(height) {}
    void Clear() { Images.clear(); }
    // Stores a copy; a bitmap of another size is cut or padded (white) to
    // the list's size at the top left, never scaled.
    int Add(const TBitmap& bitmap);
    int Count() const { return static_cast<int>(Images.size()); }
    // False when the list holds no image at that index.
    bool GetBitmap(int index, TBitmap& bitmap) const;

    int Width;
    int Height;
    std::vector<TBitmap> Images;
};

// What an owner-draw handler paints a grid cell with. Brush and Font are
// plain values that the handler sets; FillRect and DrawText paint with
// them when the grid is really being painted, and do nothing otherwise
// (so tests can run a handler and read back what it chose).
class TCanvas {
public:
    struct TBrush {
        TColor Color = clWhite;
    } Brush;
    TFont Font;

    void FillRect(const TRect& rect);
    // One line, from the left edge without margin, vertically centred, cut
    // at the rectangle.
    void DrawTextSingleLineVCenter(const AnsiString& text, const TRect& rect);

    QPainter* painter = nullptr;  // platform internal: set only while painting
};
