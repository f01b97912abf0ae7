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

std::optional<UnicodeString> RewriteInPlace(const std::string& path, std::string_view bytes,
                                            const UnicodeString& refused)
{
    // Read through a descriptor of its own, opened without waiting (a named
    // pipe without a writer would block the window); only a regular file
    // whose old content could be read is written to, and only the very
    // file that was read.
    std::string before;
    UnicodeString unreadable;
    const Descriptor reading(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!reading.Valid()) unreadable = SysErrorMessage(errno);
    if (!reading.Valid() || !ReadOpenedFile(reading.Get(), before, unreadable))
        return Format("%s. Der alte Inhalt lässt sich nicht sichern: %s", {refused, unreadable});
    const Descriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.Valid()) return SysErrorMessage(errno);
    struct stat wasRead {}, toWrite {};
    if (::fstat(reading.Get(), &wasRead) != 0 || ::fstat(file.Get(), &toWrite) != 0) return SysErrorMessage(errno);
    // The name was given to another file meanwhile.
    if (wasRead.st_dev != toWrite.st_dev || wasRead.st_ino != toWrite.st_ino) return refused;

    SavedCopy copy;
    const std::string name = path.substr(path.rfind('/') + 1);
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
