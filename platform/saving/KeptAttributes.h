#pragma once
// Platform internal: what a replacement takes over from the file it
// replaces, so that the player and whoever shared the file with them keep
// exactly the access they had: owner, group, the access list and the other
// extended attributes, and the permissions.
#include <sys/stat.h>

// Gives the new file `fd` the owner, group, extended attributes and
// permissions of the old file, opened for reading as `source`, as `old`
// describes it. 0 when the new file has all of them; otherwise the error number of
// the step that could not keep one of them (the saver may not give the file
// to its owner or group, the file system refuses the access list or the
// permissions): the new file would then give more or less access than the
// old one, and must not take its place.
//
// Extended attributes other than the access list are kept unless the
// system's list of attributes not to copy (/etc/xattr.conf) names them; one
// that cannot be copied (a security label the saver may not set) counts as
// one that cannot be kept. An NFSv4 access list that cannot be copied counts as
// one that cannot be kept. The setuid and setgid bits are not kept: a save
// drops them, as any write to the file does. A sticky bit on a file is
// dropped too.
int KeepAttributes(int fd, int source, const struct stat& old);
