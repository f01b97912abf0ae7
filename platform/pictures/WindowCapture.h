#pragma once
// The picture of a whole window as the screen shows it.
#include "platform/Graphics.h"

class TForm;

// The form at its outer size (Width × Height) with frame, title bar and menu
// bar. The window's own content (menu bar and client area) is painted from
// the current state of every control, at its own pixels where the classic
// frame puts it, so the picture never lags behind the plan nor shows a
// dialog that has just closed over the window. Where the window system
// draws the frame and the frame lies wholly on the screen, the frame is
// taken from the screen and fitted around the content (its corners and
// edges keep their pixels, only its thickness becomes the classic one),
// once it is current: a window that a window manager has not framed yet is
// waited for (a second at most), and the frame until the window manager
// has redrawn it (two seconds at most), handling the window system's
// events meanwhile. Where it draws none (Qt's offscreen platform, an X
// server without a window manager, a hidden window) or the frame cannot be
// read (partly off the screen), the content is drawn inside a classic
// frame with the caption in its title bar, without waiting. Raises EInvalidGraphic when no bitmap of that size can be made.
TBitmap CaptureWindow(const TForm& form);
