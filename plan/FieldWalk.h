#pragma once
// The order in which the plan's rules visit the fields: column by column,
// in each column the surface fields from the top, then the orbit fields of
// the same column. Colony files store their field records in this order.
#include <cstddef>

// Calls visit(field, column, row, onSurface) for every field of a pair of
// surface and orbit grids (the plan's Fields, or a colony file's records).
template <class Grids, class Visit>
void ForEachField(Grids& grids, Visit&& visit)
{
    for (std::size_t c = 0; c < grids.surface.size(); ++c) {
        const int column = static_cast<int>(c);
        for (std::size_t r = 0; r < grids.surface[c].size(); ++r)
            visit(grids.surface[c][r], column, static_cast<int>(r), true);
        if (c < grids.orbit.size())
            for (std::size_t r = 0; r < grids.orbit[c].size(); ++r)
                visit(grids.orbit[c][r], column, static_cast<int>(r), false);
    }
}
