// The colony file parser: every layout read and checked into plain values.
#include "ColonyData.h"

#include "ColonyFile.h"
#include "catalogue/Info.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

// Hands out the file's lines one after the other; a missing line raises the
// list's index error, a non-number the conversion error.
class LineCursor {
public:
    explicit LineCursor(const TStringList& lines) : lines_(lines) {}

    const AnsiString& NextText() { return lines_[++last_]; }
    int NextInt() { return StrToInt(NextText()); }
    void Skip(int count) { last_ += count; }
    bool HasMore() const { return last_ + 1 < lines_.Count(); }
    int LastLine() const { return last_; }

    // The next number, which must lie in [low, high].
    int NextInRange(int low, int high, const char* what)
    {
        const int value = NextInt();
        if (value < low || value > high)
            throw Exception(Format("Ungültige Datei: %s %s in Zeile %d",
                                   {Ansi(what), IntToStr(value), IntToStr(ShownLine(last_))}));
        return value;
    }
    // Lines count from 1 for the player, as an editor shows them.
    static int ShownLine(int index) { return index + 1; }

private:
    const TStringList& lines_;
    int last_ = -1;
};

void ReadField(LineCursor& in, ColonyField& field)
{
    field.fieldType = in.NextInRange(0, kFieldCount - 1, "Feldtyp");
    field.active = in.NextInt() != 0;
    const int activeLine = in.LastLine();
    field.building = in.NextInRange(-1, kBuildingCount - 1, "Gebäude");
    if (field.active && field.building < 0)
        throw Exception(Format("Ungültige Datei: Feld ohne Gebäude in Betrieb in Zeile %d",
                               {IntToStr(LineCursor::ShownLine(activeLine))}));
    for (int& cost : field.terraformingCosts) cost = in.NextInt();
}

void ReadFields(LineCursor& in, const InfoPlanet& planet, ColonyData& data)
{
    const int columns = planet.columns;
    data.surface = MakeGrid<ColonyField>(columns, planet.surfaceRows);
    data.orbit = MakeGrid<ColonyField>(columns, planet.orbitRows);
    for (int x = 0; x < columns; ++x) {
        for (ColonyField& field : data.surface[x]) ReadField(in, field);
        for (ColonyField& field : data.orbit[x]) ReadField(in, field);
    }
}

void ReadInitialFieldTypes(LineCursor& in, const InfoPlanet& planet, ColonyData& data)
{
    const int columns = planet.columns;
    data.initialSurface = MakeGrid<int>(columns, planet.surfaceRows);
    data.initialOrbit = MakeGrid<int>(columns, planet.orbitRows);
    for (int x = 0; x < columns; ++x) {
        for (int& type : data.initialSurface[x]) type = in.NextInRange(0, kFieldCount - 1, "Feldtyp");
        for (int& type : data.initialOrbit[x]) type = in.NextInRange(0, kFieldCount - 1, "Feldtyp");
    }
    data.hasInitialFieldTypes = true;
}

}  // namespace

ColonyData ParseColony(const TStringList& lines)
{
    ColonyData data;
    LineCursor in(lines);

    // A first line of up to two characters is already the planet type of
    // the oldest layout, which has no version line.
    AnsiString version = "0.0";
    if (lines[0].size() > 2) version = in.NextText();

    data.planetType = in.NextInRange(0, kPlanetCount - 1, "Planetentyp");
    data.versionClass = GetSaveVersionClass(version);
    const InfoPlanet& planet = info.planet[data.planetType];

    if (data.versionClass != -1) {
        data.reputationText = in.NextText();
        data.reputation = StrToInt(data.reputationText);
        data.hasReputation = true;
        in.Skip(data.versionClass == 2 ? 18 : 16);  // production summary, storage, EPS
    }

    for (int k = 0; k < 16; ++k) {
        data.terraformingCosts[k] = in.NextInt();
        data.buildingCosts[k] = in.NextInt();
    }

    ReadFields(in, planet, data);

    data.housing = in.NextInt();
    data.workers = in.NextInt();
    data.environmentalists = in.NextInt();
    data.holodeckOperators = in.NextInt();
    data.scientists = in.NextInt();
    data.soldiers = in.NextInt();

    if (in.HasMore()) {
        data.limitOn = in.NextInt() != 0;
        data.populationLimitText = in.NextText();
        data.populationLimit = StrToInt(data.populationLimitText);
        data.hasLimit = true;
        if (data.versionClass == 0) {
            data.secondReputationText = in.NextText();
            data.secondReputation = StrToInt(data.secondReputationText);
            data.hasSecondReputation = true;
        }
        if (data.versionClass == 2 && in.HasMore()) ReadInitialFieldTypes(in, planet, data);
    }
    return data;
}
