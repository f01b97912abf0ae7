#pragma once
// Reads and writes files whole. A file is read only when it is a regular
// file of a sensible size; it is written into a temporary file beside it,
// renamed over the target only once every byte is written, so a failed write
// never leaves a half-written file in place of a good one.
#include <cstdint>
#include <string>
#include <string_view>

#include "FilePath.h"

// The most bytes a file that the programs read may hold. The largest plan
// the programs can work with is 100 columns of 100 surface and 100 orbit
// rows (a field picture's Tag, 10000 + 100 c + r, tells no more apart):
// 20,000 fields. Its colony file has 61 + 20 x 20,000 = 400,061 lines of at
// most 13 bytes ("-2147483648" and CR LF), 5.2 MB; ten such planets make a
// planet catalogue of 10 x (15 + 20,000) lines, 2.6 MB; the pictures of the
// images folder are a few kilobytes. 16 MiB is three times the largest of
// them, while the largest sample plan (70 fields) is about 20 kB.
constexpr std::int64_t kMaxFileBytes = 16 * 1024 * 1024;

// The whole content of a regular file of at most kMaxFileBytes. Anything
// else (missing, unreadable, a folder, a named pipe, a device, a larger
// file) raises EFOpenError "Datei %s kann nicht geöffnet werden. %s" with
// the reason, at once: a named pipe without a writer is never waited for.
std::string ReadWholeFile(const FilePath& fileName);

// Raises EFCreateError "Datei %s kann nicht erstellt werden. %s" with the
// system's reason when the file cannot be created or written. Where the
// folder takes no new file but the file itself is writable, the file is
// rewritten in place; should that write fail, its old content is put back.
void WriteWholeFile(const FilePath& fileName, std::string_view bytes);

// The names of the temporary files that a save makes beside its target
// begin with this.
constexpr std::string_view kTemporaryNamePrefix = ".save-";
