#pragma once
// Comparing what a picture shows with the images of an image list, for the
// window tests of both programs.
#include <cstddef>

#include "platform/Controls.h"
#include "platform/Graphics.h"

inline bool SamePixels(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

// The image of the list that a picture shows, -1 when none matches.
inline int ImageIndexOf(const TImage* picture, const TImageList* list)
{
    if (!picture || !picture->Bitmap()) return -1;
    for (int i = 0; i < list->Count(); ++i)
        if (SamePixels(*picture->Bitmap(), list->Images[static_cast<size_t>(i)])) return i;
    return -1;
}
