// The designer's colony file reader: only version "064" is taken. The whole
// file is read and checked before the current layout is given up, so a bad
// file never leaves a half-read layout behind.
#include <vector>

#include "catalogue/Info.h"
#include "designer/ColonyFile.h"
#include "designer/Globals.h"
#include "designer/Graphic.h"
#include "files/ColonyFile.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

constexpr int kCurrentVersionClass = 2;
// Lines between the planet type and the first field record: the internal
// reputation, the production summary, the storage and EPS totals and the 16
// cost pairs. The designer never looks at them.
constexpr int kPlannerValueLines = 51;
// A field record's lines after its field type: switch, building and 16
// terraforming costs.
constexpr int kRecordTailLines = 18;
// Housing, workers, the four kinds of staff, the limit switch and the limit.
constexpr int kPeopleLines = 8;

// What the designer takes from a file, per side [column][row].
struct ColonyLayout {
    int planetType = 0;
    FieldGrid surface, orbit;                // the records' field types
    FieldGrid initialSurface, initialOrbit;  // the initial field types
};

// Hands out the file's lines one after the other; a missing line raises the
// list's index error, a non-number the conversion error.
class LineCursor {
public:
    explicit LineCursor(const TStringList& lines, int last) : lines_(lines), last_(last) {}

    void Skip(int count) { last_ += count; }
    // The next number, which must lie in 0 .. count - 1.
    int NextIndex(int count, const char* what)
    {
        const int value = StrToInt(lines_[++last_]);
        if (value < 0 || value >= count)
            throw Exception(Format("Ungültige Datei: %s %s in Zeile %d",
                                   {Ansi(what), IntToStr(value), IntToStr(last_ + 1)}));
        return value;
    }

private:
    const TStringList& lines_;
    int last_;
};

// Column by column, the surface rows of a column before its orbit rows; the
// grid sizes come from the planet catalogue. `tail` lines follow each value.
void ReadGrids(LineCursor& in, const InfoPlanet& planet, FieldGrid& surface, FieldGrid& orbit, int tail)
{
    surface = MakeGrid<int>(planet.columns, planet.surfaceRows);
    orbit = MakeGrid<int>(planet.columns, planet.orbitRows);
    for (int x = 0; x < planet.columns; ++x)
        for (FieldGrid* grid : {&surface, &orbit})
            for (int& type : (*grid)[x]) {
                type = in.NextIndex(kFieldCount, "Feldtyp");
                in.Skip(tail);
            }
}

// Everything after the version line (line 0).
ColonyLayout ReadLayout(const TStringList& lines)
{
    LineCursor in(lines, 0);
    ColonyLayout layout;
    layout.planetType = in.NextIndex(kPlanetCount, "Planetentyp");
    const InfoPlanet& planet = info.planet[layout.planetType];
    in.Skip(kPlannerValueLines);
    ReadGrids(in, planet, layout.surface, layout.orbit, kRecordTailLines);
    in.Skip(kPeopleLines);
    ReadGrids(in, planet, layout.initialSurface, layout.initialOrbit, 0);
    return layout;
}

// The file's types onto the new plan, which shows the planet's defaults:
// only fields of another type are redrawn.
void ApplyTypes(const FieldGrid& types, FieldCells& fields, bool onSurface)
{
    for (size_t x = 0; x < types.size(); ++x)
        for (size_t y = 0; y < types[x].size(); ++y) {
            const int t = types[x][y];
            Field& field = fields[x][y];
            if (field.fieldType == t) continue;
            field.fieldType = t;
            graphic.DrawField(static_cast<int>(x), static_cast<int>(y), t, onSurface);
        }
}

void ApplyInitialTypes(const FieldGrid& types, FieldCells& fields)
{
    for (size_t x = 0; x < types.size(); ++x)
        for (size_t y = 0; y < types[x].size(); ++y) fields[x][y].fieldType = types[x][y];
}

}  // namespace

void LoadColony(const FilePath& fileName)
{
    TStringList lines;
    lines.LoadFromFile(fileName);

    // A first line of up to two characters is no version line (the oldest
    // layout); only the current version is taken, anything else is passed
    // over without a word.
    AnsiString version = "0.0";
    if (lines[0].size() > 2) version = lines[0];
    if (GetSaveVersionClass(version) != kCurrentVersionClass) return;

    const ColonyLayout layout = ReadLayout(lines);

    graphic.NewPlan(layout.planetType);
    // The records hold the layout as it was saved (for a planner file, as
    // the player left it, terraformed fields included); the end of the file
    // holds the initial field types.
    ApplyTypes(layout.surface, actPlan.fields.surface, true);
    ApplyTypes(layout.orbit, actPlan.fields.orbit, false);
    ApplyInitialTypes(layout.initialSurface, actPlan.initialFields.surface);
    ApplyInitialTypes(layout.initialOrbit, actPlan.initialFields.orbit);
}
