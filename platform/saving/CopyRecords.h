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

// What tells one file apart from every other, now and after its file
// system is mounted again: the handle the system gives for the file (on
// most file systems the inode together with a generation that changes when
// a removed file's inode goes to a new file) and its inode, on the file
// system that `fileSystem` names. Device numbers change from one mount to
// the next (device-mapper and loop minors, a disk plugged in again, the
// anonymous devices of some file systems), so they tell the file system
// only where it keeps no id of its own that outlives a mount, or gives no
// handle.
struct FileIdentity {
    // The file system's own lasting id, where it has one and gives handles:
    // its type and the id, as text ("ef53-..."); empty elsewhere.
    std::string fileSystem;
    dev_t device = 0;  // where fileSystem is empty; 0 where it is set
    ino_t inode = 0;
    std::string handle;  // the handle's bytes; empty where the file system gives none

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the open file `fd`; nothing when it cannot be looked at.
// A lasting id is taken only from file systems known to derive it from
// the UUID kept on their disk, so that no two file systems mounted at once
// share one (but for a copy of one's image, a snapshot, mounted beside it):
// ext2, ext3 and ext4 and btrfs (statfs's f_fsid; btrfs's differs for each
// subvolume), xfs (the UUID the system hands out; its f_fsid is the
// device). tmpfs, whose id comes anew with each mount, and the rest are
// known by their device.
std::optional<FileIdentity> IdentityOf(int fd);

// The first part of the name of every copy's folder.
inline constexpr char kCopyFolderPrefix[] = "Sicherung-";

// The name of the folder that holds the copy for the file with this
// identity: kCopyFolderPrefix, then the file system's id ("d" and the
// device where there is none), the inode and a checksum of the handle.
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
// anywhere reads as none, and so does one of an earlier kind, which knew
// its file by the device (its copy stays where it lies).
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
