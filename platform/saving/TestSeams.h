#pragma once
// Seams for tests of the save routine, to make its steps fail or end at
// chosen moments. The programs never set them.

// For tests: when set, called between the naming of a complete replacement
// under its temporary name and its rename over the target (in the naming
// process, where one runs); an error number it returns is taken for the
// rename's.
extern int (*testBeforeRename)();

// For tests: when set, called in a rewrite in place once the new content is
// on the disk and before the copy of the old content goes.
extern void (*testAfterRewrite)();

// For tests: when set, called in a rewrite in place once the new content
// is written and before the file is cut to its length.
extern void (*testBeforeCut)();

// For tests: when set, called in a rewrite in place before the first byte
// of the new content is written.
extern void (*testBeforeRewrite)();

// For tests: when set, called with each file or folder that a save has
// waited for to be on the disk, once it is.
extern void (*testOnSync)(int fd);
