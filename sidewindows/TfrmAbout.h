#pragma once
// The about window: credits, sponsors, release notes and version. Shown
// modeless while the main window is disabled; closing it enables the main
// window again.
#include "platform/Controls.h"
#include "sidewindows/SideWindowFrame.h"

class TfrmAbout : public TSideWindowFrame {
public:
    explicit TfrmAbout(TComponent* Owner);
    ~TfrmAbout() override;

    TLabel* Label1;  // the title "About..."
    TMemo* Memo1;    // credits
    TLabel* Label5;  // "Sponsoren:"
    TMemo* Memo3;    // sponsors
    TLabel* Label2;  // "Versionshinweise:"
    TMemo* Memo2;    // release notes
    TLabel* Label3;  // "Version: "
    TLabel* Label4;  // "0.6.5"
    TButton* Button1;  // "Zurück"

    void Button1Click(TObject* Sender);
    // Every way of closing the window comes here: the main window takes
    // input again. The window is only hidden.
    void FormClose(TObject* Sender, TCloseAction& Action);
};

extern TfrmAbout* frmAbout;
