#pragma once
// The update window: fetches the version page of the update server and
// tells whether a newer planner is available.
#include "platform/Controls.h"
#include "platform/http/HttpGet.h"
#include "sidewindows/SideWindowFrame.h"

class TfrmUpdate : public TSideWindowFrame {
public:
    // Builds the window from its design with its page fetcher.
    explicit TfrmUpdate(TComponent* Owner);
    ~TfrmUpdate() override;

    TLabel* Label2;    // the title "Updateprüfung..."
    TLabel* Label1;    // the result
    TButton* Button1;  // "Überprüfen"
    TAnimate* Animate1;
    TTimer* Timer1;        // the time-out of a running check
    THttpGet* WebBrowser1; // fetches the version page

    // Each showing empties the result.
    void FormShow(TObject* Sender);
    // Shows a result in Label1; the window grows downwards as far as the
    // wrapped text needs, and keeps its designed size where it fits.
    void ShowResult(const AnsiString& text);
    // One check: fetch the page, wait for it at most Timer1's interval
    // while the windows stay responsive, compare its first line with
    // programVersion.
    void Button1Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    // The answer of the page that WebBrowser1 has loaded: "keine
    // Verbindung" when the server did not answer, otherwise
    // VersionPageAnswer of its text.
    AnsiString GetUpdateAnswer();
};

extern TfrmUpdate* frmUpdate;

// The answer that the text of a version page gives: "keine Verbindung" when
// its first line begins with "E" or "K", otherwise that first line. A page
// without a first character raises.
AnsiString VersionPageAnswer(const AnsiString& text);

// The update server's host name, with an optional ":port": a setting of
// the installation (the environment variable ORVALIS_UPDATE_HOST), never
// built in. Empty, or anything but a host name, means none is configured.
extern AnsiString updateHost;
