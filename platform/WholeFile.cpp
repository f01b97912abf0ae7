#include "WholeFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <random>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSteps.h"
#include "InPlaceSave.h"
#include "SysUtils.h"

namespace {

// The folder part of a path, with its trailing "/" ("./" when there is
// none), and the name in it.
struct PathParts {
    std::string folder, name;
};

PathParts Split(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"./", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Follows symbolic links from `path` to the name they finally lead to,
// which need not exist yet: a save replaces the file a link points to, not
// the link. 0, or the error number.
int FollowLinks(std::string& path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        // Not a link (or nothing there yet): the name itself. Any other
        // failure shows again, with its reason, when the name is used.
        if (n < 0) return 0;
        if (static_cast<size_t>(n) == target.size()) return ENAMETOOLONG;
        target.resize(static_cast<size_t>(n));
        path = target[0] == '/' ? target : Split(path).folder + target;
    }
    return ELOOP;
}

// A short name that no file of the folder is likely to have, whatever the
// length of the target's name: the file system takes every name it took
// for the target.
std::string TemporaryName()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[8];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // Early at boot: a name taken meanwhile is only tried again.
        static std::mt19937_64 numbers(static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
        for (unsigned char& byte : random) byte = static_cast<unsigned char>(numbers());
    }
    std::string name(kTemporaryNamePrefix);
    for (const unsigned char byte : random) name += letters[byte % (sizeof letters - 1)];
    return name;
}

// The file that takes the new content, in the target's folder. Where the
// file system allows it has no name until it is complete, so that however
// the save ends before (a failure, a kill) nothing of it is left; else it
// has a short temporary name, removed on every failure.
class Replacement {
public:
    explicit Replacement(int folder) : folder_(folder) {}
    ~Replacement()
    {
        if (!temporaryName_.empty()) ::unlinkat(folder_, temporaryName_.c_str(), 0);
        if (fd_ >= 0) ::close(fd_);
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // 0, or the error number with which the folder refused a new file.
    int Create()
    {
        fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) return 0;
        // EISDIR from a kernel that knows no unnamed files, EOPNOTSUPP or
        // EINVAL from a file system that keeps none.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TemporaryName();
            fd_ = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd_ >= 0) {
                temporaryName_ = name;
                return 0;
            }
            if (errno != EEXIST) return errno;
        }
        return EEXIST;
    }

    int Fd() const { return fd_; }

    // Gives the complete file the target's name: a new target gets it at
    // once, an existing one is replaced in one step by a rename from a
    // temporary name. 0, or the error number.
    int PutInPlace(const std::string& name, bool replacing)
    {
        if (temporaryName_.empty()) {
            if (!replacing) {
                const int err = Link(name);
                // A file of that name appeared meanwhile: it is replaced.
                if (err != EEXIST) return err;
            }
            for (int attempt = 0; temporaryName_.empty(); ++attempt) {
                const std::string temporary = TemporaryName();
                const int err = Link(temporary);
                if (err == 0)
                    temporaryName_ = temporary;
                else if (err != EEXIST || attempt == 100)
                    return err;
            }
        }
        // A kill between naming the file and this rename leaves the whole
        // new file under its temporary name beside the untouched old one.
        if (::renameat(folder_, temporaryName_.c_str(), folder_, name.c_str()) != 0) return errno;
        temporaryName_.clear();
        return 0;
    }

private:
    // Gives the unnamed file a name in the folder.
    int Link(const std::string& name) const
    {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != ENOENT) return errno;
        // Without /proc the descriptor itself is linked (allowed to fewer).
        if (::linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
        return errno;
    }

    int folder_;
    int fd_ = -1;
    std::string temporaryName_;
};

}  // namespace

std::string ReadWholeFile(const FilePath& fileName)
{
    std::string bytes;
    UnicodeString reason;
    // Opened without waiting: a named pipe without a writer would block the
    // window.
    const Descriptor file(::open(fileName.OsBytes().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.Valid()) reason = SysErrorMessage(errno);
    if (!file.Valid() || !ReadOpenedFile(file.Get(), bytes, reason))
        throw EFOpenError(Format("Datei %s kann nicht geöffnet werden. %s", {fileName, reason}));
    return bytes;
}

void WriteWholeFile(const FilePath& fileName, std::string_view bytes)
{
    const auto refuse = [&](const UnicodeString& reason) {
        throw EFCreateError(Format("Datei %s kann nicht erstellt werden. %s", {fileName, reason}));
    };
    const auto fail = [&](int err) { refuse(SysErrorMessage(err)); };

    std::string target = fileName.OsBytes();
    if (const int err = FollowLinks(target)) fail(err);
    const PathParts parts = Split(target);
    if (parts.name.empty()) fail(target.empty() ? ENOENT : EISDIR);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (!replacing && errno != ENOENT) fail(errno);
    if (replacing && S_ISDIR(old.st_mode)) fail(EISDIR);
    if (replacing && ::access(target.c_str(), W_OK) != 0) fail(errno);

    const Descriptor folder(::open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid()) fail(errno);
    Replacement file(folder.Get());
    if (const int err = file.Create()) {
        // The folder takes no new file (a shared folder, saves.tsr beside a
        // program installed by root), but the file itself is writable.
        if (replacing && (err == EACCES || err == EPERM || err == EROFS)) {
            if (const auto reason = RewriteInPlace(target, bytes, SysErrorMessage(err))) refuse(*reason);
            return;
        }
        fail(err);
    }
    // The replacement keeps the permissions of the file it replaces.
    if (replacing && ::fchmod(file.Fd(), old.st_mode & 0777) != 0) fail(errno);
    if (const int err = WriteAll(file.Fd(), bytes)) fail(err);
    if (const int err = SyncFile(file.Fd())) fail(err);
    if (const int err = file.PutInPlace(parts.name, replacing)) fail(err);
    SyncFolder(parts.folder);
}
