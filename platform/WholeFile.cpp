#include "WholeFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <sched.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileSteps.h"
#include "InPlaceSave.h"
#include "SavedCopies.h"
#include "SysUtils.h"

namespace {

// The new file has no name until it is complete; a new target then takes
// it at once, while a file that replaces another first gets a short
// temporary name in the same folder, beginning with this, and is renamed
// over the target (both steps out of reach of a kill of the program). On a
// file system without unnamed files the new file has such a name from the
// start, and a program killed meanwhile leaves the file under it.
constexpr std::string_view kTemporaryNamePrefix = ".save-";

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

// The name under which the process reaches its own open file `fd`.
std::string SelfPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives the open unnamed file `fd` the name `name` in `folder`; 0, or the
// error number. Nothing but system calls: it also runs in the naming
// process.
__attribute__((no_sanitize("address", "undefined"))) int LinkFile(int fd, const char* self, int folder, const char* name)
{
    if (::linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    // Without /proc the descriptor itself is linked (allowed to fewer).
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    return errno;
}

// The two steps that put a complete replacement in place of the old file.
struct NamingJob {
    int fd;
    const char* self;  // SelfPath(fd), made beforehand
    int folder;
    const char* temporary;
    const char* name;
    int error;    // -1 until the steps have run; then 0 or the error number
    bool linked;  // named `temporary`, not yet renamed
};

// Runs the job; in the naming process (on a stack of its own, with nothing
// but system calls) or in the program itself.
__attribute__((no_sanitize("address", "undefined"))) int RunNamingJob(void* argument)
{
    auto* job = static_cast<NamingJob*>(argument);
    job->error = LinkFile(job->fd, job->self, job->folder, job->temporary);
    if (job->error != 0) return 0;
    job->linked = true;
    if (::renameat(job->folder, job->temporary, job->folder, job->name) != 0) {
        job->error = errno;
        return 0;
    }
    job->linked = false;
    return 0;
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
            for (int attempt = 0;; ++attempt) {
                const std::string temporary = TemporaryName();
                const NamingOutcome outcome = NameAndRename(temporary, name);
                if (outcome.error == 0) return 0;
                if (outcome.linked) temporaryName_ = temporary;
                if (outcome.linked || outcome.error != EEXIST || attempt == 100) return outcome.error;
            }
        }
        if (::renameat(folder_, temporaryName_.c_str(), folder_, name.c_str()) != 0) return errno;
        temporaryName_.clear();
        return 0;
    }

private:
    // Gives the unnamed file a name in the folder.
    int Link(const std::string& name) const { return LinkFile(fd_, SelfPath(fd_).c_str(), folder_, name.c_str()); }

    struct NamingOutcome {
        int error;    // 0, or the error number of the step that failed
        bool linked;  // the file still has the temporary name
    };

    // Names the file `temporary` and renames that over `name`. A kill of
    // the program between the two steps would leave the new file under its
    // temporary name in the player's folder, so they run in a process of
    // their own that shares this one's memory while the program waits for
    // it: a kill that reaches the program now leaves that process to finish
    // both. Where no such process can be made, the program takes both steps
    // itself.
    NamingOutcome NameAndRename(const std::string& temporary, const std::string& name) const
    {
        const std::string self = SelfPath(fd_);
        NamingJob job{fd_, self.c_str(), folder_, temporary.c_str(), name.c_str(), -1, false};
        constexpr size_t kStackBytes = 64 * 1024;
        const std::unique_ptr<char[]> stack(new char[kStackBytes]);
        // CLONE_VFORK: clone returns once the steps are over.
        const pid_t steps = ::clone(RunNamingJob, stack.get() + kStackBytes, CLONE_VM | CLONE_VFORK | SIGCHLD, &job);
        if (steps > 0) {
            while (::waitpid(steps, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        if (steps <= 0 || job.error < 0) {
            job.error = 0;
            job.linked = false;
            RunNamingJob(&job);
        }
        return {job.error, job.linked};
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
    // A copy that a rewrite of the old file cut short kept is not needed
    // any more.
    if (replacing) RemoveCopyOfInterruptedSave(old.st_dev, old.st_ino);
}
