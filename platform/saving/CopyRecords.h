#pragma once
// Platform internal: the record that lies beside the copy a rewrite in
// place keeps (SavedCopies.h). It says which file the copy belongs to,
// what the file held when the save set out and what the save set out to
// write, so that a copy is never taken for another file's, a copy whose
// save did finish is known to be stale, and a file is said to be cut short
// only where its content is what a cut of that save leaves.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The checksums of a content's beginnings: of its first kStepBytes bytes,
// of its first 2 x kStepBytes and so on. A write cut short, by a kill or a
// lost power supply, ends on such a step (a page of the system's memory,
// a block of the disk) or at the end of what it wrote.
constexpr std::uint64_t kStepBytes = 512;
std::vector<std::uint64_t> StepsOf(std::string_view bytes);

struct CopyRecord {
    std::string path;  // the file's absolute path when the save set out
    FileIdentity identity;
    ContentMark before;  // what the copy holds: the file's last whole content
    ContentMark start;   // what the file held when the save set out: `before`, or what a cut save left
    ContentMark after;   // what the save set out to write
    std::vector<std::uint64_t> afterSteps;  // StepsOf what it set out to write
};

// The record as text, with a checksum of its own: a record damaged
// anywhere reads as none.
std::string Serialize(const CopyRecord& record);
std::optional<CopyRecord> ParseRecord(std::string_view text);

// The record belongs to the file at the absolute `path` with `identity`.
// Where the file system gives a handle, the handle tells the file, under
// whatever name it lies now; elsewhere an inode may have gone to a new
// file, and the path must be the same too.
bool RecordsFile(const CopyRecord& record, const std::string& path, const FileIdentity& identity);

// `now` is what the recorded save, which set out from `start`, leaves when
// it is cut short: the new content's beginning followed by the rest of the
// content it set out from (as long as that, or cut to the new content's
// length), or the new content's beginning alone.
bool IsCutShort(const CopyRecord& record, std::string_view start, std::string_view now);
