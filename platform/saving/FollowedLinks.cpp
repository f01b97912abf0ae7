/*
 * Resolves a path to the folder and last name it finally leads to by walking it part by part, each
 * folder opened O_PATH from the one before. PutInFront splits the path, and later each link's
 * target, into parts queued ahead of those still to come. ResolveName takes parts off the front,
 * goes down into folders, goes up on "..", and splices in link targets; an absolute target
 * restarts at the root. FolderPath keeps the folder's absolute text in step with the descriptor,
 * and PlantedByAnother refuses links in shared sticky folders.
 */
#include "platform/saving/FollowedLinks.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <vector>

namespace {

// The most links one lookup follows, as the system counts them.
constexpr int kMostLinks = 40;

// The parts of `path` in front of `rest`. A path that ends in "/" names a
// folder: a "." stands for that at its end.
void PutInFront(const std::string& path, std::deque<std::string>& rest)
{
    std::vector<std::string> parts;
    // Empty parts from leading or doubled slashes are dropped: "/a//b/" gives "a" and "b", then
    // "." below for the trailing slash.
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (!path.empty() && path.back() == '/') parts.push_back(".");
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

// The target of the link held open as `link`.
int ReadLink(int link, std::string& target)
{
    target.assign(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(link, "", target.data(), target.size());
    if (n < 0) return errno;
    // A target that fills the whole buffer may have been cut off, so it counts as too long.
    if (static_cast<size_t>(n) == target.size()) return ENAMETOOLONG;
    target.resize(static_cast<size_t>(n));
    // ResolveName reads target[0], so an empty target must never come back as success.
    return target.empty() ? ENOENT : 0;
}

// The folders from the root to the current one, while they are known.
struct FolderPath {
    std::vector<std::string> parts;
    bool known = true;

    void FromRoot()
    {
        parts.clear();
        known = true;
    }
    void FromCurrentFolder()
    {
        parts.clear();
        std::string here(PATH_MAX, '\0');
        // A current folder that getcwd cannot give, or gives without a leading slash, leaves the
        // path unknown.
        known = ::getcwd(here.data(), here.size()) != nullptr && here[0] == '/';
        if (!known) return;
        // Trims the buffer to the text that getcwd wrote.
        here.resize(here.find('\0'));
        std::deque<std::string> split;
        PutInFront(here, split);
        for (const std::string& part : split)
            if (part != ".") parts.push_back(part);
    }
    std::string Text() const
    {
        if (!known) return "";
        std::string text;
        for (const std::string& part : parts) text += "/" + part;
        return text.empty() ? "/" : text;
    }
};

}  // namespace

bool PlantedByAnother(int folder, const struct stat& entry)
{
    // Entries the saver owns always pass. A folder that cannot be looked at counts as planted.
    if (entry.st_uid == ::geteuid()) return false;
    struct stat info {};
    if (::fstat(folder, &info) != 0) return true;
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (info.st_mode & shared) == shared && info.st_uid != entry.st_uid;
}

std::string ResolvedName::AbsolutePath(const std::string& asGiven) const
{
    // An empty folderPath means FolderPath was unknown, so the caller's own spelling is kept.
    if (folderPath.empty()) return asGiven;
    return (folderPath == "/" ? folderPath : folderPath + "/") + name;
}

int ResolveName(const std::string& path, ResolvedName& resolved)
{
    if (path.empty()) return ENOENT;
    std::deque<std::string> rest;
    PutInFront(path, rest);
    FolderPath where;
    // Resets the tracked path together with the descriptor, so an absolute link's restart keeps
    // both in step.
    const auto startAt = [&](const std::string& from) {
        if (from[0] == '/')
            where.FromRoot();
        else
            where.FromCurrentFolder();
        return Descriptor(::open(from[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    };
    Descriptor folder = startAt(path);
    if (!folder.Valid()) return errno;
    int links = 0;
    while (!rest.empty()) {
        const std::string part = rest.front();
        rest.pop_front();
        const bool last = rest.empty();
        if (part == "." || part == "..") {
            // "." or ".." as the last part names a folder, and a folder cannot be saved as a file.
            if (last) return EISDIR;
            if (part == ".") continue;
            Descriptor above(::openat(folder.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!above.Valid()) return errno;
            folder = std::move(above);
            // At the root the parts are already empty: the root's ".." is the root itself.
            if (!where.parts.empty()) where.parts.pop_back();
            continue;
        }
        Descriptor entry(::openat(folder.Get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.Valid()) {
            // Only a missing last part is allowed. The name is kept, and `file` stays invalid.
            if (!last || errno != ENOENT) return errno;
            resolved.name = part;
            break;
        }
        struct stat info {};
        if (::fstat(entry.Get(), &info) != 0) return errno;
        if (S_ISLNK(info.st_mode)) {
            if (++links > kMostLinks) return ELOOP;
            // The check uses the folder that holds the link, not the link's target.
            if (PlantedByAnother(folder.Get(), info)) return EACCES;
            std::string target;
            if (const int err = ReadLink(entry.Get(), target)) return err;
            PutInFront(target, rest);
            // A relative target resolves from the link's own folder, which stays open.
            if (target[0] == '/') {
                folder = startAt(target);
                if (!folder.Valid()) return errno;
            }
            continue;
        }
        // The last part is not followed further; it may be any kind of file.
        if (last) {
            resolved.name = part;
            resolved.file = std::move(entry);
            break;
        }
        if (!S_ISDIR(info.st_mode)) return ENOTDIR;
        folder = std::move(entry);
        where.parts.push_back(part);
    }
    // The loop ends on the last part: a name, whether or not a file has it.
    resolved.folder = std::move(folder);
    resolved.folderPath = where.Text();
    return 0;
}
