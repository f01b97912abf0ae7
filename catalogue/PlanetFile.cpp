#include <cstdint>

#include "catalogue/Catalogue.h"
#include "catalogue/Info.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

// Lines of a block before its surface grid.
constexpr int kHeadLines = 15;
// Most columns of a planet type whose block fits in the file. Only a block
// without any rows can claim more columns than the file has lines; this bound
// keeps such a block from allocating millions of empty columns.
constexpr std::int64_t kMaxColumns = 10000;

// `line` is the index in the list; the player counts lines from 1, as an
// editor shows them.
[[noreturn]] void Reject(const FilePath& fileName, std::int64_t line, const UnicodeString& reason)
{
    throw Exception(Format("Ungültige Planetendatei %s: Zeile %d: %s",
                           {fileName, std::to_string(line + 1), reason}));
}

}  // namespace

// A block: name, icon, columns C, surface rows S, orbit rows O, ten planet
// values, then the surface and the orbit grid row by row, C numbers a row.
// The line "!" ends the list of blocks; nothing after it is read.
void LoadPlanets(PlanetValues values)
{
    const FilePath fileName = ProgramFolder().Join("planets.tsr");
    TStringList lines;
    // No program writes the catalogue: nothing is waited for.
    lines.LoadFromFile(fileName, ReadLock::None);

    // First line of the current block: at most Count(), or a block's 15
    // head lines past it when the planet values were passed over.
    std::int64_t cursor = 0;
    int type = 0;
    const auto at = [&](std::int64_t index) -> const AnsiString& {
        // Indexes beyond the list only arise right after its end was passed,
        // so the first missing line reaches the list's own check.
        return lines[static_cast<int>(index)];
    };
    const auto number = [&](std::int64_t index) { return StrToInt(at(index)); };

    while (at(cursor) != "!") {
        if (type == kPlanetCount)
            Reject(fileName, cursor, "mehr als 10 Planetentypen vor der Zeile \"!\"");
        InfoPlanet& p = info.planet[type];
        p.name = at(cursor);
        p.image = at(cursor + 1);
        p.columns = number(cursor + 2);
        p.surfaceRows = number(cursor + 3);
        p.orbitRows = number(cursor + 4);
        const int sizes[3] = {p.columns, p.surfaceRows, p.orbitRows};
        for (int k = 0; k < 3; ++k)
            if (sizes[k] < 0)
                Reject(fileName, cursor + 2 + k, Format("negative Größe %d", {IntToStr(sizes[k])}));

        const std::int64_t columns = p.columns;
        const std::int64_t surfaceRows = p.surfaceRows;
        const std::int64_t orbitRows = p.orbitRows;
        const std::int64_t blockLines = kHeadLines + (surfaceRows + orbitRows) * columns;
        // A block that cannot fit gets no grids: reading goes on line by line
        // and stops with the list's error at the first missing line, as it
        // would have after allocating them.
        const bool fits = cursor + blockLines <= lines.Count();
        if (fits) {
            if (columns > kMaxColumns)
                Reject(fileName, cursor + 2,
                       Format("%d Spalten sind zu viele (höchstens %d)",
                              {IntToStr(p.columns), std::to_string(kMaxColumns)}));
            p.surface = MakeGrid<int>(p.columns, p.surfaceRows);
            p.orbit = MakeGrid<int>(p.columns, p.orbitRows);
        } else {
            p.surface.clear();
            p.orbit.clear();
        }

        if (values == PlanetValues::Read) {
            p.maxCraterFields = number(cursor + 5);
            p.maxRiftFields = number(cursor + 6);
            p.maxVolcanoFields = number(cursor + 7);
            p.attractiveness = number(cursor + 8);
            p.orbitalYield = number(cursor + 9);
            p.desertYield = number(cursor + 10);
            p.maxBuilding47 = number(cursor + 11);
            p.mountainYield = number(cursor + 12);
            p.maxBuilding49 = number(cursor + 13);
            p.conditionalYield = number(cursor + 14);
        }

        // Cell by cell in file order, so that a block without columns takes
        // no step for each of the rows it claims.
        const auto readGrid = [&](FieldGrid& grid, std::int64_t firstRow, std::int64_t rows) {
            const std::int64_t first = cursor + kHeadLines + firstRow * columns;
            for (std::int64_t cell = 0; cell < rows * columns; ++cell) {
                const std::int64_t line = first + cell;
                const int value = number(line);
                if (value < 0 || value >= kFieldCount)
                    Reject(fileName, line, Format("Feldtyp %d liegt nicht zwischen 0 und 14", {IntToStr(value)}));
                if (fits) grid[static_cast<size_t>(cell % columns)][static_cast<size_t>(cell / columns)] = value;
            }
        };
        readGrid(p.surface, 0, surfaceRows);
        readGrid(p.orbit, surfaceRows, orbitRows);

        cursor += blockLines;
        ++type;
    }
}
