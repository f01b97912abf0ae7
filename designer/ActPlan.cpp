#include "designer/ActPlan.h"

#include "catalogue/Info.h"
#include "designer/Globals.h"

namespace {

// One column of one side: `rows` picture cells (both slots empty when new)
// and `rows` entries of the current and the initial layout.
void SizeColumn(PictureCells::value_type& pictures, FieldCells::value_type& fields,
                FieldCells::value_type& initialFields, int rows)
{
    pictures.resize(rows);
    fields.resize(rows);
    initialFields.resize(rows);
}

}  // namespace

void ActPlan::Init()
{
    const InfoPlanet& planet = info.planet[planetType];
    const int columns = planet.columns;

    for (PictureCells* grid : {&pictures.surface, &pictures.orbit}) grid->resize(columns);
    for (FieldCells* grid : {&fields.surface, &fields.orbit, &initialFields.surface, &initialFields.orbit})
        grid->resize(columns);

    for (int x = 0; x < columns; ++x) {
        SizeColumn(pictures.surface[x], fields.surface[x], initialFields.surface[x], planet.surfaceRows);
        SizeColumn(pictures.orbit[x], fields.orbit[x], initialFields.orbit[x], planet.orbitRows);
    }

    // A first pick belongs to the layout it was made in.
    pickPending = false;
}
