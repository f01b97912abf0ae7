#include "sidewindows/TfrmUpdate.h"

#include <algorithm>
#include <cstdlib>

#include "plan/Globals.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

TfrmUpdate* frmUpdate = nullptr;

namespace {

const SideWindowFrameLayout kLayout{354, 97, 3, 1, "Label2", "Updateprüfung...", 334, 3};
const char* const kNoConnection = "keine Verbindung";

AnsiString UpdateHostSetting()
{
    const char* value = std::getenv("ORVALIS_UPDATE_HOST");
    return value ? AnsiString(value) : AnsiString();
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A host name or IPv4 address, with an optional port: nothing that could
// add a path, a user or another scheme to the page's address.
bool IsHostSetting(const AnsiString& host)
{
    const size_t colon = host.find(':');
    const AnsiString name = host.substr(0, colon);
    if (name.empty() || name.size() > 253) return false;
    for (char c : name)
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '.' && c != '-') return false;
    if (colon == AnsiString::npos) return true;
    const AnsiString port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (!IsAsciiDigit(c)) return false;
    const int number = std::atoi(port.c_str());
    return number >= 1 && number <= 65535;
}

}  // namespace

AnsiString updateHost = UpdateHostSetting();

TfrmUpdate::TfrmUpdate(TComponent* Owner) : TSideWindowFrame(Owner, kLayout)
{
    Name = "frmUpdate";
    SetCaption(Ansi("Updateüberprüfung"));
    Position = poScreenCenter;
    Label2 = TitleLabel();

    Label1 = new TLabel(this);
    Label1->Name = "Label1";
    Label1->SetParent(this);
    Label1->SetFont(TFont{"Tahoma", -11, clWhite, fsBold});
    // As wide as the window's body with the same margin on the right, so
    // that the newer-version answer with a long host name wraps inside it.
    Label1->SetBounds(16, 32, kLayout.clientWidth - 2 * 16, 0);
    Label1->SetWordWrap(true);
    Label1->SetCaption("");

    Button1 = new TButton(this);
    Button1->Name = "Button1";
    Button1->SetParent(this);
    Button1->SetBounds(273, 62, 75, 25);
    Button1->SetCaption(Ansi("Überprüfen"));

    Animate1 = new TAnimate(this);
    Animate1->Name = "Animate1";
    Animate1->SetParent(this);
    Animate1->SetBounds(248, 66, 16, 16);
    Animate1->SetStopFrame(8);
    Animate1->SetActive(false);

    Timer1 = new TTimer(this);
    Timer1->Name = "Timer1";
    Timer1->SetEnabled(false);
    Timer1->SetInterval(2000);

    WebBrowser1 = new THttpGet(this);
    WebBrowser1->Name = "WebBrowser1";

    Label1->Announced = true;  // the answer of the check
    OnShow = [this](TObject* s) { FormShow(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
}

TfrmUpdate::~TfrmUpdate() = default;

void TfrmUpdate::FormShow(TObject* /*Sender*/) { ShowResult(""); }

void TfrmUpdate::ShowResult(const AnsiString& text)
{
    Label1->SetCaption(text);
    // The wrapped answer may need more lines than the window has room for
    // (a long host name): the window grows downwards, in its place and
    // width, and is back at its size with the next showing's empty result.
    // Below the answer stays the room that the design leaves below the
    // button.
    const int below = kLayout.clientHeight - (Button1->Top() + Button1->Height());
    const int height = std::max(kLayout.clientHeight, Label1->Top() + Label1->Height() + below);
    if (height == ClientHeight()) return;
    SetClientHeight(height);
    Bevel3->SetHeight(height - Bevel3->Top());
}

void TfrmUpdate::Button1Click(TObject* /*Sender*/)
{
    // Without a configured server there is nobody to ask.
    if (!IsHostSetting(updateHost)) {
        ShowResult(kNoConnection);
        return;
    }

    Animate1->SetActive(true);
    // However the check ends (answer, time-out, a page it cannot read), the
    // fetching and the animation stop.
    struct StopAtEnd {
        TfrmUpdate* form;
        ~StopAtEnd()
        {
            form->WebBrowser1->Stop();
            form->Animate1->SetActive(false);
        }
    } stopAtEnd{this};

    WebBrowser1->Get("http://" + updateHost + "/version.php");
    // A check started during the wait of another keeps the running
    // time-out, so every wait ends within 2000 ms of its own start.
    if (!Timer1->Enabled()) Timer1->SetEnabled(true);

    // The windows stay responsive meanwhile, and the time-out can fire.
    while (Timer1->Enabled() && WebBrowser1->Busy()) Application->HandleMessage();
    // Timer1 is off once the time-out has answered, or once a check started
    // meanwhile has ended and written its own result.
    if (!Timer1->Enabled()) return;

    Timer1->SetEnabled(false);
    const AnsiString answer = GetUpdateAnswer();
    if (answer == kNoConnection)
        ShowResult(answer);
    else if (answer == programVersion)
        ShowResult("Sie verwenden bereits die aktuelle Version");
    else
        ShowResult("Bitte laden sie die neuste Version von " + updateHost);
}

void TfrmUpdate::Timer1Timer(TObject* /*Sender*/)
{
    ShowResult(kNoConnection);
    WebBrowser1->Stop();
    Timer1->SetEnabled(false);
}

AnsiString TfrmUpdate::GetUpdateAnswer()
{
    // When the server did not answer at all, a browser shows its own error
    // page in place of the version page, and that reads as no connection.
    if (!WebBrowser1->Answered()) return kNoConnection;
    return VersionPageAnswer(WebBrowser1->Text());
}

AnsiString VersionPageAnswer(const AnsiString& text)
{
    TStringList page;
    page.SetText(text);
    const AnsiString& first = page[0];  // an empty page raises the list's error
    if (first.empty()) throw Exception("Fehler bei Bereichsprüfung");
    if (first[0] == 'E' || first[0] == 'K') return kNoConnection;
    return first;
}
