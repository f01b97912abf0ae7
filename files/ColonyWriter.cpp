// The colony file writer: the current layout, version "064".
#include "ColonyFile.h"

#include <array>

#include "catalogue/Info.h"
#include "plan/CatalogueIndex.h"
#include "plan/Evaluation.h"
#include "plan/Globals.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

// Sums in 64 bits and saturated to the file's 32-bit numbers at the end, so
// that a catalogue with extreme values cannot overflow them.
struct ProductionSummary {
    std::array<long long, kRessourceCount> production{};
    long long storage = 0;
    long long eps = 0;
    int farms = 0;         // farms in operation on the surface
    bool booster = false;  // a farm booster in operation in the orbit

    void Add(const Field& field, bool onSurface)
    {
        if (field.building < 0 || field.building >= kBuildingCount) return;
        const InfoBuilding& b = info.building[field.building];
        // Storage and EPS count whether the building runs or not.
        storage += b.storage;
        eps += b.eps;
        if (!field.active) return;
        if (onSurface && (field.building == farmBuilding || field.building == waterFarmBuilding)) ++farms;
        if (!onSurface && field.building == farmBoostBuilding) booster = true;
        for (int k = 0; k < kRessourceCount; ++k) production[k] += b.production[k];
    }
};

// The production view's rules in whole numbers, for the file's summary
// lines: the fields column by column, surface before orbit.
ProductionSummary SummariseProduction()
{
    ProductionSummary sum;
    const Fields& fields = actPlan.fields;
    for (size_t x = 0; x < fields.surface.size(); ++x) {
        for (const Field& field : fields.surface[x]) sum.Add(field, true);
        for (const Field& field : fields.orbit[x]) sum.Add(field, false);
    }
    // However many boosters circle the planet, the farms get the bonus once.
    if (sum.booster) sum.production[1] += sum.farms;
    sum.production[1] -= PopulationUse(actPlan.ressources.population);
    // A scientist yields a tenth of resource 8; the sum with its fraction is
    // cut toward zero (5 and 14 scientists give 6, -5 and 3 give -4), which
    // counting in tenths does exactly.
    const long long research = SaturateToInt(sum.production[8]) * 10LL + actPlan.ressources.scientists;
    sum.production[8] = research / 10;
    return sum;
}

void AddRecord(TStringList& lines, const Field& field, const CostCell& costs)
{
    AnsiString flag;
    lines.Add(IntToStr(field.fieldType));
    lines.Add(FlagToStr(field.active, flag));
    lines.Add(IntToStr(field.building));
    for (int k = 0; k < kRessourceCount; ++k) lines.Add(IntToStr(costs[k]));
}

}  // namespace

void SaveColony(const AnsiString& fileName)
{
    TStringList lines;
    lines.Add(programVersion);
    lines.Add(IntToStr(actPlan.planetType));
    lines.Add(IntToStr(internalReputation));

    const ProductionSummary sum = SummariseProduction();
    for (long long value : sum.production) lines.Add(IntToStr(SaturateToInt(value)));
    lines.Add(IntToStr(SaturateToInt(sum.storage)));
    lines.Add(IntToStr(SaturateToInt(sum.eps)));

    const Ressources& r = actPlan.ressources;
    for (int k = 0; k < kRessourceCount; ++k) {
        lines.Add(IntToStr(r.terraformingCosts[k]));
        lines.Add(IntToStr(r.buildingCosts[k]));
    }

    const Fields& fields = actPlan.fields;
    for (size_t x = 0; x < fields.surface.size(); ++x) {
        for (size_t y = 0; y < fields.surface[x].size(); ++y)
            AddRecord(lines, fields.surface[x][y], r.surfaceTerraformingCosts[x][y]);
        for (size_t y = 0; y < fields.orbit[x].size(); ++y)
            AddRecord(lines, fields.orbit[x][y], r.orbitTerraformingCosts[x][y]);
    }

    AnsiString flag;
    for (int value : {r.housing, r.workers, r.environmentalists, r.holodeckOperators, r.scientists, r.soldiers})
        lines.Add(IntToStr(value));
    lines.Add(FlagToStr(r.limitOn, flag));
    lines.Add(IntToStr(r.populationLimit));

    const Fields& initial = actPlan.initialFields;
    for (size_t x = 0; x < initial.surface.size(); ++x) {
        for (const Field& field : initial.surface[x]) lines.Add(IntToStr(field.fieldType));
        for (const Field& field : initial.orbit[x]) lines.Add(IntToStr(field.fieldType));
    }

    // Written through a temporary file that replaces an existing one only
    // once everything is on disk: a failed save keeps the old file.
    lines.SaveToFile(fileName);
}
