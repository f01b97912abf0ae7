#include "platform/saving/WholeFile.h"

#include <cerrno>
#include <climits>
#include <sched.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SysUtils.h"
#include "platform/saving/FileSteps.h"
#include "platform/saving/FollowedLinks.h"
#include "platform/saving/InPlaceSave.h"
#include "platform/saving/KeptAttributes.h"
#include "platform/saving/SavedCopies.h"
#include "platform/saving/TemporaryNames.h"
#include "platform/saving/TestSeams.h"

int (*testBeforeRename)() = nullptr;

namespace {

// The name the naming process goes by: not the program's, so that a kill
// of every process of the program's name leaves it to finish.
constexpr char kNamingProcessName[] = "datei-ersetzen";

// The unnamed file cannot be given a name here: there is no /proc to reach
// it through and the kernel links the descriptor itself only for the
// privileged, or the file system takes no second name for a file.
bool NamingRefused(int err) { return err == ENOENT || err == EPERM || err == EOPNOTSUPP; }

// The two steps that put a complete replacement in place of the old file.
struct NamingJob {
    int fd;
    const char* self;  // SelfPath(fd), made beforehand
    int folder;
    const char* temporary;
    const char* name;
    int (*beforeRename)();
    bool ownProcess;  // runs in the naming process, not in the program
    int error;        // of the step that failed; 0 while none did
    bool linked;      // named `temporary`, not yet renamed
    bool done;        // both steps are through
};

// Runs the job; in the naming process (on a stack of its own, with nothing
// but system calls) or in the program itself.
__attribute__((no_sanitize("address", "undefined"))) int RunNamingJob(void* argument)
{
    auto* job = static_cast<NamingJob*>(argument);
    if (job->ownProcess) {
        // Out of reach of what ends the program together with its process
        // group or by its name: Ctrl-C, a closed terminal, the end of the
        // session, a kill of every process of the program's name.
        ::setsid();
        ::prctl(PR_SET_NAME, kNamingProcessName, 0, 0, 0);
    }
    job->error = LinkFile(job->fd, job->self, job->folder, job->temporary);
    if (job->error != 0) return 1;
    job->linked = true;
    if (job->beforeRename) job->error = job->beforeRename();
    if (job->error == 0 && ::renameat(job->folder, job->temporary, job->folder, job->name) != 0) job->error = errno;
    if (job->error != 0) return 1;
    job->linked = false;
    job->done = true;
    return 0;
}

// The naming process's stack: mapped on its own, with a page below it that
// nothing may touch, so that an overflow ends that process at once instead
// of writing over the program's memory, which the process shares.
class NamingStack {
public:
    NamingStack()
    {
        const long page = ::sysconf(_SC_PAGESIZE);
        if (page <= 0) return;
        const size_t guard = static_cast<size_t>(page);
        void* at = ::mmap(nullptr, guard + kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                          -1, 0);
        if (at == MAP_FAILED) return;
        if (::mprotect(at, guard, PROT_NONE) != 0) {
            ::munmap(at, guard + kBytes);
            return;
        }
        base_ = static_cast<char*>(at);
        size_ = guard + kBytes;
    }
    ~NamingStack()
    {
        if (base_) ::munmap(base_, size_);
    }
    NamingStack(const NamingStack&) = delete;
    NamingStack& operator=(const NamingStack&) = delete;

    // Where the stack starts (it grows down); null where none could be had.
    char* Top() const { return base_ ? base_ + size_ : nullptr; }

private:
    static constexpr size_t kBytes = 64 * 1024;
    char* base_ = nullptr;
    size_t size_ = 0;
};

// How the naming of a replacement ended: with the new content under the
// target's name (no error, no signal), or not.
struct Naming {
    int error = 0;        // of the step that failed
    int signal = 0;       // that ended the naming process
    bool refused = false;  // the unnamed file cannot be named here
};

// The file that takes the new content, in the target's folder. Where the
// file system allows it has no name until it is complete, so that however
// the save ends before (a failure, a kill) nothing of it is left; else it
// has a temporary name, removed on every failure and, should the program be
// killed meanwhile, by a later save into the folder.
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

