// The people half of the evaluation: housing, workers, population, the
// staff that still fits, the reputation growth and the attractiveness, all
// written straight into the main window.
#include <algorithm>
#include <initializer_list>

#include "catalogue/Info.h"
#include "plan/ActPlan.h"
#include "plan/CatalogueIndex.h"
#include "plan/Evaluation.h"
#include "plan/FieldWalk.h"
#include "plan/Globals.h"
#include "planner/Graphic.h"
#include "planner/TfrmMain.h"
#include "platform/SysUtils.h"

namespace {

bool HoldsBuilding(const Field& field)
{
    return field.building >= 0 && field.building < kBuildingCount;
}

// Running totals of one pass over the plan, in 64 bits so that no
// catalogue value can overflow them.
struct PeopleSums {
    long long housing = 0;
    long long workers = 0;
    long long attractiveness = 0;

    void Add(const Field& field, bool onSurface)
    {
        // A farm on the surface houses 4 while it stands idle; running, it
        // houses what the catalogue says instead.
        const bool farm = onSurface && field.building == farmBuilding;
        if (farm) housing += 4;
        if (!HoldsBuilding(field)) return;
        const InfoBuilding& b = info.building[field.building];
        if (field.built) attractiveness += b.attractiveness;
        if (field.active) {
            if (farm) housing -= 4;
            housing += b.housing;
            workers += b.workers;
        }
    }
};

// Takes up to `rest` members off one group; true when the group covered
// the rest, which is then reported on the staff panel.
bool Dismiss(int& group, long long& rest, const char* text)
{
    if (group >= rest) {
        group -= static_cast<int>(rest);
        graphic.SetStatus(2, IntToStr(static_cast<int>(rest)) + Ansi(text));
        return true;
    }
    rest -= group;
    group = 0;
    return false;
}

// One step of the growth: computed in double from the stored value and
// stored back as a 32-bit float, as the game itself rounds it.
void Step(float& growth, double change) { growth = static_cast<float>(static_cast<double>(growth) + change); }

}  // namespace

void Ressources::LimitStaff()
{
    const int envBuildings = actPlan.CountBuildings(environmentalistBuilding);
    environmentalists = std::min(environmentalists, SaturateToInt(10LL * envBuildings));
    const long long scienceRoom = 5LL * actPlan.CountBuildings(scienceBuilding25) +
                                  10LL * actPlan.CountBuildings(scienceBuilding26) +
                                  10LL * actPlan.CountBuildings(scienceBuilding39);
    scientists = std::min(scientists, SaturateToInt(scienceRoom));
    const long long holodeckRoom =
        4LL * actPlan.CountBuildings(holodeckBuilding4) + 4LL * actPlan.CountBuildings(holodeckBuilding5);
    holodeckOperators = std::min(holodeckOperators, SaturateToInt(holodeckRoom));
}

