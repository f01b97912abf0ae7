#include "platform/saving/SavedCopies.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "platform/saving/FileSteps.h"
#include "platform/saving/FollowedLinks.h"

namespace {

// The folder of both programs' copies: a copy the designer made is named
// when the planner opens the file, and the other way round.
constexpr char kPlaceName[] = "orvalis";
// In each copy's folder: the record, and the folder holding the copy under
// the file's own name (which may be any name, the record's too).
constexpr char kRecordName[] = "Eintrag";
constexpr char kCopyFolderName[] = "Kopie";
constexpr char kCopyFolderPrefix[] = "Sicherung-";
// How long the copy of a file that no longer exists is kept.
constexpr time_t kLostFileSeconds = 30 * 24 * 60 * 60;

// The player's cache folder for copies: $XDG_CACHE_HOME, or .cache in the
// home folder; empty when the player has no home folder.
std::string CacheFolder()
{
    std::string base;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else if (home && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/') {
        base = std::string(user->pw_dir) + "/.cache";
    } else {
        return "";
    }
    return base + "/" + kPlaceName;
}

// A folder of the player's own among the system's temporary files, for a
// player without a cache folder (no home folder, or one they may not
// write). Its name is known to every user, so it counts only while it is
// the player's.
std::string TemporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp");
    return base + "/" + kPlaceName + "-" + std::to_string(::geteuid());
}

// Where copies go, in the order they are tried.
std::vector<std::string> Places()
{
    std::vector<std::string> places{CacheFolder(), TemporaryFolder()};
    if (places[0].empty()) places.erase(places.begin());
    return places;
}

// The folder is the player's own (not a link, nor another user's folder of
// the same name).
bool IsOwnFolder(const std::string& folder)
{
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// Makes the folder and any missing folder above it, each for the player
// alone; 0 once the folder is the player's own.
int MakeOwnFolder(const std::string& folder)
{
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (end == std::string::npos) break;
    }
    return IsOwnFolder(folder) ? 0 : EEXIST;
}

std::string NextCopyFolder(const std::string& copyFolder) { return copyFolder + ".neu"; }

// Calls `visit` with each name in the folder, which is the player's own;
// stops when it returns false.
template <typename Visit>
void ForEachFile(const std::string& folder, Visit visit)
{
    ForEachEntry(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), visit);
}

// Removes a copy's folder with what it holds, the record first: a kill
// meanwhile leaves a copy without a record, which is taken for no file's.
void RemoveFolder(const std::string& folder)
{
    ::unlink((folder + "/" + kRecordName).c_str());
    std::vector<std::string> inside;
    ForEachFile(folder, [&](int fd, const std::string& name) {
        if (::unlinkat(fd, name.c_str(), 0) != 0 && (errno == EISDIR || errno == EPERM)) inside.push_back(name);
        return true;
    });
    for (const std::string& name : inside) {
        const std::string below = folder + "/" + name;
        ForEachFile(below, [](int fd, const std::string& file) {
            ::unlinkat(fd, file.c_str(), 0);
            return true;
        });
        ::rmdir(below.c_str());
    }
    ::rmdir(folder.c_str());
}

// Removes a file's copy folder and the one a making of a copy that was cut
// short left beside it.
void RemoveCopyFolders(const std::string& copyFolder)
{
    RemoveFolder(copyFolder);
    RemoveFolder(NextCopyFolder(copyFolder));
}

// Writes a new file `folder`/`name` holding `bytes`; 0, or the error
// number. Where the file system allows it the file has no name until it
// is on the disk, so that a kill meanwhile leaves nothing of it.
int WriteNewFile(const std::string& folder, const std::string& name, std::string_view bytes)
{
    const std::string path = folder + "/" + name;
    if (const Descriptor unnamed(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)); unnamed.Valid()) {
        if (const int err = WriteAll(unnamed.Get(), bytes)) return err;
        if (const int err = SyncFile(unnamed.Get())) return err;
        if (LinkFile(unnamed.Get(), SelfPath(unnamed.Get()).c_str(), AT_FDCWD, path.c_str()) == 0) return 0;
    }
    // No unnamed file here, or no way to name it: written under its name.
    const Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600));
    if (!fd.Valid()) return errno;
    if (const int err = WriteAll(fd.Get(), bytes)) return err;
    return SyncFile(fd.Get());
}

