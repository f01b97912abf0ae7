#include "platform/saving/FollowedLinks.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// A link the saver must not follow: in a sticky folder that anyone may
// write to, owned neither by the saver nor by the folder's owner.
bool PlantedByAnother(const std::string& link, const struct stat& linkInfo)
{
    if (linkInfo.st_uid == ::geteuid()) return false;
    struct stat folder {};
    if (::stat(SplitPath(link).folder.c_str(), &folder) != 0) return false;
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & shared) == shared && folder.st_uid != linkInfo.st_uid;
}

}  // namespace

PathParts SplitPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"./", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

int FollowLinks(std::string& path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        // Not a link (or nothing there yet): the name itself. Any other
        // failure shows again, with its reason, when the name is used.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
        if (PlantedByAnother(path, info)) return EACCES;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return 0;
        if (static_cast<size_t>(n) == target.size()) return ENAMETOOLONG;
        target.resize(static_cast<size_t>(n));
        path = target[0] == '/' ? target : SplitPath(path).folder + target;
    }
    return ELOOP;
}

std::string AbsolutePath(const std::string& path)
{
    const PathParts parts = SplitPath(path);
    const std::unique_ptr<char, decltype(&std::free)> folder(::realpath(parts.folder.c_str(), nullptr), &std::free);
    if (!folder) return path;
    std::string absolute = folder.get();
    if (absolute.back() != '/') absolute += '/';
    return absolute.append(parts.name);
}
