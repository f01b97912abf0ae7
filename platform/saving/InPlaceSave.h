#pragma once
// Platform internal: a save into a folder that takes no new file (a shared
// folder, saves.tsr beside a program installed by root) while the file
// itself is writable. Such a file can only be rewritten where it lies, so
// that a write cut short would leave it cut; its old content is therefore
// first copied into a folder of the player's own (SavedCopies.h), and only
// then is the file touched.
#include <optional>
#include <string>
#include <string_view>

#include "platform/UnicodeString.h"

// The reason a rewrite gives while another program rewrites the same file.
inline constexpr char kSavedByAnother[] = "Die Datei wird gerade von einem anderen Programm gespeichert";

// Rewrites the existing file at `path` (no link), whose name in its folder
// is `name`, with `bytes`. Nothing
// when it succeeded; otherwise the reason. `refused` is the reason the
// folder gave for taking no new file; it leads the answer when the file's
// old content cannot be read or copied (then nothing is written). A write
// that fails puts the old content back; should that fail too, the reason
// says where the copy of the old content lies. While another program
// rewrites the same file, this one waits a moment, then gives
// kSavedByAnother and leaves the file alone.
std::optional<UnicodeString> RewriteInPlace(const std::string& path, const std::string& name,
                                            std::string_view bytes, const UnicodeString& refused);