    // Makes the file with the permissions `mode` (less the user's mask),
    // unnamed unless `named`. 0, or the error number with which the folder
    // refused a new file.
    int Create(bool named, mode_t mode)
    {
        if (!named) {
            fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (fd_ >= 0) return 0;
            // EISDIR from a kernel that knows no unnamed files, EOPNOTSUPP
            // or EINVAL from a file system that keeps none.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TemporaryName();
            fd_ = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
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
    // temporary name.
    Naming PutInPlace(const std::string& name, bool replacing)
    {
        if (temporaryName_.empty()) {
            if (!replacing) {
                const int err = Link(name);
                // A file of that name appeared meanwhile: it is replaced.
                if (err != EEXIST) return {err, 0, NamingRefused(err)};
            }
            for (int attempt = 0;; ++attempt) {
                const Naming naming = NameAndRename(TemporaryName(), name);
                if (naming.error != EEXIST || naming.signal != 0 || attempt == 100) return naming;
            }
        }
        if (testBeforeRename) {
            if (const int err = testBeforeRename()) return {err};
        }
        if (::renameat(folder_, temporaryName_.c_str(), folder_, name.c_str()) != 0) return {errno};
        temporaryName_.clear();
        return {};
    }

private:
    // Gives the unnamed file a name in the folder.
    int Link(const std::string& name) const { return LinkFile(fd_, SelfPath(fd_).c_str(), folder_, name.c_str()); }

    // The folder's entry `name` is this file.
    bool Names(const std::string& name) const
    {
        struct stat entry {}, file {};
        return ::fstatat(folder_, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd_, &file) == 0 &&
               entry.st_dev == file.st_dev && entry.st_ino == file.st_ino;
    }

    // Names the file `temporary` and renames that over `name`. A kill of
    // the program between the two steps would leave the new file under its
    // temporary name in the player's folder, so they run in a process of
    // their own that shares this one's memory while the program waits for
    // it: a kill that reaches the program now leaves that process to finish
    // both. Where no such process can be made, the program takes both steps
    // itself. The save counts only when the new content stands under the
    // target's name; on any other end the temporary name goes.
    Naming NameAndRename(const std::string& temporary, const std::string& name) const
    {
        const std::string self = SelfPath(fd_);
        NamingJob job{fd_, self.c_str(), folder_, temporary.c_str(), name.c_str(), testBeforeRename, true, 0,
                      false, false};
        const NamingStack stack;
        // The naming process starts with every signal blocked, so that no
        // handler of the program runs in it; a kill still ends it.
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        // CLONE_VFORK: clone returns once the naming process has ended.
        const pid_t steps =
            stack.Top() ? ::clone(RunNamingJob, stack.Top(), CLONE_VM | CLONE_VFORK | SIGCHLD, &job) : -1;
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        int status = 0;
        if (steps > 0) {
            pid_t waited;
            while ((waited = ::waitpid(steps, &status, 0)) < 0 && errno == EINTR) {
            }
            // Where the system reaps the program's children itself (SIGCHLD
            // ignored), there is no status to wait for: the job's own mark
            // then tells whether both steps ran.
            if (waited != steps) status = job.done ? 0 : W_EXITCODE(1, 0);
        } else {
            job.ownProcess = false;
            status = W_EXITCODE(RunNamingJob(&job), 0);
        }
        const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (job.done && clean) return {};

        // Ended otherwise (killed, or a step refused): the new content may
        // stand under the target's name already, and the temporary name may
        // be left.
        const bool inPlace = Names(name);
        if (Names(temporary)) ::unlinkat(folder_, temporary.c_str(), 0);
        if (inPlace) return {};
        Naming failed{job.error, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
        failed.refused = !job.linked && NamingRefused(job.error);
        if (failed.error == 0 && failed.signal == 0) failed.error = ECHILD;
        return failed;
    }

    int folder_;
    int fd_ = -1;
    std::string temporaryName_;
};

}  // namespace

std::string ReadWholeFile(const FilePath& fileName, ReadLock lock)
{
    std::string bytes;
    UnicodeString reason;
    // Opened without waiting: a named pipe without a writer would block the
    // window.
    const Descriptor file(::open(fileName.OsBytes().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (lock == ReadLock::Shared && file.Valid() && !LockFile(file.Get(), LOCK_SH)) reason = kSavedByAnother;
    if (!reason.IsEmpty() || !ReadOpenedFile(file.Get(), bytes, reason))
        throw EFOpenError(Format("Datei %s kann nicht geöffnet werden. %s", {fileName, reason}));
    return bytes;
}

namespace {

// How often a save looks its name up again when the file it checked was
// replaced before it could open it.
constexpr int kLookups = 3;

// The reason a save gives when the name stood for another file each time
// it looked.
constexpr char kReplacedMeanwhile[] = "Die Datei wurde während des Speicherns durch eine andere ersetzt";

// The file a save writes: its folder and name, and the file there, opened
// for reading and writing, where there is one.
struct SaveTarget {
    ResolvedName name;
    Descriptor file;
    struct stat old {};
};

// Looks the name up and opens the file it stands for. 0, or the error
// number; -1 where the name stood for another file by the time it was
// opened (a swap of names), which is worth another lookup.
int OpenTarget(const std::string& path, SaveTarget& target, bool& notRegular)
{
    if (const int err = ResolveName(path, target.name)) return err;
    if (!target.name.file.Valid()) return 0;
    if (::fstat(target.name.file.Get(), &target.old) != 0) return errno;
    if (S_ISDIR(target.old.st_mode)) return EISDIR;
    // A named pipe, a socket or a device is neither replaced by a file nor
    // opened (which could wait for ever, or do what opening a device does).
    if (!S_ISREG(target.old.st_mode)) {
        notRegular = true;
        return 0;
    }
    // Not through a link, and without waiting: opened is only a regular
    // file, and the very one checked, or the lookup is done again.
    target.file = Descriptor(::openat(target.name.folder.Get(), target.name.name.c_str(),
                                      O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!target.file.Valid()) return errno == ELOOP || errno == ENOENT || errno == ENXIO ? -1 : errno;
    struct stat opened {};
    if (::fstat(target.file.Get(), &opened) != 0) return errno;
    if (opened.st_dev != target.old.st_dev || opened.st_ino != target.old.st_ino) return -1;
    // A file another user left in a shared folder under the name is
    // neither replaced (which as the super-user would give the saver's
    // content to that user) nor rewritten: the saver would write into a
    // file someone else owns and reads.
    if (PlantedByAnother(target.name.folder.Get(), opened)) return EACCES;
    target.old = opened;
    return 0;
}

}  // namespace

void WriteWholeFile(const FilePath& fileName, std::string_view bytes)
{
    const auto refuse = [&](const UnicodeString& reason) {
        throw EFCreateError(Format("Datei %s kann nicht erstellt werden. %s", {fileName, reason}));
    };
    const auto fail = [&](int err) { refuse(SysErrorMessage(err)); };

    const std::string given = fileName.OsBytes();
    SaveTarget target;
    bool notRegular = false;
    for (int lookup = 1;; ++lookup) {
        target = SaveTarget();
        const int err = OpenTarget(given, target, notRegular);
        if (err == 0) break;
        if (err > 0) fail(err);
        if (lookup == kLookups) refuse(kReplacedMeanwhile);
    }
    if (notRegular) refuse(kNotARegularFile);
    const int folder = target.name.folder.Get();
    const std::string& name = target.name.name;
    const bool replacing = target.file.Valid();
    const struct stat& old = target.old;

    RemoveLeftTemporaryFiles(folder);
    // Taken before the file is replaced: its copy, if any, goes once the
    // save is through.
    std::optional<FileIdentity> oldIdentity;
    if (replacing) oldIdentity = IdentityOf(target.file.Get());
    const std::string path = target.name.AbsolutePath(given);
    // Made with at most the old file's permissions, a replacement never
    // gives more access than the old file, even for a moment.
    const mode_t mode = replacing ? old.st_mode & 0777 : 0666;
    int rewriteFor = 0;
    for (bool named = false;; named = true) {
        Replacement file(folder);
        int err = file.Create(named, mode);
        // The folder takes no new file (a shared folder, saves.tsr beside a
        // program installed by root), or a new file could not give the
        // access the old one gave: the file itself is rewritten, once the
        // replacement is gone.
        if (err != 0 && !(replacing && (err == EACCES || err == EPERM || err == EROFS))) fail(err);
        if (err == 0 && replacing) err = KeepAttributes(file.Fd(), target.file.Get(), old);
        if (err != 0) {
            rewriteFor = err;
            break;
        }
        if ((err = WriteAll(file.Fd(), bytes)) != 0) fail(err);
        if ((err = SyncFile(file.Fd())) != 0) fail(err);
        const Naming naming = file.PutInPlace(name, replacing);
        // No way to name an unnamed file here: once more with a named one.
        if (naming.refused && !named) continue;
        if (naming.signal != 0)
            refuse(Format("Der Schritt, der die neue Datei an ihren Platz stellt, wurde abgebrochen (Signal %d)",
                          {std::to_string(naming.signal)}));
        if (naming.error != 0) fail(naming.error);
        break;
    }
    if (rewriteFor != 0) {
        if (!oldIdentity) fail(errno ? errno : EIO);
        if (const auto reason =
                RewriteInPlace(target.file.Get(), *oldIdentity, path, name, bytes, SysErrorMessage(rewriteFor)))
            refuse(*reason);
        return;
    }
    SyncFolderAt(folder);
    // A copy that a rewrite of the old file cut short kept is not needed
    // any more.
    if (oldIdentity) RemoveCopyOfCompletedSave(path, *oldIdentity);
}
