#pragma once
// The small pieces of arithmetic behind the evaluation, kept apart from the
// routines that write the main window so that they can be checked alone.
#include "platform/AnsiString.h"

// A 64-bit intermediate brought back into the 32-bit range, saturating at
// its ends. Differences such as population - workers are taken in 64 bits
// so that an extreme population limit typed by the player cannot overflow.
int SaturateToInt(long long value);

// Food eaten per tick: the population divided by 5, the quotient truncated
// toward zero and one more whenever there is a remainder (so 7 -> 2,
// -3 -> 1, -5 -> -1).
int PopulationUse(int population);

// The attractiveness label: base, reputation share and the soldiers' and
// holodeck operators' share in brackets, each with "+" unless negative,
// e.g. "+35+2(+25)".
AnsiString AttractivenessText(int base, int reputation, int staff);
