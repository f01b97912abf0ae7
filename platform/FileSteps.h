#pragma once
// Platform internal: the system-call steps that reading and saving whole
// files share. A step that fails gives the error number of the call that
// failed (0 when all went well), so that the message names the system's
// reason.
#include <unistd.h>

#include <string>
#include <string_view>

#include "UnicodeString.h"

// A descriptor, closed when it goes out of scope, however that happens.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// The reason a named pipe, a socket or a device is neither read nor saved.
inline constexpr char kNotARegularFile[] = "Keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket)";

// Reads the opened file whole into `bytes`; false with the reason when it
// is no regular file of at most kMaxFileBytes or cannot be read.
bool ReadOpenedFile(int fd, std::string& bytes, UnicodeString& reason);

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
