#pragma once
// Platform internal: the system-call steps that reading and saving whole
// files share. A step that fails gives the error number of the call that
// failed (0 when all went well), so that the message names the system's
// reason.
#include <dirent.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/UnicodeString.h"

// A descriptor, closed when it goes out of scope, however that happens.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// The reason a named pipe, a socket or a device is neither read nor saved.
inline constexpr char kNotARegularFile[] = "Keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket)";

// The reason an open or a save gives while another program rewrites the
// same file.
inline constexpr char kSavedByAnother[] = "Die Datei wird gerade von einem anderen Programm gespeichert";

// Takes the lock on the open file `fd`, shared (LOCK_SH, for reading) or
// alone (LOCK_EX, for a rewrite; `fd` must be open for writing), waiting
// two seconds at the most for a rewrite of another program to end; false
// when it goes on. The lock is an open-file-description lock of the whole
// file (F_OFD_SETLK), which only a descriptor open for writing can take
// alone: a user who may only read the file can keep no reader waiting
// (the flock of such a user is another kind and holds nothing up), but
// can, by holding a read lock, keep a rewrite in place from starting. A
// file system that keeps no locks is read and written without one. The
// lock goes with the descriptor, also when the program is killed.
bool LockFile(int fd, int how);

// Reads the opened file whole into `bytes`; false with the reason when it
// is no regular file of at most kMaxFileBytes or cannot be read. A
// descriptor below 0 is an open that failed just before, with its errno.
bool ReadOpenedFile(int fd, std::string& bytes, UnicodeString& reason);

// The name under which the process reaches its own open file `fd`.
inline std::string SelfPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives the open unnamed file `fd`, reached as `self` (its SelfPath, made
// beforehand), the name `name` in `folder`; 0, or the error number.
// Nothing but system calls: it also runs in a process that shares the
// program's memory on a stack of its own.
int LinkFile(int fd, const char* self, int folder, const char* name);

// Calls `visit` with the descriptor of the folder and each name in it but
// "." and ".."; stops when it returns false. Takes over `fd`, the opened
// folder (nothing happens when it is below 0).
template <typename Visit>
void ForEachEntry(int fd, Visit visit)
{
    if (fd < 0) return;
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!visit(::dirfd(entries), name)) break;
    }
    ::closedir(entries);
}

// Writes every byte from the descriptor's offset on; a write that takes
// none of them fails with ENOSPC.
int WriteAll(int fd, std::string_view bytes);
// Waits until what was written to the file is on the disk.
int SyncFile(int fd);
// Waits until the folder's entries (a name made, changed or removed) are
// on the disk. A folder that cannot be opened for it is passed over: by
// then the file is in place, and a save that reported failure after that
// would say the old file stayed when it did not.
void SyncFolder(const std::string& folder);
// The same for the folder held open as `folder` (also an O_PATH one).
void SyncFolderAt(int folder);
