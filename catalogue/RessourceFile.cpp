#include "catalogue/Catalogue.h"
#include "catalogue/Info.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

void LoadRessources()
{
    TStringList lines;
    // No program writes the catalogue: nothing is waited for.
    lines.LoadFromFile(ProgramFolder().Join("ressources.tsr"), ReadLock::None);
    for (int r = 0; r < kRessourceCount; ++r) {
        info.ressource[r].name = lines[2 * r];
        info.ressource[r].image = lines[2 * r + 1];
    }
}