std::optional<std::string> ReadOwnFile(const std::string& path)
{
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    std::string bytes;
    UnicodeString reason;
    if (!ReadOpenedFile(fd.Get(), bytes, reason)) return std::nullopt;
    return bytes;
}

std::optional<CopyRecord> ReadRecord(const std::string& copyFolder)
{
    const std::optional<std::string> text = ReadOwnFile(copyFolder + "/" + kRecordName);
    return text ? ParseRecord(*text) : std::nullopt;
}

// The copy in a copy's folder, if there is one.
std::optional<std::string> CopyIn(const std::string& copyFolder)
{
    const std::string folder = copyFolder + "/" + kCopyFolderName;
    std::optional<std::string> copy;
    ForEachFile(folder, [&](int fd, const std::string& name) {
        struct stat entry {};
        if (::fstatat(fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(entry.st_mode)) return true;
        copy = folder + "/" + name;
        return false;
    });
    return copy;
}

// A copy's folder for the file with this identity and the record in it,
// where `place` is the player's own and holds one.
struct KeptCopy {
    std::string folder;
    CopyRecord record;
};
std::optional<KeptCopy> KeptCopyIn(const std::string& place, const FileIdentity& identity)
{
    if (!IsOwnFolder(place)) return std::nullopt;
    const std::string folder = place + "/" + CopyFolderName(identity);
    std::optional<CopyRecord> record = ReadRecord(folder);
    if (!record) return std::nullopt;
    return KeptCopy{folder, std::move(*record)};
}

// The copy that a rewrite of this file cut short left in `place`, if any.
std::optional<KeptCopy> CutCopy(const std::string& place, const std::string& path, const FileIdentity& identity,
                                std::string_view bytes)
{
    std::optional<KeptCopy> kept = KeptCopyIn(place, identity);
    if (!kept || StateOf(kept->record, path, identity, bytes) != RecordedState::Cut) return std::nullopt;
    return kept;
}

// Puts the copy and its record into `place`, in place of the file's copy
// there, if any; 0, or the error number. The earlier copy goes only once
// the new one is complete, so a failure keeps it.
int MakeIn(const std::string& place, const std::string& copyFolder, const std::string& name, std::string_view bytes,
           const CopyRecord& record)
{
    if (const int err = MakeOwnFolder(place)) return err;
    const std::string next = NextCopyFolder(copyFolder);
    const std::string copies = next + "/" + kCopyFolderName;
    RemoveFolder(next);
    if (::mkdir(next.c_str(), 0700) != 0) return errno;
    int err = ::mkdir(copies.c_str(), 0700) == 0 ? 0 : errno;
    if (err == 0) err = WriteNewFile(copies, name, bytes);
    if (err == 0) err = WriteNewFile(next, kRecordName, Serialize(record));
    if (err == 0) {
        SyncFolder(copies);
        SyncFolder(next);
        RemoveFolder(copyFolder);
        if (::rename(next.c_str(), copyFolder.c_str()) != 0) err = errno;
    }
    if (err) {
        RemoveFolder(next);
        return err;
    }
    SyncFolder(place);
    return 0;
}

// Replaces the record in a copy's folder; 0, or the error number.
int Rerecord(const std::string& copyFolder, const CopyRecord& record)
{
    const std::string next = std::string(kRecordName) + ".neu";
    ::unlink((copyFolder + "/" + next).c_str());
    if (const int err = WriteNewFile(copyFolder, next, Serialize(record))) return err;
    if (::rename((copyFolder + "/" + next).c_str(), (copyFolder + "/" + kRecordName).c_str()) != 0) return errno;
    SyncFolder(copyFolder);
    return 0;
}

// The identity of the file at `path` (no link), if it exists.
std::optional<FileIdentity> IdentityAt(const std::string& path)
{
    const Descriptor fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    return fd.Valid() ? IdentityOf(fd.Get()) : std::nullopt;
}

// Removes the copies and records of files that no longer exist, or whose
// name now stands for another file, once they are 30 days old.
void RemoveCopiesOfLostFiles()
{
    const time_t now = std::time(nullptr);
    for (const std::string& place : Places()) {
        if (!IsOwnFolder(place)) continue;
        std::vector<std::string> lost;
        ForEachFile(place, [&](int fd, const std::string& name) {
            struct stat info {};
            if (name.rfind(kCopyFolderPrefix, 0) != 0 || ::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISDIR(info.st_mode) || now - info.st_mtime < kLostFileSeconds)
                return true;
            const std::optional<CopyRecord> record = ReadRecord(place + "/" + name);
            const std::optional<FileIdentity> there = record ? IdentityAt(record->path) : std::nullopt;
            if (!there || !(*there == record->identity)) lost.push_back(place + "/" + name);
            return true;
        });
        for (const std::string& folder : lost) RemoveFolder(folder);
    }
}

}  // namespace

