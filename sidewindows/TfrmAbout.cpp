/*
 * Builds the about window on the shared side-window frame. The base constructor first draws the
 * frame and title strip from kLayout; this constructor then adds the three text boxes, their
 * captions, the version line and the Zurück button. The text boxes share one look through
 * MakeMemo, and the captions share one through MakeLabel. Both Zurück and the frame's close
 * picture call Close, which fires FormClose, and FormClose enables the main window again.
 */
#include "sidewindows/TfrmAbout.h"

#include "planner/TfrmMain.h"

// Null until some caller stores a created window here; this file never assigns it.
TfrmAbout* frmAbout = nullptr;

namespace {

// Client area 465 x 627. The close picture starts at x 444, so its 16 pixels end at 460, 5 inside
// the right edge. The title label is named Label1, which the constructor then takes over as its
// own Label1.
const SideWindowFrameLayout kLayout{465, 627, 2, 2, "Label1", "About...", 444, 4};

// Shown in a memo without scroll bars, so the text has to fit its 225-pixel height. Lines end in
// CR LF, as the memo expects.
const char* const kCredits =
    "[QUAV] - Orvalis Tessaran\r\n"
    "Der Kolonieplaner für das Browserspiel Orvalis\r\n"
    "\r\n"
    "Plant eure Kolonien Feld für Feld, bevor ihr im Spiel baut:\r\n"
    "Gebäude, Terraformings, Personal, Produktion je Tick,\r\n"
    "Aufbaukosten und BSP auf einen Blick.\r\n"
    "\r\n"
    "Mit dem Layout-Designer [QUAV] Brenmark legt ihr die\r\n"
    "Oberfläche eines Planeten an und öffnet sie hier als Plan.\r\n"
    "\r\n"
    "Programmierung: das Entwicklerteam der Allianz [QUAV]\r\n"
    "Regeln und Werte: gesammelt von den Spielern der Allianz\r\n"
    "Tests: alle, die Fehler gemeldet haben\r\n"
    "\r\n"
    "Fehler und Vorschläge bitte im Allianzforum melden.\r\n";

// Goes into a memo with a vertical scroll bar, so the list can grow past its 127 pixels.
const char* const kSponsors =
    "Wir danken allen, die das Projekt unterstützen:\r\n"
    "\r\n"
    " - den Mitgliedern der Allianz [QUAV]\r\n"
    " - den Spielern, die ihre Planetendaten beigesteuert haben\r\n"
    " - den Testern der BETA- und RC-Versionen\r\n"
    " - allen, die Fehler gemeldet und Vorschläge gemacht haben\r\n"
    "\r\n"
    "Wer das Projekt unterstützen möchte, meldet sich im\r\n"
    "Allianzforum.\r\n";

// Newest first: a header line per version, its changes, an empty line.
const char* const kReleaseNotes =
    "0.6.5:\r\n"
    " - ein weiteres Gebäude\r\n"
    " - je Planet nur noch ein Kraftwerk derselben Art\r\n"
    " - die Forschung, die ein Terraforming braucht, wird angezeigt\r\n"
    " - Gebäude nur noch baubar, wenn ein Basisgebäude steht\r\n"
    " - Orbitalgebäude nur noch mit dem Workbee-Raumbahnhof\r\n"
    " - ein Terraforming nur noch mit dem Orbitalseil\r\n"
    " - Ordner \"Vorlagen\" mit häufigen Konfigurationen\r\n"
    "\r\n"
    "0.6.4:\r\n"
    " - Attraktivität und Ansehen werden neu berechnet\r\n"
    " - die beiden Credit-Gebäude\r\n"
    " - Fehler bei der Bevölkerungsgrenze behoben\r\n"
    " - neu: der Layout-Designer [QUAV] Brenmark\r\n"
    "\r\n"
    "0.6.3:\r\n"
    " - Nahrung und Energie werden für den Upload richtig übernommen\r\n"
    " - die Planetendatenbank kann abgerufen werden\r\n"
    "\r\n"
    "0.6.2:\r\n"
    " - Screenshots werden als JPEG gespeichert\r\n"
    " - zwei Fehler in den Bauregeln behoben\r\n"
    " - Sponsorenliste\r\n"
    " - bekannter Fehler: keine zweite Updateprüfung möglich\r\n"
    " - Fehler beim Terraforming behoben\r\n"
    "\r\n"
    "0.6.1:\r\n"
    " - neues Speicherformat\r\n"
    " - eine Bauregel geändert\r\n"
    " - Updateprüfung\r\n"
    " - BSP werden berechnet und angezeigt\r\n"
    " - Screenshotfunktion\r\n"
    "\r\n"
    "0.5.2:\r\n"
    " - Reste des großen Asteroidenfelds entfernt\r\n"
    " - auch nach vielen Planeten noch schnell\r\n"
    " - ein Gebäude ist wieder baubar\r\n"
    " - Basislager oder Koloniezentrum: nur noch eines von beiden\r\n"
    "\r\n"
    "0.5.1:\r\n"
    " - ein Terraforming ist nicht mehr erlaubt\r\n"
    " - Bevölkerungsgrenze und internes Ansehen werden mit dem Plan gespeichert\r\n"
    " - Nahrungsverbrauch der Bevölkerung korrigiert\r\n"
    "Dateien im alten Speicherformat bitte mit Version 0.5.1 öffnen\r\n"
    "und erneut speichern.\r\n"
    "\r\n"
    "RC4:\r\n"
    " - Statusmeldungen\r\n"
    " - Fehler bei einem Basisgebäude behoben\r\n"
    " - Markierungsbereiche sind nach dem Laden sichtbar\r\n"
    " - letzte Reste des großen Asteroidenfelds entfernt\r\n"
    " - Namen als Hinweis über Feldern und Gebäuden\r\n"
    "\r\n"
    "RC3:\r\n"
    " - Gebäude nach Wichtigkeit sortiert\r\n"
    " - ein Terraforming ist wieder umkehrbar\r\n"
    " - inaktive Gebäude behalten ihr Ansehen\r\n"
    " - Satelliten nur noch im Orbit\r\n"
    "\r\n"
    "RC 2:\r\n"
    " - Symbole vor Personal und Ressourcen\r\n"
    " - Markierungsbereiche werden gezeichnet\r\n"
    " - Lagerraum wird richtig berechnet\r\n"
    " - einmalige Gebäude nur noch einmal baubar\r\n"
    " - Attraktivität und Ansehen verbessert\r\n"
    " - die Farm behält ihren Wohnraum, auch wenn sie inaktiv ist\r\n"
    "\r\n"
    "RC 1:\r\n"
    " - Fehler (1), (2) und (3) aus BETA 2 behoben\r\n"
    " - schneller\r\n"
    "\r\n"
    "BETA 2:\r\n"
    "Bekannte Fehler:\r\n"
    "(1) Personal lässt sich über das Maximum hinaus einstellen\r\n"
    "(2) Terraformings zählen bei den Gesamtkosten doppelt\r\n"
    "(3) nach dem Laden fehlen Gebäudebilder im Orbit\r\n";

// Every caption gets the shared white label font, which is readable on the frame's black body. The
// text is passed through Ansi, as the frame does for the title.
TLabel* MakeLabel(TfrmAbout* form, const char* name, int left, int top, const char* caption)
{
    auto* label = new TLabel(form);
    label->Name = name;
    label->SetParent(form);
    label->SetFont(SideWindowLabelFont());
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(Ansi(caption));
    return label;
}

// Each memo starts at x 14 and is 435 wide, so it ends at 449 and leaves the same 16-pixel margin
// to the 465-wide client edge. The font is white Verdana, one size above the labels (-12 against
// -11), on black.
TMemo* MakeMemo(TfrmAbout* form, const char* name, int top, int height, TScrollStyle scrollBars, const char* text)
{
    auto* memo = new TMemo(form);
    memo->Name = name;
    memo->SetParent(form);
    memo->SetBounds(14, top, 435, height);
    memo->SetColor(clBlack);
    memo->SetFont(TFont{"Verdana", -12, clWhite, 0});
    memo->SetScrollBars(scrollBars);
    memo->SetText(Ansi(text));
    memo->SetDragMode(dmAutomatic);
    return memo;
}

}  // namespace

