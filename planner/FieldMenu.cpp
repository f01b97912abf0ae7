// Opening the field popup menu: a right click selects the field under the
// pointer and rebuilds the menu from the rules of the moment; the platform
// then shows it. Each entry carries its action in its Tag: 0 demolish,
// 1 on/off, 3 restore, 100 + n build n, 200 + t terraform t.
#include "planner/FieldMenu.h"

#include <algorithm>
#include <utility>

#include "catalogue/Info.h"
#include "plan/FieldMenuRules.h"
#include "plan/Globals.h"
#include "planner/TfrmMain.h"

namespace {

constexpr int kSurfaceTag = 10000;  // added to the Tag of a surface field picture

// An entry of the menu; one that is chosen runs TfrmMain::PopupClick.
TMenuItem* AddEntry(TMenuItem* parent, const AnsiString& caption, int tag, bool chosen)
{
    auto* item = new TMenuItem(nullptr);  // the parent entry owns it
    item->SetCaption(caption);
    item->Tag = tag;
    if (chosen) item->OnClick = [](TObject* sender) { frmMain->PopupClick(sender); };
    parent->Add(item);
    return item;
}

// Byte by byte as unsigned values of the Windows-1252 text, no locale and no
// case folding: capitals before small letters, umlauts after all plain
// letters, a caption before any longer one that begins with it.
bool CaptionLess(const AnsiString& a, const AnsiString& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// A bubble sort that exchanges captions and Tags (the handler is the same
// for all), so entries with equal captions keep their order.
void SortByCaption(TMenuItem* menu)
{
    const int k = menu->Count();
    for (int i = 0; i < k; ++i)
        for (int j = 1; j < k - i; ++j) {
            TMenuItem* before = menu->Items(j - 1);
            TMenuItem* entry = menu->Items(j);
            if (!CaptionLess(entry->Caption(), before->Caption())) continue;
            const AnsiString caption = entry->Caption();
            entry->SetCaption(before->Caption());
            before->SetCaption(caption);
            std::swap(entry->Tag, before->Tag);
        }
}

}  // namespace

void TfrmMain::PopupOpen(TObject* Sender, TMouseButton Button, TShiftState, int, int)
{
    // Left and middle buttons do nothing on a field.
    if (Button != mbRight) return;
    const auto* picture = dynamic_cast<const TComponent*>(Sender);
    if (!picture) return;
    Selection& s = actPlan.selection;
    s.onSurface = picture->Tag >= kSurfaceTag;
    const int position = s.onSurface ? picture->Tag - kSurfaceTag : picture->Tag;
    s.row = position % 100;
    s.column = (position - s.row) / 100;
    BuildFieldMenu();
}

void BuildFieldMenu()
{
    TMenuItem* menu = frmMain->menPopup->Items();
    menu->Clear();
    const bool built = actPlan.selection.IsBuilt();

    if (built) {
        AddEntry(menu, Ansi("Abreißen"), 0, true);
        const SwitchEntry entry = SwitchEntryOf();
        if (entry == SwitchEntry::switchOff) AddEntry(menu, Ansi("Betrieb einstellen"), 1, true);
        if (entry == SwitchEntry::switchOn) AddEntry(menu, Ansi("In Betrieb nehmen"), 1, true);
    }
    TMenuItem* build = AddEntry(menu, Ansi("Bauen"), 0, false);
    TMenuItem* terraform = built ? nullptr : AddEntry(menu, Ansi("Terraforming"), 0, false);

    for (int n : OfferedBuildings()) AddEntry(build, info.building[n].name, 100 + n, true);
    if (sortAlphabetically) SortByCaption(build);

    if (!terraform) return;
    if (RestoreOffered()) {
        const AnsiString& initialName = info.field[InitialFieldType()].name;
        AddEntry(terraform, Ansi("Anfangszustand (") + initialName + ")", 3, true);
    }
    for (int t : OfferedTerraformings()) AddEntry(terraform, info.terraforming[t].name, 200 + t, true);
    // An empty "Bauen" stays as an inert entry; an empty "Terraforming" goes.
    if (terraform->Count() == 0) delete terraform;
}
