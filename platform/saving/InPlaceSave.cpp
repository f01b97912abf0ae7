#include "platform/saving/InPlaceSave.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SysUtils.h"
#include "platform/saving/FileSteps.h"
#include "platform/saving/SavedCopies.h"
#include "platform/saving/TestSeams.h"
#include "platform/saving/WholeFile.h"

void (*testAfterRewrite)() = nullptr;
void (*testBeforeCut)() = nullptr;
void (*testBeforeRewrite)() = nullptr;

namespace {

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
    if (testBeforeCut) testBeforeCut();
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    return SyncFile(fd);
}

}  // namespace

std::optional<UnicodeString> RewriteInPlace(int fd, const FileIdentity& identity, const std::string& path,
                                            const std::string& name, std::string_view bytes,
                                            const UnicodeString& refused)
{
    // The one descriptor the save opened reads the old content and writes
    // the new: only the very file that was checked is read and written.
    // Its lock, held from before the copy until the file is cut to its new
    // length, keeps two saves of the file from writing into each other,
    // and an open from reading it meanwhile.
    if (!LockFile(fd, LOCK_EX)) return UnicodeString(kSavedByAnother);
    std::string before;
    UnicodeString unreadable;
    if (::lseek(fd, 0, SEEK_SET) != 0 || !ReadOpenedFile(fd, before, unreadable)) {
        if (unreadable.IsEmpty()) unreadable = SysErrorMessage(errno);
        return Format("%s. Der alte Inhalt lässt sich nicht sichern: %s", {refused, unreadable});
    }

    SavedCopy copy;
    if (const int err = copy.Make(path, identity, name, before, bytes))
        return Format("%s. Der alte Inhalt lässt sich nicht in %s sichern: %s",
                      {refused, FilePath::FromOsBytes(copy.FailedPlace()), SysErrorMessage(err)});

    // Setuid and setgid go before a byte of the new content is written, as
    // any write drops them: the system keeps them only for writes of the
    // super-user, whose save would otherwise leave new content that runs
    // with the owner's rights. Someone else who may write but not change
    // the permissions has them dropped by the write itself.
    struct stat info {};
    const mode_t privileges = S_ISUID | S_ISGID;
    if (::fstat(fd, &info) != 0 || ((info.st_mode & privileges) != 0 &&
                                     ::fchmod(fd, info.st_mode & 07777 & ~privileges) != 0 &&
                                     !(errno == EPERM && ::geteuid() != 0))) {
        const int err = errno;
        if (!copy.KeptFromBefore()) copy.Remove();
        return SysErrorMessage(err);
    }

    if (testBeforeRewrite) testBeforeRewrite();
    const int err = Overwrite(fd, bytes);
    if (err == 0) {
        if (testAfterRewrite) testAfterRewrite();
        copy.Remove();
        return std::nullopt;
    }
    if (Overwrite(fd, before) == 0) {
        // The file is as it was before this save, which may be what an
        // earlier cut-short save left: its copy stays.
        if (!copy.KeptFromBefore()) copy.Remove();
        return SysErrorMessage(err);
    }
    return Format("%s. Der alte Inhalt liegt in %s.", {SysErrorMessage(err), FilePath::FromOsBytes(copy.Path())});
}