std::optional<FilePath> CopyOfInterruptedSave(const FilePath& fileName)
{
    std::string target = fileName.OsBytes();
    if (FollowLinks(target) != 0) return std::nullopt;
    const Descriptor file(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    const std::optional<FileIdentity> identity = file.Valid() ? IdentityOf(file.Get()) : std::nullopt;
    if (!identity) return std::nullopt;
    const std::string path = AbsolutePath(target);
    // The file is read only where a copy of it is kept: an open without one
    // reads the file once, as before copies were kept.
    std::optional<std::string> bytes;
    for (const std::string& place : Places()) {
        const std::optional<KeptCopy> kept = KeptCopyIn(place, *identity);
        if (!kept) continue;
        if (!bytes) {
            std::string read;
            UnicodeString unreadable;
            if (!ReadOpenedFile(file.Get(), read, unreadable)) return std::nullopt;
            bytes = std::move(read);
        }
        if (StateOf(kept->record, path, *identity, *bytes) != RecordedState::Cut) continue;
        if (const std::optional<std::string> copy = CopyIn(kept->folder)) return FilePath::FromOsBytes(*copy);
    }
    return std::nullopt;
}

void RemoveCopyOfCompletedSave(const std::string& path, const FileIdentity& identity)
{
    for (const std::string& place : Places()) {
        if (!IsOwnFolder(place)) continue;
        const std::string folder = place + "/" + CopyFolderName(identity);
        RemoveFolder(NextCopyFolder(folder));
        const std::optional<CopyRecord> record = ReadRecord(folder);
        // Without a record the folder holds a copy of no file known.
        if (!record || (record->path == path && record->identity == identity)) RemoveFolder(folder);
    }
}

std::string SavedCopy::FirstPlace() { return Places().front(); }

int SavedCopy::Make(const std::string& path, const FileIdentity& identity, const std::string& name,
                    std::string_view before, std::string_view after)
{
    RemoveCopiesOfLostFiles();
    const std::vector<std::string> places = Places();
    const std::string folderName = CopyFolderName(identity);
    // A copy left by a rewrite of this very file that was cut short holds
    // the last content the file is known to have had whole; the file itself
    // may now be the new content in part followed by the old one's tail.
    // That copy stays, and its record notes what this save writes.
    for (const std::string& place : places) {
        std::optional<KeptCopy> kept = CutCopy(place, path, identity, before);
        const std::optional<std::string> copy = kept ? CopyIn(kept->folder) : std::nullopt;
        if (!copy) continue;
        kept->record.after = MarkOf(after);
        if (const int err = Rerecord(kept->folder, kept->record)) return err;
        identity_ = identity;
        path_ = *copy;
        keptFromBefore_ = true;
        return 0;
    }
    const CopyRecord record{path, identity, MarkOf(before), MarkOf(after)};
    int firstError = 0;
    for (const std::string& place : places) {
        const std::string folder = place + "/" + folderName;
        const int err = MakeIn(place, folder, name, before, record);
        if (err == 0) {
            identity_ = identity;
            path_ = folder + "/" + kCopyFolderName + "/" + name;
            // A copy of an earlier save elsewhere is older than this one.
            for (const std::string& other : places) {
                if (other != place && IsOwnFolder(other)) RemoveCopyFolders(other + "/" + folderName);
            }
            return 0;
        }
        if (firstError == 0) firstError = err;
    }
    return firstError;
}

void SavedCopy::Remove()
{
    if (path_.empty()) return;
    for (const std::string& place : Places()) {
        if (IsOwnFolder(place)) RemoveCopyFolders(place + "/" + CopyFolderName(identity_));
    }
    path_.clear();
}
