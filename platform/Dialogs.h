#pragma once
// Modal boxes and file dialogs. Every one of them can be answered by a test
// through UiScript, which also records what each box showed.
#include <deque>
#include <optional>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/FilePath.h"
#include "platform/UnicodeString.h"

class TMenuItem;

enum { IDYES = 6, IDNO = 7, IDOK = 1 };
enum { MB_OK = 0x0, MB_YESNO = 0x4, MB_ICONERROR = 0x10 };

// A modal box with the given text, caption and buttons; returns IDYES, IDNO
// or IDOK.
int MessageBox(const UnicodeString& text, const AnsiString& caption, int flags);
// A modal box with the text and an OK button, under the application title.
void ShowMessage(const UnicodeString& text);

class TOpenDialog {
public:
    virtual ~TOpenDialog() = default;
    AnsiString Filter;      // "Beschreibung|*.ext"
    FilePath FileName;      // the chosen file after Execute
    AnsiString DefaultExt;  // none unless set
    // True when the player chose a file. A name of a file that does not
    // exist may be typed.
    virtual bool Execute();
};
// Adds no extension and asks nothing before a file is replaced.
class TSaveDialog : public TOpenDialog {
public:
    bool Execute() override;
};
class TSavePictureDialog : public TOpenDialog {
public:
    bool Execute() override;
};

namespace UiScript {
struct Shown {
    AnsiString kind;  // "MessageBox", "ShowMessage", "Error", "OpenDialog", "SaveDialog", "Popup"
    AnsiString caption;
    UnicodeString text;
};
// While scripting is on, no box waits for a person: each takes the next
// queued answer (a box with no answer queued takes No / Cancel / OK). Boxes
// with only an OK button take no answer from the queue. Every box is
// recorded in Log(), scripted or not: MessageBox (caption, text),
// ShowMessage and Error (the application title, text), OpenDialog and
// SaveDialog (the save and the picture save dialog; text = the filter),
// Popup (text = the caption of the chosen item, empty when none).
void Enable();
void Disable();
bool Enabled();
void PushAnswer(int answer);                         // for MessageBox
void PushFileName(std::optional<FilePath> name);     // nullopt = Cancel
void PushPopupChoice(std::optional<std::vector<int>> path);  // indexes into the menu tree, nullopt = closed
std::vector<Shown>& Log();
void Reset();  // clears queues and log
}  // namespace UiScript
