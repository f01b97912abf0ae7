#include "planner/PlanetLayout.h"

#include <algorithm>

#include "catalogue/Info.h"
#include "platform/Forms.h"

namespace {

// A catalogue may give sizes no window can show: a planet without columns
// takes any row count, since its rows hold no lines of the file. A box stops
// at the largest size a window takes (16,777,215 pixels), so that the
// layout's sums stay within range whatever the catalogue says.
int BoxExtent(int fields, int margin)
{
    constexpr long long kLargestExtent = (1 << 24) - 1;
    return static_cast<int>(std::clamp(34LL * fields + margin, 0LL, kLargestExtent));
}

}  // namespace

void SizeFieldBoxes(TGroupBox* planetBox, TGroupBox* orbitBox, const InfoPlanet& planet, int orbitMargin)
{
    const int width = BoxExtent(planet.columns, 38);
    planetBox->SetBounds(planetBox->Left(), planetBox->Top(), width, BoxExtent(planet.surfaceRows, 38));
    orbitBox->SetBounds(orbitBox->Left(), BoxExtent(planet.surfaceRows, 48), width,
                        BoxExtent(planet.orbitRows, orbitMargin));
}

void SetOuterSize(TForm* form, int outerWidth, int outerHeight)
{
    const int frameX = 2 * TFrameMetrics::Border;
    const int frameY = 2 * TFrameMetrics::Border + TFrameMetrics::TitleBar + TFrameMetrics::MenuBar;
    form->SetClientWidth(outerWidth - frameX);
    form->SetClientHeight(outerHeight - frameY);
}
