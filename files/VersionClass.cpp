// The version line of a colony file and the flags it writes.
#include "ColonyFile.h"

int GetSaveVersionClass(const AnsiString& version)
{
    if (version == "0.0") return 0;
    if (version == "0.6.1" || version == "0.6.2" || version == "063") return 1;
    if (version == "064") return 2;
    return -1;
}

AnsiString& FlagToStr(bool flag, AnsiString& text)
{
    text.assign(1, flag ? '1' : '0');
    return text;
}
