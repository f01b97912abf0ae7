// The arithmetic shared by the people, production and cost evaluation.
#include "plan/Evaluation.h"

#include <climits>

#include "platform/SysUtils.h"

int SaturateToInt(long long value)
{
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int PopulationUse(int population)
{
    return population / 5 + (population % 5 != 0 ? 1 : 0);
}

namespace {
// A number with "+" before it unless it brings its own minus sign.
AnsiString Signed(int value) { return (value >= 0 ? "+" : "") + IntToStr(value); }
}  // namespace

AnsiString AttractivenessText(int base, int reputation, int staff)
{
    return Signed(base) + Signed(reputation) + "(" + Signed(staff) + ")";
}
