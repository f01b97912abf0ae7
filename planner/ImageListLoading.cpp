#include "planner/ImageListLoading.h"

#include "catalogue/Info.h"
#include "platform/Graphics.h"
#include "platform/Menus.h"
#include "platform/SysUtils.h"

FilePath ImagePath(const AnsiString& name) { return ProgramFolder().Join("images\\" + name); }

void AddGifImage(const FilePath& path, TImageList* list, int size)
{
    // Read, copy at its own size, cut or pad to size x size at the top left
    // (never scaled), add without mask; both released on return.
    TGIFImage gif;
    gif.LoadFromFile(path);
    TBitmap bitmap;
    bitmap.Assign(gif);
    bitmap.SetWidth(size);
    bitmap.SetHeight(size);
    list->Add(bitmap);
}

void FillImageLists(TImageList* planets, TImageList* fields, TImageList* others, TMenuItem* neu)
{
    // One guard: the first picture that cannot be read ends the filling
    // silently; the start-up goes on.
    try {
        fields->Clear();
        planets->Clear();
        others->Clear();

        for (int p = 0; p < kPlanetCount; ++p) {
            AddGifImage(ImagePath(info.planet[p].image), planets, 16);
            neu->Items(p)->SetImageIndex(p);
        }

        for (int t = 0; t < kFieldCount; ++t) AddGifImage(ImagePath(info.field[t].image + "\\0.gif"), fields, 32);

        // Frame overlays, indexes 0 to 7.
        static const char* const kOverlays[] = {"a.gif", "ab.gif", "as.gif", "abs.gif",
                                                "i.gif", "ib.gif", "is.gif", "ibs.gif"};
        for (const char* name : kOverlays) AddGifImage(ImagePath(name), others, 34);
    } catch (...) {
        // Silently: missing images show as empty pictures.
    }
}
