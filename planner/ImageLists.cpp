// Image lists and icons, filled once by the start-up step: Graphic::AddGif,
// Graphic::LoadImageLists (planet, field-type and frame pictures into the
// three image lists, the images of the "Neu" items) and Graphic::LoadIcons
// (the ten fixed icons, the 16 resource icons in both boxes and the credits
// icon). Pictures are never scaled: image lists take them cut or padded
// (white) to their square size, icons show them unscaled at the top left.
#include <memory>

#include "catalogue/Info.h"
#include "plan/Globals.h"
#include "planner/Graphic.h"
#include "planner/ImageListLoading.h"
#include "planner/TfrmMain.h"
#include "platform/SysUtils.h"

namespace {

constexpr int kCreditsEntry = kRessourceCount;  // entry 16 of resourceIcons
constexpr int kTickBox = 0;                      // grpTick
constexpr int kCostBox = 1;                      // grpGesRess

// Reads a GIF file into a picture control, which then shows it (at its
// own size, from the top left; an AutoSize control takes that size).
// Raises the GIF reader's error, leaving the control as it was.
void LoadPicture(TImage* image, const AnsiString& name)
{
    auto gif = std::make_unique<TGIFImage>();
    gif->LoadFromFile(ImagePath(name));
    image->SetGif(std::move(gif));
}

// A resource or credits picture (owner: the main window) in `box`. The
// caller stores it, reads its file into it, then places it; a read that
// fails leaves it created but empty (it shows nothing).
TImage* MakeIcon(TWinControl* box)
{
    TImage* image = new TImage(frmMain);
    image->SetParent(box);
    return image;
}

}  // namespace

void Graphic::AddGif(const FilePath& path, TImageList* list, int size) { AddGifImage(path, list, size); }

void Graphic::LoadImageLists()
{
    TfrmMain* f = frmMain;
    FillImageLists(f->imlPlanets, f->imlFields, f->imlOthers, f->Neu1);
}

void Graphic::LoadIcons()
{
    TfrmMain* f = frmMain;
    // No guard: the first picture that cannot be read raises into the
    // start-up step.

    // 2. The ten fixed icons. The eight people images size themselves to
    // their picture; imgLager and imgEps keep 17 x 17.
    const struct {
        TImage* image;
        const char* name;
    } fixedIcons[] = {
        {f->imgFree, "bev\\max.gif"},
        {f->imgGrenze, "bev\\grenze.gif"},
        {f->imgWork, "bev\\work.gif"},
        {f->imgWorkless, "bev\\free.gif"},
        {f->imgOeko, "bev\\umwelt.gif"},
        {f->imgHolo, "bev\\holo.gif"},
        {f->imgStudy, "bev\\wissenschaftler.gif"},
        {f->imgSoldier, "bev\\soldat.gif"},
        {f->imgLager, "w\\30.gif"},
        {f->imgEps, "b\\beamfrom_o.gif"},
    };
    for (const auto& icon : fixedIcons) LoadPicture(icon.image, icon.name);

    // 3. 17 entries (references of an earlier window are dropped).
    resourceIcons.assign(kRessourceCount + 1, {});

    // 4. Each resource twice: beside its row of grdTick and of grdGesRess.
    for (int r = 0; r < kRessourceCount; ++r) {
        resourceIcons[r].assign(2, nullptr);
        const AnsiString& name = info.ressource[r].image;

        TImage* tick = MakeIcon(f->grpTick);
        resourceIcons[r][kTickBox] = tick;
        LoadPicture(tick, name);
        tick->SetBounds(10, 64 + 16 * r, 16, 16);

        TImage* cost = MakeIcon(f->grpGesRess);
        resourceIcons[r][kCostBox] = cost;
        LoadPicture(cost, name);
        cost->SetBounds(10, 48 + 16 * r, 16, 16);
    }

    // 5. The credits icon, in grpGesRess only.
    resourceIcons[kCreditsEntry].assign(2, nullptr);
    TImage* credits = MakeIcon(f->grpGesRess);
    resourceIcons[kCreditsEntry][kCostBox] = credits;
    LoadPicture(credits, "w\\31.gif");
    credits->SetBounds(10, 304, 16, 16);
}
