#include "Screenshot.h"

#include "planner/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "platform/pictures/JpegImage.h"
#include "platform/pictures/WindowCapture.h"

void SaveScreenshot(const FilePath& fileName, bool showSuccess)
{
    // A window that cannot be captured is the caller's error: the menu shows
    // the default error box, the batch mode stops before it closes.
    const TBitmap picture = CaptureWindow(*frmMain);
    try {
        TJPEGImage jpeg;
        jpeg.Assign(picture);
        // Only the exact extension counts: "plan.JPEG" becomes "plan.JPEG.jpeg".
        const FilePath target = ExtractFileExt(fileName) == ".jpeg" ? fileName : fileName + ".jpeg";
        jpeg.SaveToFile(target);
        if (showSuccess) ShowMessage("Screenshot konnte erfolgreich gespeichert werden!");
    } catch (...) {
        // The name as the player or the command line gave it.
        ShowMessage(Format("Screenshot konnte nicht gespeichert werden! (%s)", {fileName}));
    }
}
