#include "platform/saving/FileSteps.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/SysUtils.h"
#include "platform/saving/TestSeams.h"
#include "platform/saving/WholeFile.h"

void (*testOnSync)(int fd) = nullptr;

bool ReadOpenedFile(int fd, std::string& bytes, UnicodeString& reason)
{
    // Judged by the descriptor, so what is read is what was checked, even
    // when the name is replaced meanwhile.
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        reason = SysErrorMessage(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = SysErrorMessage(EISDIR);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = kNotARegularFile;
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
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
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

__attribute__((no_sanitize("address", "undefined"))) int LinkFile(int fd, const char* self, int folder, const char* name)
{
    if (::linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    // Without /proc the descriptor itself is linked (allowed to fewer).
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    return errno;
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A file system that takes nothing without saying why would keep
        // the loop going for ever; a write that makes no progress counts as
        // a full device, as the common full-write helpers take it.
        if (n == 0) return ENOSPC;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

int SyncFile(int fd)
{
    // A file system that reserves space late (network, quotas) reports a
    // full disk only here.
    if (::fsync(fd) != 0 && errno != EINVAL) return errno;
    if (testOnSync) testOnSync(fd);
    return 0;
}

void SyncFolder(const std::string& folder)
{
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid() && ::fsync(fd.Get()) == 0 && testOnSync) testOnSync(fd.Get());
}

void SyncFolderAt(int folder)
{
    const Descriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid() && ::fsync(fd.Get()) == 0 && testOnSync) testOnSync(fd.Get());
}

bool LockFile(int fd, int how)
{
    // A lock of the open file itself, not of the process: it goes with the
    // descriptor, and a lock of the other kind (flock, which anyone who may
    // read the file can take alone) holds nothing up here. A lock of this
    // kind taken alone needs a descriptor open for writing, so only a user
    // who may write the file can keep readers waiting.
    struct flock lock {};
    lock.l_type = how == LOCK_EX ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file, however long it grows
    // As long as a second save of the same file waits for the first.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
        if (errno == EINTR) continue;
        // Anything but a lock held elsewhere (ENOLCK from a file system
        // that keeps no locks, EINVAL from one that keeps none of this
        // kind): the file is read and written without one.
        if (errno != EAGAIN && errno != EACCES) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
