#include "WholeFile.h"

#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "QtGlue.h"
#include "SysUtils.h"

namespace {

// Closes the descriptor when the reading is over, however it ends.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

// Reads the regular file at `path` whole into `bytes`; false with the reason
// when it cannot be read or is no regular file of at most kMaxFileBytes.
bool ReadRegularFile(const std::string& path, std::string& bytes, UnicodeString& reason)
{
    // Opened without waiting (a named pipe without a writer would block the
    // window) and judged by the descriptor, so what is read is what was
    // checked, even when the name is replaced meanwhile.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        reason = SysErrorMessage(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = SysErrorMessage(EISDIR);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "Keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket)";
        return false;
    }
    const auto tooLarge = [] {
        return Format("Die Datei ist größer als %d MiB", {std::to_string(kMaxFileBytes / (1024 * 1024))});
    };
    if (info.st_size > kMaxFileBytes) {
        reason = tooLarge();
        return false;
    }
    // The size may have changed since; the bound holds for what is read.
    bytes.clear();
    bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = SysErrorMessage(errno);
            return false;
        }
        if (n == 0) return true;
        if (static_cast<std::int64_t>(bytes.size()) + n > kMaxFileBytes) {
            reason = tooLarge();
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

// Writes every byte through the descriptor and waits until they are on the
// disk; 0, or the error number of the call that failed. QFileDevice turns a
// short write (the disk filled up part-way) into "Unknown error" and loses
// the system's reason, so the bytes go past it.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    // A file system that reserves space late (network, quotas) reports a
    // full disk only here.
    if (::fsync(fd) != 0 && errno != EINVAL) return errno;
    return 0;
}

// The descriptor refers to the file at `path` itself, not to a temporary
// file beside it.
bool IsTheFile(int fd, const std::string& path)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Writes the bytes into the opened save file and commits it; the reason
// when anything fails. `before`, when given, is put back should a write in
// place of the file fail part-way.
std::optional<UnicodeString> Save(QSaveFile& file, const std::string& path, std::string_view bytes,
                               const std::string* before)
{
    const int fd = file.handle();
    if (const int err = WriteAll(fd, bytes)) {
        if (before && IsTheFile(fd, path) && ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0)
            WriteAll(fd, *before);
        // A cancelled commit removes the temporary file, and only closes a
        // file written in place (the save file's destructor would remove
        // that file itself).
        file.cancelWriting();
        file.commit();
        return SysErrorMessage(err);
    }
    if (!file.commit()) return FromQText(file.errorString());
    return std::nullopt;
}

}  // namespace

std::string ReadWholeFile(const FilePath& fileName)
{
    std::string bytes;
    UnicodeString reason;
    if (!ReadRegularFile(fileName.OsBytes(), bytes, reason))
        throw EFOpenError(Format("Datei %s kann nicht geöffnet werden. %s", {fileName, reason}));
    return bytes;
}

void WriteWholeFile(const FilePath& fileName, std::string_view bytes)
{
    const std::string& path = fileName.OsBytes();
    const auto fail = [&](const UnicodeString& reason) {
        throw EFCreateError(Format("Datei %s kann nicht erstellt werden. %s", {fileName, reason}));
    };

    const QString name = QPath(fileName);
    // Qt names files by text: a name that is no text in the file system's
    // encoding would be written under another name.
    if (FromQPath(name) != fileName) fail(SysErrorMessage(EILSEQ));
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly)) {
        if (const auto reason = Save(file, path, bytes, nullptr)) fail(*reason);
        return;
    }

    // The folder takes no temporary file (a shared folder, saves.tsr beside
    // a program installed by root), but the file itself may be writable: it
    // is then rewritten in place. Only a file whose old content could be
    // read is, so that it can be put back should the write fail part-way.
    const UnicodeString refused = FromQText(file.errorString());
    std::string before;
    UnicodeString unreadable;
    if (!ReadRegularFile(path, before, unreadable)) fail(refused);
    QSaveFile inPlace(name);
    inPlace.setDirectWriteFallback(true);
    if (!inPlace.open(QIODevice::WriteOnly)) fail(refused);
    if (const auto reason = Save(inPlace, path, bytes, &before)) fail(*reason);
}
