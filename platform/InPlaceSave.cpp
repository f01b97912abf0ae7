#include "InPlaceSave.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSteps.h"
#include "SavedCopies.h"
#include "SysUtils.h"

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
    // and only the very file that was read.
    std::string before;
    UnicodeString unreadable;
    const Descriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!ReadOpenedFile(file.Get(), before, unreadable))
        return Format("%s. Der alte Inhalt lässt sich nicht sichern: %s", {refused, unreadable});
    struct stat wasRead {};
    if (::fstat(file.Get(), &wasRead) != 0) return SysErrorMessage(errno);

    SavedCopy copy;
    if (const int err = copy.Make(wasRead.st_dev, wasRead.st_ino, name, before))
        return Format("%s. Der alte Inhalt lässt sich nicht in %s sichern: %s",
                      {refused, FilePath::FromOsBytes(SavedCopy::FirstPlace()), SysErrorMessage(err)});

    const int err = Overwrite(file.Get(), bytes);
    if (err == 0) {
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
