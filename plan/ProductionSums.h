#pragma once
// What the buildings on the plan add to storage, EPS and the production per
// tick: shared by the production view (single-precision figures) and the
// colony file's summary lines (whole numbers).
#include <array>

#include "catalogue/Info.h"
#include "plan/CatalogueIndex.h"
#include "plan/FieldWalk.h"
#include "plan/Fields.h"

// The game keeps production in single precision: every addition is done in
// double and the result stored back as a 32-bit float.
inline void Accumulate(float& entry, double change)
{
    entry = static_cast<float>(static_cast<double>(entry) + change);
}
inline void Accumulate(long long& entry, long long change) { entry += change; }

template <class Value>
struct ProductionSums {
    std::array<Value, kRessourceCount> production{};
    long long storage = 0;
    long long eps = 0;

    // Every field of the plan, and the farm booster's bonus: one running
    // farm on the surface adds 1 to resource 1 when a booster runs in the
    // orbit, however many boosters circle the planet.
    static ProductionSums Of(const Fields& fields)
    {
        ProductionSums sums;
        int activeFarms = 0;
        bool booster = false;
        ForEachField(fields, [&](const Field& field, int, int, bool onSurface) {
            if (field.building < 0 || field.building >= kBuildingCount) return;
            const InfoBuilding& b = info.building[field.building];
            // Storage and EPS count whether the building runs or not.
            sums.storage += b.storage;
            sums.eps += b.eps;
            if (!field.active) return;
            if (onSurface && (field.building == farmBuilding || field.building == waterFarmBuilding))
                ++activeFarms;
            if (!onSurface && field.building == farmBoostBuilding) booster = true;
            for (int i = 0; i < kRessourceCount; ++i) Accumulate(sums.production[i], b.production[i]);
        });
        if (booster) Accumulate(sums.production[1], activeFarms);
        return sums;
    }
};
