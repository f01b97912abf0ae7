// The colony file writer: the current layout, version "064".
#include "ColonyFile.h"

#include "catalogue/Info.h"
#include "plan/CatalogueIndex.h"
#include "plan/Evaluation.h"
#include "plan/FieldWalk.h"
#include "plan/Globals.h"
#include "plan/ProductionSums.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

// The production view's rules in whole numbers, for the file's summary
// lines; summed in 64 bits and saturated to the file's 32-bit numbers when
// written, so a catalogue with extreme values cannot overflow them.
ProductionSums<long long> SummariseProduction()
{
    auto sum = ProductionSums<long long>::Of(actPlan.fields);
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

void SaveColony(const FilePath& fileName)
{
    TStringList lines;
    lines.Add(programVersion);
    lines.Add(IntToStr(actPlan.planetType));
    lines.Add(IntToStr(internalReputation));

    const auto sum = SummariseProduction();
    for (long long value : sum.production) lines.Add(IntToStr(SaturateToInt(value)));
    lines.Add(IntToStr(SaturateToInt(sum.storage)));
    lines.Add(IntToStr(SaturateToInt(sum.eps)));

    const Ressources& r = actPlan.ressources;
    for (int k = 0; k < kRessourceCount; ++k) {
        lines.Add(IntToStr(r.terraformingCosts[k]));
        lines.Add(IntToStr(r.buildingCosts[k]));
    }

    ForEachField(actPlan.fields, [&](const Field& field, int x, int y, bool onSurface) {
        const CostCells& costs = onSurface ? r.surfaceTerraformingCosts : r.orbitTerraformingCosts;
        AddRecord(lines, field, costs[x][y]);
    });

    AnsiString flag;
    for (int value : {r.housing, r.workers, r.environmentalists, r.holodeckOperators, r.scientists, r.soldiers})
        lines.Add(IntToStr(value));
    lines.Add(FlagToStr(r.limitOn, flag));
    lines.Add(IntToStr(r.populationLimit));

    ForEachField(actPlan.initialFields,
                 [&](const Field& field, int, int, bool) { lines.Add(IntToStr(field.fieldType)); });

    // Written through a temporary file that replaces an existing one only
    // once everything is on disk: a failed save keeps the old file.
    lines.SaveToFile(fileName);
}
