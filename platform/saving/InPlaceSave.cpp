#include "platform/saving/InPlaceSave.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/SysUtils.h"
#include "platform/saving/FileSteps.h"
#include "platform/saving/FollowedLinks.h"
#include "platform/saving/SavedCopies.h"
#include "platform/saving/TestSeams.h"
#include "platform/saving/WholeFile.h"

void (*testAfterRewrite)() = nullptr;

namespace {

// How long a save waits for another program's rewrite of the same file.
constexpr auto kLockWait = std::chrono::seconds(2);

// Takes the file for this rewrite alone, waiting a little for another
// rewrite of it to end; false when that one goes on. A file system that
// keeps no locks is rewritten without one, as before there were any.
bool LockForRewrite(int fd)
{
    const auto until = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Writes `bytes` over the file from its start, cuts it to their length and
// waits until they are on the disk. Not truncated first: until the write
// is through, what it has not reached stays as it was. A kill before the
// cut can still leave the new content followed by the old one's tail; the
// copy of the old content stays until a save completes, and opening the
// file says where it lies.
int Overwrite(int fd, std::string_view bytes)
{
    if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
    if (const int err = WriteAll(fd, bytes)) return err;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    return SyncFile(fd);
}

}  // namespace

std::optional<UnicodeString> RewriteInPlace(const std::string& path, const std::string& name,
                                            std::string_view bytes, const UnicodeString& refused)
{
    // One descriptor, opened without waiting (a named pipe without a writer
    // would block the window), reads the old content and writes the new:
    // only a regular file whose old content could be read is written to,
    // and only the very file that was read. Its lock, held from before the
    // copy until the file is cut to its new length, keeps two saves of the
    // file from writing into each other; the lock goes with the descriptor,
    // also when the program is killed.
    std::string before;
    UnicodeString unreadable;
    const Descriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Valid() && !LockForRewrite(file.Get())) return UnicodeString(kSavedByAnother);
    if (!ReadOpenedFile(file.Get(), before, unreadable))
        return Format("%s. Der alte Inhalt lässt sich nicht sichern: %s", {refused, unreadable});
    const std::optional<FileIdentity> identity = IdentityOf(file.Get());
    if (!identity) return SysErrorMessage(errno);

    SavedCopy copy;
    if (const int err = copy.Make(AbsolutePath(path), *identity, name, before, bytes))
        return Format("%s. Der alte Inhalt lässt sich nicht in %s sichern: %s",
                      {refused, FilePath::FromOsBytes(SavedCopy::FirstPlace()), SysErrorMessage(err)});

    const int err = Overwrite(file.Get(), bytes);
    if (err == 0) {
        if (testAfterRewrite) testAfterRewrite();
        copy.Remove();
        return std::nullopt;
    }
    if (Overwrite(file.Get(), before) == 0) {
        // The file is as it was before this save, which may be what an
        // earlier cut-short save left: its copy stays.
        if (!copy.KeptFromBefore()) copy.Remove();
        return SysErrorMessage(err);
    }
    return Format("%s. Der alte Inhalt liegt in %s.", {SysErrorMessage(err), FilePath::FromOsBytes(copy.Path())});
}
