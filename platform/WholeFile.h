#pragma once
// Writes a file whole: into a temporary file beside it, renamed over the
// target only once every byte is written, so a failed write never leaves a
// half-written file in place of a good one.
#include <string_view>

#include "FilePath.h"

// Raises EFCreateError "Datei %s kann nicht erstellt werden. %s" with the
// system's reason when the file cannot be created or written.
void WriteWholeFile(const FilePath& fileName, std::string_view bytes);
