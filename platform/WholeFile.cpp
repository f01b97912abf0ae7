#include "WholeFile.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SysUtils.h"

namespace {

AnsiString SystemReason(int err) { return Ansi(std::strerror(err)); }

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
bool ReadRegularFile(const std::string& path, std::string& bytes, AnsiString& reason)
{
    // Opened without waiting (a named pipe without a writer would block the
    // window) and judged by the descriptor, so what is read is what was
    // checked, even when the name is replaced meanwhile.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = SystemReason(EISDIR);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = Ansi("Keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket)");
        return false;
    }
    const AnsiString tooLarge =
        Format("Die Datei ist größer als %d MiB", {std::to_string(kMaxFileBytes / (1024 * 1024))});
    if (info.st_size > kMaxFileBytes) {
        reason = tooLarge;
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
            reason = SystemReason(errno);
            return false;
        }
        if (n == 0) return true;
        if (static_cast<std::int64_t>(bytes.size()) + n > kMaxFileBytes) {
            reason = tooLarge;
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

}  // namespace

std::string ReadWholeFile(const AnsiString& fileName)
{
    std::string bytes;
    AnsiString reason;
    if (!ReadRegularFile(OsPath(fileName), bytes, reason))
        throw EFOpenError(Format("Datei %s kann nicht geöffnet werden. %s", {fileName, reason}));
    return bytes;
}

void WriteWholeFile(const AnsiString& fileName, std::string_view bytes)
{
    QSaveFile file(QString::fromStdString(OsPath(fileName)));
    const auto fail = [&](const QString& reason) {
        throw EFCreateError(Format("Datei %s kann nicht erstellt werden. %s",
                                   {fileName, Ansi(reason.toStdString())}));
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    // The device buffers small writes; a buffer that cannot be written out
    // must fail here, as commit() would otherwise put the truncated file in
    // place of the old one.
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        fail(reason);
    }
    if (!file.commit()) fail(file.errorString());
}
