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
#include "platform/saving/CopyRecords.h"

// Rewrites the existing file opened for reading and writing as `fd`, with
// this identity, at the absolute path `path` and with the name `name` in
// its folder, with `bytes`. Nothing when it succeeded; otherwise the
// reason. `refused` is the reason the
// folder gave for taking no new file; it leads the answer when the file's
// old content cannot be read or copied (then nothing is written). A write
// that fails puts the old content back; should that fail too, the reason
// says where the copy of the old content lies. Setuid and setgid are
// dropped before anything is written. While another program rewrites the
// same file, or anyone who may read it holds a read lock of it
// (LockFile), this one waits two seconds at the most, then gives
// kSavedByAnother and leaves the file alone.
std::optional<UnicodeString> RewriteInPlace(int fd, const FileIdentity& identity, const std::string& path,
                                            const std::string& name, std::string_view bytes,
                                            const UnicodeString& refused);
