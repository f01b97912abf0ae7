#include "sidewindows/TfrmSet.h"

TfrmSet* frmSet = nullptr;

namespace {
const SideWindowFrameLayout kLayout{250, 105, 2, 1, "Label2", "Einstellungen...", 230, 3};
}  // namespace

TfrmSet::TfrmSet(TComponent* Owner) : TSideWindowFrame(Owner, kLayout)
{
    Name = "frmSet";
    Position = poScreenCenter;
    Label2 = TitleLabel();

    Label1 = new TLabel(this);
    Label1->Name = "Label1";
    Label1->SetParent(this);
    Label1->SetFont(SideWindowLabelFont());
    Label1->SetLeft(14);
    Label1->SetTop(40);
    Label1->SetCaption(Ansi("internes Ansehen:"));

    Button1 = new TButton(this);
    Button1->Name = "Button1";
    Button1->SetParent(this);
    Button1->SetBounds(170, 66, 75, 25);
    Button1->SetCaption("Speichern");

    Edit1 = new TEdit(this);
    Edit1->Name = "Edit1";
    Edit1->SetParent(this);
    Edit1->SetBounds(124, 37, 121, 21);
    Edit1->SetText("0");

    // "Speichern" first, so it has the focus when the window opens; Tab
    // from the edit goes to it, so that a value typed and left by Tab is
    // saved by Return. The close picture stands between them the other
    // way round.
    SetTabOrder({Button1, Image1, Edit1});

    OnShow = [this](TObject* s) { FormShow(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
}

TfrmSet::~TfrmSet() = default;

void TfrmSet::FormShow(TObject* /*Sender*/) { LoadSettings(this); }
