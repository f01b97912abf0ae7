// Arbitrary bytes as a colony file opened by the planner: the whole
// LoadColony on the sample catalogue through the main window on Qt's
// offscreen platform (the new plan, the field pictures, the area markers,
// the evaluation and the painting of the window), then saving the plan and
// parsing the saved file again. LoadColony either raises one of the class
// library's exceptions or leaves a plan whose saved file parses to the same
// values: the file's values that the plan keeps as read, and the staff
// and limit that the evaluation left.
#include <cstddef>
#include <cstdint>

#include "FuzzColony.h"
#include "FuzzPlanner.h"
#include "catalogue/Info.h"
#include "files/ColonyData.h"
#include "files/ColonyFile.h"
#include "plan/Globals.h"
#include "planner/Graphic.h"
#include "planner/TfrmMain.h"
#include "platform/Classes.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

namespace {

bool SameRecords(const std::vector<std::vector<ColonyField>>& a, const std::vector<std::vector<ColonyField>>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t x = 0; x < a.size(); ++x) {
        if (a[x].size() != b[x].size()) return false;
        for (size_t y = 0; y < a[x].size(); ++y) {
            const ColonyField& f = a[x][y];
            const ColonyField& g = b[x][y];
            if (f.fieldType != g.fieldType || f.active != g.active || f.building != g.building ||
                f.terraformingCosts != g.terraformingCosts)
                return false;
        }
    }
    return true;
}

// The initial field types a loaded plan has: the file's, or the planet
// type's defaults when the file has none.
void ExpectInitialTypes(const ColonyData& read, const ColonyData& saved)
{
    const InfoPlanet& planet = info.planet[read.planetType];
    Expect(saved.hasInitialFieldTypes, "saved file without initial field types");
    Expect(saved.initialSurface == (read.hasInitialFieldTypes ? read.initialSurface : planet.surface),
           "initial surface types differ");
    Expect(saved.initialOrbit == (read.hasInitialFieldTypes ? read.initialOrbit : planet.orbit),
           "initial orbit types differ");
}

// `read` is the opened file, `saved` the file the loaded plan was saved to.
void ExpectSameValues(const ColonyData& read, const ColonyData& saved, int reputationBefore)
{
    Expect(saved.versionClass == 2, "saved file not in the current layout");
    Expect(saved.planetType == read.planetType && actPlan.planetType == read.planetType, "planet type differs");

    int reputation = reputationBefore;  // a class -1 file leaves it as it was
    if (read.hasReputation) reputation = read.reputation;
    if (read.hasSecondReputation) reputation = read.secondReputation;
    Expect(saved.reputation == reputation && internalReputation == reputation, "internal reputation differs");

    Expect(saved.terraformingCosts == read.terraformingCosts, "terraforming cost totals differ");
    Expect(saved.buildingCosts == read.buildingCosts, "building cost totals differ");
    Expect(SameRecords(saved.surface, read.surface), "surface field records differ");
    Expect(SameRecords(saved.orbit, read.orbit), "orbit field records differ");

    // The evaluation recomputes housing and workers and may dismiss staff;
    // the file holds what it left.
    const Ressources& r = actPlan.ressources;
    Expect(saved.housing == r.housing && saved.workers == r.workers, "housing or workers differ");
    Expect(saved.environmentalists == r.environmentalists && saved.holodeckOperators == r.holodeckOperators &&
               saved.scientists == r.scientists && saved.soldiers == r.soldiers,
           "staff differs");

    Expect(saved.hasLimit, "saved file without the limit");
    Expect(saved.limitOn == (read.hasLimit && read.limitOn) && saved.limitOn == r.limitOn, "limit switch differs");
    Expect(saved.populationLimit == (read.hasLimit ? read.populationLimit : 0), "population limit differs");
    Expect(frmMain->CheckBox1->Checked() == r.limitOn, "limit box differs from the limit switch");

    ExpectInitialTypes(read, saved);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    StartPlanner();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // The window shows what the previous input left, also a plan that
    // stands only as far as a bad file was read.
    RunPendingEvents();
    const FilePath opened = WriteInput("opened.tsrs", bytes, size);
    UiScript::Reset();
    unsavedChanges = true;  // as after an edit: the opened file replaces the plan
    internalReputation = 0;
    frmMain->lblAns->SetCaption("0");

    try {
        LoadColony(opened);
    } catch (const Exception&) {
        // A bad file (or a building without a picture on its field type):
        // the error its caller shows.
        return 0;
    }
    Expect(!unsavedChanges, "an opened file counts as unsaved");
    // The window paints the loaded plan: field pictures and result grids.
    RunPendingEvents();

    ExpectSameValues(ParseColonyFile(opened), SaveAndParse(SaveColony), 0);
    return 0;
}
