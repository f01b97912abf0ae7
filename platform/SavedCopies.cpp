#include "SavedCopies.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "FileSteps.h"

namespace {

// The player's cache folder for this program: $XDG_CACHE_HOME, or .cache
// in the home folder, followed by the program's name; empty when the
// player has no home folder.
std::string CacheFolder()
{
    std::string base;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else if (home && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/') {
        base = std::string(user->pw_dir) + "/.cache";
    } else {
        return "";
    }
    return base + "/" + program_invocation_short_name;
}

// A folder of the player's own among the system's temporary files, for a
// player without a cache folder (no home folder, or one they may not
// write). Its name is known to every user, so it counts only while it is
// the player's.
std::string TemporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp");
    return base + "/" + program_invocation_short_name + "-" + std::to_string(::geteuid());
}

// Where copies go, in the order they are tried.
std::vector<std::string> Places()
{
    std::vector<std::string> places{CacheFolder(), TemporaryFolder()};
    if (places[0].empty()) places.erase(places.begin());
    return places;
}

// The folder is the player's own (not a link, nor another user's folder of
// the same name).
bool IsOwnFolder(const std::string& folder)
{
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// Makes the folder and any missing folder above it, each for the player
// alone; 0 once the folder is the player's own.
int MakeOwnFolder(const std::string& folder)
{
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (end == std::string::npos) break;
    }
    return IsOwnFolder(folder) ? 0 : EEXIST;
}

// The folder that holds the copy of one file, and the folder in which the
// next copy is put together.
std::string CopyFolder(const std::string& place, dev_t device, ino_t inode)
{
    return place + "/Sicherung-" + std::to_string(device) + "-" + std::to_string(inode);
}
std::string NextCopyFolder(const std::string& copyFolder) { return copyFolder + ".neu"; }

// Calls `visit` with each name in the folder, which is the player's own;
// stops when it returns false.
template <typename Visit>
void ForEachFile(const std::string& folder, Visit visit)
{
    ForEachEntry(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), visit);
}

// Removes a copy folder with the files in it.
void RemoveFolder(const std::string& folder)
{
    ForEachFile(folder, [](int fd, const std::string& name) {
        ::unlinkat(fd, name.c_str(), 0);
        return true;
    });
    ::rmdir(folder.c_str());
}

// Writes the copy into a new file in `folder` under `name`; 0, or the error
// number. Where the file system allows it the copy has no name until it is
// on the disk, so that a kill meanwhile leaves nothing of it.
int WriteCopy(const std::string& folder, const std::string& name, std::string_view bytes)
{
    const std::string path = folder + "/" + name;
    if (const Descriptor unnamed(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)); unnamed.Valid()) {
        if (const int err = WriteAll(unnamed.Get(), bytes)) return err;
        if (const int err = SyncFile(unnamed.Get())) return err;
        if (LinkFile(unnamed.Get(), SelfPath(unnamed.Get()).c_str(), AT_FDCWD, path.c_str()) == 0) return 0;
    }
    // No unnamed file here, or no way to name it: the copy is written under
    // its name.
    const Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600));
    if (!fd.Valid()) return errno;
    if (const int err = WriteAll(fd.Get(), bytes)) return err;
    return SyncFile(fd.Get());
}

// Puts the copy into `place`, in place of the file's copy there, if any;
// 0, or the error number. The earlier copy goes only once the new one is
// complete, so a failure keeps it.
int MakeIn(const std::string& place, const std::string& copyFolder, const std::string& name, std::string_view bytes)
{
    if (const int err = MakeOwnFolder(place)) return err;
    const std::string next = NextCopyFolder(copyFolder);
    RemoveFolder(next);
    if (::mkdir(next.c_str(), 0700) != 0) return errno;
    int err = WriteCopy(next, name, bytes);
    if (err == 0) {
        SyncFolder(next);
        RemoveFolder(copyFolder);
        if (::rename(next.c_str(), copyFolder.c_str()) != 0) err = errno;
    }
    if (err) {
        RemoveFolder(next);
        return err;
    }
    SyncFolder(place);
    return 0;
}

// Removes the file's copy from `place`, with a copy being put together.
void RemoveCopyIn(const std::string& place, dev_t device, ino_t inode)
{
    if (!IsOwnFolder(place)) return;
    const std::string folder = CopyFolder(place, device, inode);
    RemoveFolder(folder);
    RemoveFolder(NextCopyFolder(folder));
}

// The copy kept for the file with this device and inode, if any.
std::optional<std::string> KeptCopy(dev_t device, ino_t inode)
{
    for (const std::string& place : Places()) {
        if (!IsOwnFolder(place)) continue;
        const std::string folder = CopyFolder(place, device, inode);
        std::optional<std::string> copy;
        ForEachFile(folder, [&](int fd, const std::string& name) {
            struct stat entry {};
            if (::fstatat(fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(entry.st_mode)) return true;
            copy = folder + "/" + name;
            return false;
        });
        if (copy) return copy;
    }
    return std::nullopt;
}

}  // namespace

std::optional<FilePath> CopyOfInterruptedSave(const FilePath& fileName)
{
    struct stat info {};
    if (::stat(fileName.OsBytes().c_str(), &info) != 0) return std::nullopt;
    if (const std::optional<std::string> copy = KeptCopy(info.st_dev, info.st_ino)) return FilePath::FromOsBytes(*copy);
    return std::nullopt;
}

void RemoveCopyOfInterruptedSave(dev_t device, ino_t inode)
{
    for (const std::string& place : Places()) RemoveCopyIn(place, device, inode);
}

std::string SavedCopy::FirstPlace() { return Places().front(); }

int SavedCopy::Make(dev_t device, ino_t inode, const std::string& name, std::string_view bytes)
{
    const std::vector<std::string> places = Places();
    // A copy left by a rewrite that was cut short holds the last content
    // the file is known to have had whole; the file itself may now be the
    // new content in part followed by the old one's tail. That copy stays.
    if (const std::optional<std::string> kept = KeptCopy(device, inode)) {
        device_ = device;
        inode_ = inode;
        path_ = *kept;
        keptFromBefore_ = true;
        return 0;
    }
    int firstError = 0;
    for (const std::string& place : places) {
        const std::string folder = CopyFolder(place, device, inode);
        const int err = MakeIn(place, folder, name, bytes);
        if (err == 0) {
            device_ = device;
            inode_ = inode;
            path_ = folder + "/" + name;
            // A copy of an earlier save elsewhere is older than this one.
            for (const std::string& other : places)
                if (other != place) RemoveCopyIn(other, device, inode);
            return 0;
        }
        if (firstError == 0) firstError = err;
    }
    return firstError;
}

void SavedCopy::Remove()
{
    if (path_.empty()) return;
    RemoveCopyOfInterruptedSave(device_, inode_);
    path_.clear();
}
