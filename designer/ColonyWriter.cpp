// The designer's colony file writer.
#include "designer/ColonyFile.h"
#include "designer/Globals.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

constexpr int kRessourceLines = 16;

void AddZeros(TStringList& lines, int count)
{
    for (int i = 0; i < count; ++i) lines.Add("0");
}

// A field without building: its type, switched off, building -1, and no
// terraforming costs spent on it.
void AddRecord(TStringList& lines, const Field& field)
{
    lines.Add(IntToStr(field.fieldType));
    lines.Add("0");
    lines.Add("-1");
    AddZeros(lines, kRessourceLines);
}

}  // namespace

void SaveColony(const FilePath& fileName)
{
    TStringList lines;
    lines.Add(programVersion);
    lines.Add(IntToStr(actPlan.planetType));
    // The internal reputation, the production summary, the storage and EPS
    // totals and the 16 cost pairs: values of the planner alone.
    AddZeros(lines, 1 + kRessourceLines + 2 + 2 * kRessourceLines);

    // Column by column: the surface fields of a column, then its orbit fields.
    const Fields& fields = actPlan.fields;
    for (size_t x = 0; x < fields.surface.size(); ++x) {
        for (const Field& field : fields.surface[x]) AddRecord(lines, field);
        for (const Field& field : fields.orbit[x]) AddRecord(lines, field);
    }

    // Housing, workers, the four kinds of staff, the limit switch and the limit.
    AddZeros(lines, 8);

    // The initial field types in the same order; the grids of `fields` give
    // the shape, which the initial grids share.
    const Fields& initial = actPlan.initialFields;
    for (size_t x = 0; x < fields.surface.size(); ++x) {
        for (size_t y = 0; y < fields.surface[x].size(); ++y) lines.Add(IntToStr(initial.surface[x][y].fieldType));
        for (size_t y = 0; y < fields.orbit[x].size(); ++y) lines.Add(IntToStr(initial.orbit[x][y].fieldType));
    }

    // Through a temporary file that replaces an existing one only once
    // everything is on disk: a failed save keeps the old file.
    lines.SaveToFile(fileName);
}
