#pragma once
// Platform internal: how a save finds the file a name stands for. The name
// is looked up once, folder by folder, each held open from the one before,
// and a link is followed as the system follows it where it is set up to
// protect links: so that the file is replaced and the link stays, and so
// that no link another user planted in a shared folder, nor one swapped in
// while the save goes on, leads the save to a file of the saver's own.
// Every later step of the save acts on what this gave.
#include <sys/stat.h>

#include <string>

#include "platform/saving/FileSteps.h"

// What a name stands for.
struct ResolvedName {
    Descriptor folder;   // the folder it lies in, opened O_PATH
    std::string name;    // its name in that folder: no "/", never "." or ".."
    Descriptor file;     // what the name stood for, opened O_PATH, not followed; invalid where nothing was there
    std::string folderPath;  // the folder's absolute path without links; empty where it has none

    // The file's absolute path, for telling files apart by where they lie;
    // `asGiven` where the folder has none.
    std::string AbsolutePath(const std::string& asGiven) const;
};

// A link the saver must not follow, or a file it must not write, in the
// folder held open as `folder`: in a sticky folder that anyone may write
// to (/tmp, a shared folder), owned neither by the saver nor by the
// folder's owner, as the system's `protected_symlinks` and
// `protected_regular` rules have it. Someone else may have put it there
// to make the saver write into a file of its own, or to have the saver's
// content land in a file they can read. (A folder that only its group may
// write to is left to the folder's owner, as for links.)
bool PlantedByAnother(int folder, const struct stat& entry);

// Looks `path` up, following links to the name they finally lead to, which
// need not exist yet. 0, or the error number: EACCES for a link that lies
// in a sticky folder anyone may write to (/tmp, a shared folder) and
// belongs neither to the saver nor to the folder's owner, which someone
// else may have planted there to make the saver overwrite a file of its
// own, whether it is the last part of the path or a folder on the way;
// ELOOP after 40 links; EISDIR for a path that names a folder by its form
// ("…/", "…/.", "…/..").
int ResolveName(const std::string& path, ResolvedName& resolved);