TfrmAbout::TfrmAbout(TComponent* Owner) : TSideWindowFrame(Owner, kLayout)
{
    Name = "frmAbout";
    // poDesigned makes the window open at the position set just below (530, 279) instead of
    // centring it.
    Position = poDesigned;
    SetLeft(530);
    SetTop(279);
    // The frame's title label, reached through the name used elsewhere in the window.
    Label1 = TitleLabel();

    // The button first: it is the first stop of the tab order; the text
    // boxes are none.
    Button1 = new TButton(this);
    Button1->Name = "Button1";
    Button1->SetParent(this);
    Button1->SetBounds(374, 590, 75, 25);
    Button1->SetCaption(Ansi("Zurück"));

    // Each caption sits about 10 pixels under the memo above it. Memo1 ends at 40 + 225 = 265 and
    // Label5 starts at 276. Memo3 ends at 421 and Label2 starts at 431. Memo2 ends at 577, and the
    // button row starts at 590.
    Memo1 = MakeMemo(this, "Memo1", 40, 225, ssNone, kCredits);
    Memo1->AccessibleName = Ansi("Mitwirkende");  // no label stands over it
    Label5 = MakeLabel(this, "Label5", 14, 276, "Sponsoren:");
    Memo3 = MakeMemo(this, "Memo3", 294, 127, ssVertical, kSponsors);
    Label2 = MakeLabel(this, "Label2", 16, 431, "Versionshinweise:");
    Memo2 = MakeMemo(this, "Memo2", 450, 127, ssVertical, kReleaseNotes);
    Label3 = MakeLabel(this, "Label3", 12, 595, "Version: ");
    // Fixed text of this window, not programVersion (which colony files and
    // the update check use).
    Label4 = MakeLabel(this, "Label4", 70, 595, "0.6.5");

    // Handlers are attached only after every control exists.
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

// Every control was created with the window as its owner; the destructor adds nothing of its own.
TfrmAbout::~TfrmAbout() = default;

// Goes through Close like the close picture, so FormClose runs either way.
void TfrmAbout::Button1Click(TObject* /*Sender*/) { Close(); }

// Enables the main window on every close, whether or not it was disabled. Action is left as it
// arrives.
void TfrmAbout::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) { frmMain->SetEnabled(true); }