void Ressources::UpdatePeople()
{
    // Nothing to evaluate before the first plan.
    if (actPlan.planetType < 0 || actPlan.planetType >= kPlanetCount) return;

    // 1./2. Housing, workers and attractiveness from the buildings, column
    // by column, surface before orbit.
    PeopleSums sums;
    sums.attractiveness = info.planet[actPlan.planetType].attractiveness;
    ForEachField(actPlan.fields, [&](const Field& field, int, int, bool onSurface) { sums.Add(field, onSurface); });
    housing = SaturateToInt(sums.housing);
    workers = SaturateToInt(sums.workers);
    actPlan.attractivenessBase = SaturateToInt(sums.attractiveness);
    actPlan.reputationGrowth = 0.0f;

    // 3./4. Staff within the buildings' room, population within the limit.
    LimitStaff();
    population = housing;
    if (limitOn && populationLimit < housing) population = populationLimit;

    // 5. Staff that no longer fits beside the workers goes, in this order;
    // only the group that covers the rest is reported.
    long long rest = static_cast<long long>(workers) + environmentalists + holodeckOperators + soldiers +
                     scientists - population;
    if (rest > 0) {
        const struct {
            int& group;
            const char* text;
        } order[] = {{environmentalists, " Umweltschützer entlassen"},
                     {scientists, " Wissenschaftler entlassen"},
                     {holodeckOperators, " Holodeckbetreiber entlassen"},
                     {soldiers, " Soldaten entlassen"}};
        for (const auto& step : order)
            if (Dismiss(step.group, rest, step.text)) break;
    }

    // 6. Reputation growth per tick, never below 0.
    float& growth = actPlan.reputationGrowth;
    growth = static_cast<float>(std::min(population, actPlan.attractivenessBase) / 10);
    Step(growth, 0.2 * environmentalists);
    Step(growth, -2.0 * soldiers);
    Step(growth, actPlan.CountBuildings(environmentalistBuilding));
    Step(growth, -20.0 * actPlan.CountBuildings(reputationDrainBuilding));
    const int creditBuildings = actPlan.CountBuildings(creditBuilding52);
    Step(growth, -10.0 * creditBuildings);
    if (growth < 0.0f) growth = 0.0f;

    // 7. Attractiveness: enough when it covers the workers, or always while
    // a credit building stands.
    const int base = actPlan.attractivenessBase;
    const int reputation = internalReputation / 1000;
    const long long staffShare = 10LL * soldiers + 5LL * holodeckOperators;
    frmMain->lblAttrak->SetCaption(AttractivenessText(base, reputation, SaturateToInt(staffShare)));
    const bool enough = static_cast<long long>(base) + reputation + staffShare >= workers || creditBuildings > 0;
    frmMain->lblAttrak->SetFontColor(enough ? clGreen : clRed);
    frmMain->Label2->SetFontColor(enough ? clWhite : clRed);

    // 8. Growth label.
    const AnsiString growthText = FloatToStrF(growth, ffFixed, 15, 1);
    if (growth > 0.0f) {
        frmMain->lblAnsehen->SetCaption("+" + growthText);
        frmMain->lblAnsehen->SetFontColor(clGreen);
    } else {
        frmMain->lblAnsehen->SetCaption(growthText);
        frmMain->lblAnsehen->SetFontColor(clGray);
    }

    // 9. People grid; while workers are missing no staff can be hired.
    TStringGrid* grid = frmMain->grdPeople;
    const bool missing = workers > population;
    grid->SetRowCount(missing ? 3 : 7);
    grid->SetCell(0, 0, Ansi("verfügb. Wohnraum"));
    grid->SetCell(1, 0, IntToStr(housing));
    grid->SetCell(0, 1, "Arbeiter");
    grid->SetCell(1, 1, IntToStr(workers));
    if (missing) {
        grid->SetCell(0, 2, "Fehlende Arbeiter!");
        grid->SetCell(1, 2, IntToStr(SaturateToInt(static_cast<long long>(population) - workers)));
    } else {
        const long long unemployed = static_cast<long long>(population) - workers - environmentalists -
                                     holodeckOperators - scientists - soldiers;
        grid->SetCell(0, 2, "Arbeitslose");
        grid->SetCell(1, 2, IntToStr(SaturateToInt(unemployed)));
        grid->SetCell(0, 3, Ansi("Ökos"));
        grid->SetCell(1, 3, IntToStr(environmentalists));
        grid->SetCell(0, 4, "Holodeckbetreiber");
        grid->SetCell(1, 4, IntToStr(holodeckOperators));
        grid->SetCell(0, 5, "Wissenschaftler");
        grid->SetCell(1, 5, IntToStr(scientists));
        grid->SetCell(0, 6, "Soldaten");
        grid->SetCell(1, 6, IntToStr(soldiers));
    }
    for (TUpDown* button : {frmMain->udOeko, frmMain->udHolodeck, frmMain->udStudy, frmMain->udSoldier})
        button->SetEnabled(!missing);
}
