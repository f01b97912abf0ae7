#pragma once
// The picture of a whole window as the screen shows it.
#include "Graphics.h"

class TForm;

// The form at its outer size (Width × Height) with frame, title bar and menu
// bar. Where the window system draws the frame, the picture is taken from
// the screen; where it draws none (Qt's offscreen platform, an X server
// without a window manager, a hidden window), the window's own content is
// rendered inside a classic frame with the caption in its title bar. The
// content is painted from the current state of every control, so the
// picture never lags behind the plan. Raises EInvalidGraphic when no
// bitmap of that size can be made.
TBitmap CaptureWindow(const TForm& form);
