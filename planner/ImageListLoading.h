#pragma once
// Filling the three image lists of a main window from the images folder;
// both programs fill theirs the same way at start-up.
#include "platform/AnsiString.h"
#include "platform/FilePath.h"

class TImageList;
class TMenuItem;

// A picture of the images folder: program folder + "images\" + name, the
// catalogue's Windows-1252 name in the file system's encoding and with its
// separator ("\" inside the name included).
FilePath ImagePath(const AnsiString& name);

// Reads a GIF file and adds its picture to `list` as one size x size image
// without mask: cut or padded (white) at the top left, never scaled. Raises
// the GIF reader's error.
void AddGifImage(const FilePath& path, TImageList* list, int size);

// Empties and fills the lists: the ten planet icons (16 x 16; the p-th item
// under `neu` gets image p), the 15 field-type pictures (32 x 32) and the
// eight frame overlays a, ab, as, abs, i, ib, is, ibs (34 x 34). Stops
// silently at the first picture it cannot read; the lists keep what was
// added so far and the later "Neu" items keep no image.
void FillImageLists(TImageList* planets, TImageList* fields, TImageList* others, TMenuItem* neu);
