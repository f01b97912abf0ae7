#include "sidewindows/SideWindowFrame.h"

namespace {

constexpr TColor kCrossRed = 0x000080;    // dark red
constexpr TColor kOutlineBlue = 0xFF0000;
constexpr TColor kCornerPink = 0xC080FF;
constexpr int kCloseSize = 16;

TBevel* MakeBevel(TSideWindowFrame* form, const char* name, int left, int top, int width, int height,
                  TBevelShape shape, TBevelStyle style)
{
    auto* bevel = new TBevel(form);
    bevel->Name = name;
    bevel->SetParent(form);
    bevel->SetBounds(left, top, width, height);
    bevel->SetShape(shape);
    bevel->SetStyle(style);
    return bevel;
}

}  // namespace

TFont SideWindowLabelFont() { return TFont{"Verdana", -11, clWhite, 0}; }

TBitmap ClosePicture()
{
    TBitmap picture;
    picture.SetWidth(kCloseSize);
    picture.SetHeight(kCloseSize);
    const int last = kCloseSize - 1;
    for (int y = 0; y < kCloseSize; ++y)
        for (int x = 0; x < kCloseSize; ++x) picture.SetPixel(x, y, clBlack);
    // The outline: dashes of two pixels with gaps of two, along each edge.
    for (int i = 0; i < kCloseSize; ++i) {
        if ((i / 2) % 2 != 0) continue;
        picture.SetPixel(i, 0, kOutlineBlue);
        picture.SetPixel(i, last, kOutlineBlue);
        picture.SetPixel(0, i, kOutlineBlue);
        picture.SetPixel(last, i, kOutlineBlue);
    }
    // The corners: two pixels along each edge.
    for (int cx : {0, last})
        for (int cy : {0, last}) {
            picture.SetPixel(cx, cy, kCornerPink);
            picture.SetPixel(cx == 0 ? 1 : last - 1, cy, kCornerPink);
            picture.SetPixel(cx, cy == 0 ? 1 : last - 1, kCornerPink);
        }
    // The cross: both diagonals, two pixels thick, three pixels inside
    // the outline.
    for (int y = 4; y <= 11; ++y) {
        const int x = y;
        const int mirrored = last - y;
        picture.SetPixel(x, y, kCrossRed);
        picture.SetPixel(mirrored, y, kCrossRed);
        if (y < 11) {
            picture.SetPixel(x + 1, y, kCrossRed);
            picture.SetPixel(mirrored - 1, y, kCrossRed);
        }
    }
    return picture;
}

TSideWindowFrame::TSideWindowFrame(TComponent* owner, const SideWindowFrameLayout& layout) : TForm(owner)
{
    Frameless = true;
    SetColor(clBlack);
    SetFont(TFont{"Tahoma", -11, clBlack, 0});
    SetClientWidth(layout.clientWidth);
    SetClientHeight(layout.clientHeight);
    const int w = layout.clientWidth;
    const int h = layout.clientHeight;

    // The top 24 pixels form the title strip.
    Bevel2 = MakeBevel(this, "Bevel2", 0, 0, w, layout.topLineHeight, bsTopLine, bsRaised);
    Bevel4 = MakeBevel(this, "Bevel4", 0, 2, 8, 23, bsLeftLine, bsRaised);
    Bevel5 = MakeBevel(this, "Bevel5", w - 8, layout.rightEdgeTop, 8, 23, bsRightLine, bsRaised);
    Bevel1 = MakeBevel(this, "Bevel1", 0, 16, w, 9, bsBottomLine, bsLowered);
    Bevel3 = MakeBevel(this, "Bevel3", 0, 24, w, h - 24, bsFrame, bsRaised);

    title_ = new TLabel(this);
    title_->Name = layout.titleName;
    title_->SetParent(this);
    title_->SetFont(SideWindowLabelFont());
    title_->SetLeft(14);
    title_->SetTop(6);
    title_->SetCaption(Ansi(layout.title));

    Image1 = new TImage(this);
    Image1->Name = "Image1";
    Image1->SetParent(this);
    Image1->AutoSize = true;  // keeps the picture's own size
    Image1->SetLeft(layout.closeLeft);
    Image1->SetTop(layout.closeTop);
    Image1->SetBitmap(ClosePicture());
    // Also the keyboard's and the screen reader's way out of the window.
    Image1->AccessibleName = Ansi("Schließen");
    Image1->SetPushButton(true);

    Image1->OnClick = [this](TObject* s) { Image1Click(s); };
    OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
    OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
    OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseUp(s, b, sh, x, y); };
}

// Closing only hides the window: a modal showing ends, the about window
// runs its close handler.
void TSideWindowFrame::Image1Click(TObject* /*Sender*/) { Close(); }

// Any button, with any shift keys: the form only sees presses on its free
// surface, which the frame leaves open in the title strip alone.
void TSideWindowFrame::FormMouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int X,
                                     int Y)
{
    dragging = true;
    dragStartX = X;
    dragStartY = Y;
}

// The window follows the pointer's offset from the press point, so the
// press point stays under the pointer.
void TSideWindowFrame::FormMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int X, int Y)
{
    if (!dragging) return;
    SetLeft(Left() + (X - dragStartX));
    SetTop(Top() + (Y - dragStartY));
}

void TSideWindowFrame::FormMouseUp(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int /*X*/,
                                   int /*Y*/)
{
    dragging = false;
}
