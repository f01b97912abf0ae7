#pragma once
// The common frame of the side windows: a frameless black window that draws
// its own frame and title strip from bevel lines, closes through a small
// close picture at the top right and is moved by dragging the free part of
// its title strip with any mouse button.
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"

// What differs between the frames of the side windows.
struct SideWindowFrameLayout {
    int clientWidth;
    int clientHeight;
    int topLineHeight;      // of Bevel2
    int rightEdgeTop;       // of Bevel5
    const char* titleName;  // the title label's name
    const char* title;      // UTF-8
    int closeLeft;          // of Image1
    int closeTop;
};

class TSideWindowFrame : public TForm {
public:
    // ---- frame pieces ----
    TBevel* Bevel2;  // top line
    TBevel* Bevel4;  // left title edge
    TBevel* Bevel5;  // right title edge
    TBevel* Bevel1;  // title underline
    TBevel* Bevel3;  // body frame
    TImage* Image1;  // the close picture

    // ---- drag state (x, y of the press point in client coordinates) ----
    bool dragging = false;
    int dragStartX = 0;
    int dragStartY = 0;

    // ---- frame events ----
    void Image1Click(TObject* Sender);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // The title label, under the name of the window's design.
    TLabel* TitleLabel() const { return title_; }

protected:
    // Builds the frame; the window's body is built after it, so that the
    // body's controls lie above the body frame.
    TSideWindowFrame(TComponent* owner, const SideWindowFrameLayout& layout);

private:
    TLabel* title_;
};

// The close picture, 16 x 16, the same in every side window: a dark red
// diagonal cross on black inside a dashed blue square outline with pink
// corners.
TBitmap ClosePicture();

// The font of the side windows' labels: Verdana 8 pt, white.
TFont SideWindowLabelFont();
