#pragma once
// The field pictures of the plan: per field two picture
// references, slot 0 the 34 x 34 frame picture, slot 1 the 32 x 32 content
// picture. The pictures belong to the main window (created with it as
// owner); the grid only refers to them and destroying it frees
// no picture. A slot is null while the field was never drawn.
#include <array>
#include <vector>

class TImage;

constexpr int kFramePicture = 0;
constexpr int kContentPicture = 1;

using PictureCell = std::array<TImage*, 2>;                   // {frame, content}
using PictureCells = std::vector<std::vector<PictureCell>>;  // [column][row]

class PlanGraphic {
public:
    PictureCells surface;
    PictureCells orbit;
};
