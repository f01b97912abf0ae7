// The main menu's commands that open the side windows.
#include "planner/TfrmMain.h"
#include "sidewindows/TfrmAbout.h"
#include "sidewindows/TfrmSet.h"
#include "sidewindows/TfrmUpdate.h"

// "Auf Updates überprüfen": the update window, modal.
void TfrmMain::AufUpdatesberprfen2Click(TObject* /*Sender*/) { frmUpdate->ShowModal(); }

// "Einstellungen" under "Einstellungen": the settings window, modal.
void TfrmMain::AufUpdatesberprfen1Click(TObject* /*Sender*/) { frmSet->ShowModal(); }

// "About...": modeless; the main window takes no input until the about
// window closes and enables it again.
void TfrmMain::About1Click(TObject* /*Sender*/)
{
    SetEnabled(false);
    frmAbout->Show();
}
