#pragma once
// Colony files: the writer of the current layout, the reader of every
// layout, and the version classes.
#include "platform/AnsiString.h"
#include "platform/FilePath.h"

// "0.0" -> 0; "0.6.1", "0.6.2", "063" -> 1; "064" -> 2; anything else -> -1.
int GetSaveVersionClass(const AnsiString& version);
// "1" or "0" into `text`, which it returns.
AnsiString& FlagToStr(bool flag, AnsiString& text);

// Writes the current plan; an existing file is replaced only once the new
// one is completely written.
void SaveColony(const FilePath& fileName);
// Replaces the current plan by the file's plan. A file that cannot be read
// or holds values the plan cannot take raises before the current plan is
// touched; a building picture that cannot be read raises while the new plan
// is drawn, which then stands as far as it got.
void LoadColony(const FilePath& fileName);
