#pragma once
// Platform internal: what a replacement takes over from the file it
// replaces, so that the player and whoever shared the file with them keep
// exactly the access they had: owner, group, the access list and the other
// extended attributes, and the permissions.
#include <sys/stat.h>

#include <string>

// Gives the new file `fd` the owner, group, extended attributes and
// permissions of the old file at `oldPath` (no link), as `old` describes
// it. 0 when the new file has all of them; otherwise the error number of
// the step that could not keep one of them (the saver may not give the file
// to its owner or group, the file system refuses the access list or the
// permissions): the new file would then give more or less access than the
// old one, and must not take its place.
//
// Extended attributes other than the access list are kept where the file
// system and the saver's rights allow it; a refused one is passed over.
int KeepAttributes(int fd, const std::string& oldPath, const struct stat& old);
