#pragma once
// Platform internal: the record that lies beside the copy a rewrite in
// place keeps (SavedCopies.h). It says which file the copy belongs to and
// what the save set out to write, so that a copy is never taken for
// another file's, and a copy whose save did finish is known to be stale.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What tells one file apart from every other: its device and inode, and
// where the file system has one, the handle the system gives for the file
// (on most file systems the inode together with a generation that changes
// when a removed file's inode goes to a new file).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string handle;  // the handle's bytes; empty where the file system gives none

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the open file `fd`; nothing when it cannot be looked at.
std::optional<FileIdentity> IdentityOf(int fd);

// The name of the folder that holds the copy for the file with this
// identity.
std::string CopyFolderName(const FileIdentity& identity);

// A content's size and checksum.
struct ContentMark {
    std::uint64_t size = 0, sum = 0;
    friend bool operator==(const ContentMark&, const ContentMark&) = default;
};
ContentMark MarkOf(std::string_view bytes);

struct CopyRecord {
    std::string path;  // the file's absolute path
    FileIdentity identity;
    ContentMark before;  // what the copy holds: the file's last whole content
    ContentMark after;   // what the save set out to write
};

std::string Serialize(const CopyRecord& record);
std::optional<CopyRecord> ParseRecord(std::string_view text);

// What a record says about the file at `path` with `identity` and content
// `bytes`.
enum class RecordedState {
    OtherFile,  // the record, and so the copy, belongs to another file
    Whole,      // the file holds the content before or after the save whole
    Cut,        // the save was cut short: the file may be mixed
};
RecordedState StateOf(const CopyRecord& record, const std::string& path, const FileIdentity& identity,
                      std::string_view bytes);
