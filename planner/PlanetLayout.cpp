#include "planner/PlanetLayout.h"

#include "catalogue/Info.h"
#include "platform/Forms.h"

void SizeFieldBoxes(TGroupBox* planetBox, TGroupBox* orbitBox, const InfoPlanet& planet, int orbitMargin)
{
    const int C = planet.columns;
    const int S = planet.surfaceRows;
    const int O = planet.orbitRows;
    planetBox->SetBounds(planetBox->Left(), planetBox->Top(), 34 * C + 38, 34 * S + 38);
    orbitBox->SetBounds(orbitBox->Left(), 34 * S + 48, 34 * C + 38, 34 * O + orbitMargin);
}

void SetOuterSize(TForm* form, int outerWidth, int outerHeight)
{
    const int frameX = 2 * TFrameMetrics::Border;
    const int frameY = 2 * TFrameMetrics::Border + TFrameMetrics::TitleBar + TFrameMetrics::MenuBar;
    form->SetClientWidth(outerWidth - frameX);
    form->SetClientHeight(outerHeight - frameY);
}
