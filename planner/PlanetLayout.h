#pragma once
// The part of a main window's layout for a new plan that follows the
// planet's size the same way in both programs.
class TForm;
class TGroupBox;
struct InfoPlanet;

// The surface box keeps its place and gets 34 pixels per column and row
// plus 38; the orbit box keeps its left edge, sits just below the surface
// box, is as wide and gets 34 pixels per orbit row plus `orbitMargin` (the
// programs' orbit boxes differ in that margin alone).
void SizeFieldBoxes(TGroupBox* planetBox, TGroupBox* orbitBox, const InfoPlanet& planet, int orbitMargin);

// The layout formulas give the window's OUTER size; our form takes its
// client size, so the classic frame (borders, title bar, menu bar) is taken
// off and the client area keeps the margins around the boxes.
void SetOuterSize(TForm* form, int outerWidth, int outerHeight);
