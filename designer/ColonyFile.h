#pragma once
// The designer's colony files: the planner's current layout (version "064")
// with every value only the planner knows written as 0 and no building on
// any field, so the planner opens such a file as an empty plan with the
// designed field types.
#include "platform/FilePath.h"

// Writes the layout held in actPlan; an existing file is replaced only once
// the new one is completely written (EFCreateError otherwise). Changes
// nothing in the layout or the window.
void SaveColony(const FilePath& fileName);

// Opens a colony file. A file whose first line is not exactly "064" is
// ignored without a message and without any change. Otherwise the whole
// file is read and checked first (the list's index error for a missing
// line, the conversion error for a non-number, an error naming the line for
// a planet type outside 0..9 or a field type outside 0..14), then a new plan
// of its planet type takes the file's field types and initial field types;
// nothing else of the file is taken. EFOpenError for a file that cannot be
// opened.
void LoadColony(const FilePath& fileName);
