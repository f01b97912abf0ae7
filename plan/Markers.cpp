// The area markers: the 5 x 5 area of the radius-2 marker building and the
// 3 x 3 area of the radius-1 marker building, on a plan that is a globe.
// The last column is followed by the first; the rows of the 5 x 5 area run
// on from the surface into the orbit and from the orbit back to the surface
// (on the large asteroid field they stay on the surface). Every position is
// wrapped by one step only; a position that still lies outside the grids
// (plans with fewer than two columns or rows in a ring) is left out.
#include "plan/Markers.h"

#include "plan/ActPlan.h"
#include "plan/CatalogueIndex.h"
#include "plan/Globals.h"
#include "planner/Graphic.h"

namespace {

struct Place {
    bool onSurface;
    int row;
};

// Position j of the rows of column c, one step around the ring. The ring is
// the surface rows followed by the orbit rows, or the surface rows alone.
Place RingRow(const ActPlan& plan, int c, int j, bool throughOrbit)
{
    const int surfaceRows = static_cast<int>(plan.fields.surface[c].size());
    const int orbitRows = c < static_cast<int>(plan.fields.orbit.size())
                              ? static_cast<int>(plan.fields.orbit[c].size()) : 0;
    if (j < 0) return throughOrbit ? Place{false, orbitRows + j} : Place{true, surfaceRows + j};
    if (j < surfaceRows) return {true, j};
    return throughOrbit ? Place{false, j - surfaceRows} : Place{true, j - surfaceRows};
}

void MarkAround(ActPlan& plan, int radius, int Field::*counter, bool throughOrbit, bool add, int x, int y)
{
    const int columns = static_cast<int>(plan.fields.surface.size());
    for (int i = x - radius; i <= x + radius; ++i) {
        const int c = i < 0 ? i + columns : (i >= columns ? i - columns : i);
        if (c < 0 || c >= columns) continue;
        for (int j = y - radius; j <= y + radius; ++j) {
            const Place place = RingRow(plan, c, j, throughOrbit);
            FieldCells& grid = place.onSurface ? plan.fields.surface : plan.fields.orbit;
            if (c >= static_cast<int>(grid.size())) continue;
            if (place.row < 0 || place.row >= static_cast<int>(grid[c].size())) continue;
            Field& field = grid[c][place.row];
            field.*counter += add ? 1 : -1;
            if (field.built)
                graphic.DrawBuilding(c, place.row, field.building, place.onSurface);
            else
                graphic.DrawField(c, place.row, field.fieldType, place.onSurface);
        }
    }
}

}  // namespace

void ActPlan::MarkRadius2(bool add, int column, int row)
{
    const bool throughOrbit = planetType != largeAsteroidFieldPlanet;
    MarkAround(*this, 2, &Field::radius2Markers, throughOrbit, add, column, row);
}

void ActPlan::MarkRadius1(bool add, int column, int row)
{
    MarkAround(*this, 1, &Field::radius1Markers, false, add, column, row);
}

void MarkArea(bool add, int building, int column, int row)
{
    if (building == radius2MarkerBuilding) actPlan.MarkRadius2(add, column, row);
    if (building == radius1MarkerBuilding) actPlan.MarkRadius1(add, column, row);
}
