// The settings file "saves.tsr": one line, the internal reputation as the
// player typed it. It is read and written in the current folder at the
// moment of each access.
#include "plan/Globals.h"
#include "planner/TfrmMain.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "sidewindows/TfrmSet.h"

namespace {

FilePath SettingsFile() { return FilePath::FromOsBytes("saves.tsr"); }

// Whatever went wrong, the setting falls back to 0 everywhere it shows.
void FallBackToZero(TfrmSet* form)
{
    form->Edit1->SetText("0");
    internalReputation = 0;
    frmMain->lblAns->SetCaption("0");
}

}  // namespace

void LoadSettings(TfrmSet* form)
{
    try {
        TStringList lines;
        lines.LoadFromFile(SettingsFile());
        form->Edit1->SetText(lines[0]);
        internalReputation = StrToInt(form->Edit1->Text());
        frmMain->lblAns->SetCaption(IntToStr(internalReputation));  // a stored 007 shows as 7
    } catch (...) {
        FallBackToZero(form);
    }
}

void TfrmSet::Button1Click(TObject* /*Sender*/)
{
    try {
        internalReputation = StrToInt(Edit1->Text());
        frmMain->lblAns->SetCaption(IntToStr(internalReputation));
        // The text as typed, not the converted number. A file that cannot
        // be written keeps its previous content.
        TStringList lines;
        lines.Add(Edit1->Text());
        lines.SaveToFile(SettingsFile());
    } catch (...) {
        FallBackToZero(this);
    }
    Close();  // ends the modal showing
    // Only the people figures follow the new value; production, costs and
    // BSP stay as they are.
    if (planExists) actPlan.ressources.UpdatePeople();
}
