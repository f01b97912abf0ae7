// The group "Personal": hiring and dismissing staff with the four up-down
// buttons, the population limit, and the three cost-view radio buttons.
#include "plan/Globals.h"
#include "planner/Graphic.h"
#include "planner/TfrmMain.h"
#include "platform/SysUtils.h"

namespace {

// One up-down button and the staff group it hires and dismisses.
struct StaffButton {
    TUpDown* TfrmMain::*button;
    int Ressources::*group;
    int Ressources::*maximum;  // null: hiring needs only a free inhabitant
    const char* hireText;
    const char* dismissText;
};

const StaffButton kEnvironmentalists{&TfrmMain::udOeko, &Ressources::environmentalists,
                                     &Ressources::maxEnvironmentalists, "1 Umweltschützer eingestellt",
                                     "1 Umweltschützer entlassen"};
const StaffButton kHolodeckOperators{&TfrmMain::udHolodeck, &Ressources::holodeckOperators,
                                     &Ressources::maxHolodeckOperators, "1 Holodeck-Betreiber eingestellt",
                                     "1 Holodeck-Betreiber entlassen"};
const StaffButton kScientists{&TfrmMain::udStudy, &Ressources::scientists, &Ressources::maxScientists,
                              "1 Wissenschaftler eingestellt", "1 Wissenschaftler entlassen"};
const StaffButton kSoldiers{&TfrmMain::udSoldier, &Ressources::soldiers, nullptr, "1 Soldat eingestellt",
                            "1 Soldat entlassen"};

void Evaluate()
{
    actPlan.ressources.UpdatePeople();
    actPlan.ShowProduction();
}

// A release on the upper half of the button hires one, on the lower half
// dismisses one, exactly on the middle row neither. The button's own
// counter is not used: each release moves the group by one at most.
void ReleaseStaffButton(TfrmMain& form, const StaffButton& staff, int y)
{
    Ressources& r = actPlan.ressources;
    int& group = r.*staff.group;
    const int middle = (form.*staff.button)->Height() / 2;
    if (y < middle) {
        const long long free = static_cast<long long>(r.population) - r.workers - r.environmentalists -
                               r.holodeckOperators - r.scientists - r.soldiers;
        const bool room = staff.maximum == nullptr || group < r.*staff.maximum;
        if (free > 0 && room) {
            ++group;
            graphic.SetStatus(2, Ansi(staff.hireText));
        }
    } else if (y > middle) {
        if (group > 0) {
            --group;
            graphic.SetStatus(2, Ansi(staff.dismissText));
        }
    }
    Evaluate();
}

}  // namespace

void TfrmMain::udOekoMouseUp(TObject*, TMouseButton, TShiftState, int, int Y)
{
    ReleaseStaffButton(*this, kEnvironmentalists, Y);
}

void TfrmMain::udHolodeckMouseUp(TObject*, TMouseButton, TShiftState, int, int Y)
{
    ReleaseStaffButton(*this, kHolodeckOperators, Y);
}

void TfrmMain::udStudyMouseUp(TObject*, TMouseButton, TShiftState, int, int Y)
{
    ReleaseStaffButton(*this, kScientists, Y);
}

void TfrmMain::udSoldierMouseUp(TObject*, TMouseButton, TShiftState, int, int Y)
{
    ReleaseStaffButton(*this, kSoldiers, Y);
}

void TfrmMain::CheckBox1Click(TObject*)
{
    Ressources& r = actPlan.ressources;
    r.limitOn = CheckBox1->Checked();
    if (r.limitOn) {
        bool isNumber = true;
        int limit = 0;
        try {
            limit = StrToInt(Edit1->Text());
        } catch (const EConvertError&) {
            isNumber = false;
        }
        if (!isNumber) {
            // Show the housing instead; the new text unchecks the box,
            // which switches the limit off and evaluates in a nested run.
            Edit1->SetText(IntToStr(r.housing));
        } else if (limit <= r.housing) {
            r.populationLimit = limit;
        }
        // A limit above the housing keeps the previous one.
    }
    Evaluate();
}

void TfrmMain::Edit1Change(TObject*)
{
    // The limit is typed first and then switched on; any change of the
    // text switches it off again.
    CheckBox1->SetChecked(false);
}

void TfrmMain::rbtAllClick(TObject*) { actPlan.ShowTotalCosts(); }

void TfrmMain::rbtBuildingsClick(TObject*) { actPlan.ShowBuildingCosts(); }

void TfrmMain::rbtTerraformingsClick(TObject*) { actPlan.ShowTerraformingCosts(); }
