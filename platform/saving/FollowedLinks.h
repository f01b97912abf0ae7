#pragma once
// Platform internal: how a save finds the file a name stands for. A link
// is followed to the file it points to, as the system follows it for an
// ordinary open, so that the file is replaced and the link stays.
#include <string>

// The folder part of a path, with its trailing "/" ("./" when there is
// none), and the name in it.
struct PathParts {
    std::string folder, name;
};
PathParts SplitPath(const std::string& path);

// Follows symbolic links from `path` to the name they finally lead to,
// which need not exist yet. 0, or the error number: EACCES for a link that
// lies in a sticky folder anyone may write to (/tmp, a shared folder) and
// belongs neither to the saver nor to the folder's owner, which someone
// else may have planted there to make the saver overwrite a file of its
// own; the system refuses such links in the same way where it is set up
// to protect links.
int FollowLinks(std::string& path);

// The path made absolute through its folder's real path, for telling files
// apart by where they lie; the path as it came when the folder has none.
std::string AbsolutePath(const std::string& path);
