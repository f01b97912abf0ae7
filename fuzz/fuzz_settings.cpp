// Arbitrary bytes as the settings file "saves.tsr" of the current folder
// (the scratch folder meanwhile), read by LoadSettings into the settings window, the
// internal reputation and the main window's lblAns; a value that was read
// is then saved by "Speichern" and read once more. Reading either takes the
// first line (the edit shows it as it stands, the value is its number,
// lblAns shows the number) or falls back to 0 in all three places, and a
// saved value comes back unchanged.
#include <cstddef>
#include <cstdint>

#include "FuzzPlanner.h"
#include "plan/Globals.h"
#include "planner/TfrmMain.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "sidewindows/TfrmSet.h"

namespace {

const char* const kSettingsFile = "saves.tsr";

// The reputation shown in all three places.
void ExpectShown(const AnsiString& edit, int value)
{
    Expect(frmSet->Edit1->Text() == edit, "the edit does not show the first line");
    Expect(internalReputation == value, "internal reputation differs");
    Expect(frmMain->lblAns->Caption() == IntToStr(value), "lblAns differs");
}

// The first line of the input, when it is a number.
bool FirstNumber(const AnsiString& text, AnsiString& line, int& value)
{
    TStringList lines;
    lines.SetText(text);
    if (lines.Count() == 0) return false;
    line = lines[0];
    try {
        value = StrToInt(line);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    StartPlanner();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const InScratchFolder settingsFolder;
    ScratchFolder().Write(kSettingsFile, InputText(bytes, size));
    frmSet->Edit1->SetText("123");
    internalReputation = 123;
    frmMain->lblAns->SetCaption("123");

    LoadSettings(frmSet);
    AnsiString line;
    int value = 0;
    if (!FirstNumber(InputText(bytes, size), line, value)) {
        ExpectShown("0", 0);
        return 0;
    }
    ExpectShown(line, value);

    // "Speichern" writes the edit's text as it stands, and reading it back
    // gives the same.
    frmSet->Button1Click(nullptr);
    ExpectShown(line, value);
    Expect(ScratchFolder().Read(ScratchFolder() / kSettingsFile) == line + "\r\n", "saved file differs");
    internalReputation = 123;
    LoadSettings(frmSet);
    ExpectShown(line, value);
    return 0;
}
