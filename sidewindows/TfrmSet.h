#pragma once
// The settings window: the internal reputation, kept in the settings file
// "saves.tsr" of the current folder.
#include "platform/Controls.h"
#include "sidewindows/SideWindowFrame.h"

class TfrmSet : public TSideWindowFrame {
public:
    // Builds the window from its design and does nothing more.
    explicit TfrmSet(TComponent* Owner);
    ~TfrmSet() override;

    TLabel* Label2;  // the title "Einstellungen..."
    TLabel* Label1;  // "internes Ansehen:"
    TButton* Button1;  // "Speichern", first in the tab order
    TEdit* Edit1;

    // Each showing reads the settings file again (LoadSettings).
    void FormShow(TObject* Sender);
    // "Speichern": the edit's text becomes the internal reputation and is
    // written to the settings file; closes the window and, when a plan
    // exists, re-runs the people evaluation.
    void Button1Click(TObject* Sender);
};

extern TfrmSet* frmSet;

// Reads the settings file into the window's edit, internalReputation and
// the main window's lblAns; any failure sets all three to 0. Reports
// nothing and re-runs no evaluation.
void LoadSettings(TfrmSet* form);
