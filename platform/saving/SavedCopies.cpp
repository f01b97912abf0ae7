#include "platform/saving/SavedCopies.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/SysUtils.h"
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
// Beside them, what the save set out to write and, where it set out from a
// file an earlier save left cut, what that held.
constexpr char kContentPrefix[] = "Inhalt-";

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
// alone, each on the disk with its name; 0 once the folder is the
// player's own. `atPlace` tells whether a failure lies with the folder
// itself rather than with one above it.
int MakeOwnFolder(const std::string& folder, bool& atPlace)
{
    atPlace = false;
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        atPlace = end == std::string::npos;
        if (::mkdir(part.c_str(), 0700) == 0)
            SyncFolder(part.substr(0, part.rfind('/') + 1));
        else if (errno != EEXIST)
            return errno;
        if (atPlace) break;
    }
    return IsOwnFolder(folder) ? 0 : EEXIST;
}

// Beside a copy's folder, the folder that a making of a copy fills before
// it takes the copy folder's place.
constexpr char kNextEnd[] = ".neu";
std::string NextCopyFolder(const std::string& copyFolder) { return copyFolder + kNextEnd; }

// What a copy's folder is renamed to, in one step, before anything in it
// goes: this mark and a number that no other folder of the place carries.
constexpr char kGoingMark[] = ".weg-";

// Calls `visit` with each name in the folder, which is the player's own;
// stops when it returns false.
template <typename Visit>
void ForEachFile(const std::string& folder, Visit visit)
{
    ForEachEntry(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), visit);
}

// Removes a folder that no copy is read from (one marked as going, or a
// making's) with what it holds: its files and the files of the folders in
// it.
void RemoveContentAndFolder(const std::string& folder)
{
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

// Renames a copy's folder to a name marked as going; that name, or empty
// where there is no such folder (any more) or it cannot be renamed, and
// then it stays whole with its record.
std::string MarkAsGoing(const std::string& folder)
{
    static std::atomic<unsigned> counter = 0;
    const std::string own = folder + kGoingMark + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Another folder of the name, left by a killed process of the same
        // number, is not replaced: the next number is tried.
        const std::string going = own + std::to_string(++counter);
        if (::rename(folder.c_str(), going.c_str()) == 0) return going;
        if (errno != EEXIST && errno != ENOTEMPTY) break;
    }
    return "";
}

std::string FolderAbove(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// Removes a copy's folder with what it holds. It goes in one step: it is
// renamed to a name that marks it as going, the rename is on the disk, and
// only then does its content go. A kill at any moment leaves the whole
// copy with its record under the copy folder's name, or a folder that
// opens and saves sweep as left (SweepLeftFolders).
void RemoveFolder(const std::string& folder)
{
    const std::string going = MarkAsGoing(folder);
    if (going.empty()) return;
    SyncFolder(FolderAbove(folder));
    RemoveContentAndFolder(going);
}

// The name is that of a folder a kill left in a place: a copy's folder
// marked as going, or a making's that had not taken its copy folder's
// place.
bool IsLeftFolderName(const std::string& name)
{
    if (name.rfind(kCopyFolderPrefix, 0) != 0) return false;
    return name.find(kGoingMark) != std::string::npos ||
           (name.size() > std::strlen(kNextEnd) && name.ends_with(kNextEnd));
}

// The folder `folder` (a making's, which is held while it goes on) held
// until the returned descriptor closes; not valid where it is not the
// player's folder, another process holds it, or it went before it was
// held.
Descriptor HoldFolder(const std::string& folder)
{
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) return fd;
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return Descriptor();
    }
    // Still the folder of that name: not one that a sweep removed between
    // the open and the lock.
    struct stat held {}, named {};
    if (::fstat(fd.Get(), &held) != 0 || ::lstat(folder.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino || held.st_uid != ::geteuid())
        return Descriptor();
    return fd;
}

// Removes the folders that kills left in the places that are the player's
// own: copies' folders marked as going, and makings' folders that no
// making holds. Nothing else there is touched, copies of an earlier kind
// of record neither.
void SweepLeftFolders(const std::vector<std::string>& places)
{
    for (const std::string& place : places) {
        if (!IsOwnFolder(place)) continue;
        std::vector<std::string> left;
        ForEachFile(place, [&](int, const std::string& name) {
            if (IsLeftFolderName(name)) left.push_back(place + "/" + name);
            return true;
        });
        for (const std::string& folder : left) {
            if (const Descriptor held = HoldFolder(folder); held.Valid()) RemoveContentAndFolder(folder);
        }
    }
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

// The name in a copy's folder of what a save set out from, where that was
// not the copy's content but what an earlier save left cut.
std::string ContentName(const ContentMark& mark)
{
    std::ostringstream name;
    name << kContentPrefix << mark.size << '-' << std::hex << mark.sum;
    return name.str();
}

// Writes what a save sets out from into the copy's folder under its name,
// where it is not there yet; 0, or the error number.
int WriteContent(const std::string& copyFolder, std::string_view bytes)
{
    const std::string name = ContentName(MarkOf(bytes));
    const std::optional<std::string> there = ReadOwnFile(copyFolder + "/" + name);
    if (there && *there == bytes) return 0;
    ::unlink((copyFolder + "/" + name).c_str());
    return WriteNewFile(copyFolder, name, bytes);
}

// Removes the contents the record does not name (an earlier save's).
void RemoveContentsBut(const std::string& copyFolder, const CopyRecord& record)
{
    const std::string start = ContentName(record.start);
    ForEachFile(copyFolder, [&](int fd, const std::string& name) {
        if (name.rfind(kContentPrefix, 0) == 0 && name != start) ::unlinkat(fd, name.c_str(), 0);
        return true;
    });
}

// A copy's folder for the file with this identity, the record in it and
// the copy, where `place` is the player's own and holds both.
struct KeptCopy {
    std::string folder;
    CopyRecord record;
    std::string copy;
};
std::optional<KeptCopy> KeptCopyIn(const std::string& place, const FileIdentity& identity)
{
    if (!IsOwnFolder(place)) return std::nullopt;
    const std::string folder = place + "/" + CopyFolderName(identity);
    std::optional<CopyRecord> record = ReadRecord(folder);
    if (!record) return std::nullopt;
    std::optional<std::string> copy = CopyIn(folder);
    if (!copy) return std::nullopt;
    return KeptCopy{folder, std::move(*record), std::move(*copy)};
}

// A content the kept copy's record names, if it lies there as recorded.
std::optional<std::string> RecordedContent(const KeptCopy& kept, const ContentMark& mark)
{
    std::optional<std::string> bytes;
    if (mark == kept.record.before) bytes = ReadOwnFile(kept.copy);
    if (!bytes || !(MarkOf(*bytes) == mark)) bytes = ReadOwnFile(kept.folder + "/" + ContentName(mark));
    if (!bytes || !(MarkOf(*bytes) == mark)) return std::nullopt;
    return bytes;
}

// What a kept copy's record says about the file at `path` with `identity`
// and content `bytes`.
enum class RecordedState {
    OtherFile,  // the record, and so the copy, belongs to another file
    Whole,      // the file holds the content before or after the save whole: the copy is stale
    Cut,        // the save was cut short: the file may be mixed, the copy holds its last whole content
    Other,      // something else: another program saved the file since, or the record's contents are gone
};
RecordedState StateOf(const KeptCopy& kept, const std::string& path, const FileIdentity& identity,
                      std::string_view bytes)
{
    const CopyRecord& record = kept.record;
    if (!RecordsFile(record, path, identity)) return RecordedState::OtherFile;
    const ContentMark now = MarkOf(bytes);
    if (now == record.before || now == record.after) return RecordedState::Whole;
    const std::optional<std::string> start = RecordedContent(kept, record.start);
    if (!start) return RecordedState::Other;
    return IsCutShort(record, *start, bytes) ? RecordedState::Cut : RecordedState::Other;
}

// Puts the copy and its record into `place`, in place of the file's copy
// there, if any; 0, or the error number, with `atPlace` false where a
// folder above the place is missing and cannot be made. The new copy is
// made whole in a folder of its own beside, which takes the copy folder's
// name in one step; the earlier copy steps aside just before, marked as
// going, and goes once the new one is in place, so that a failure keeps
// it. The file itself is not touched until this is through, so a kill
// meanwhile loses nothing, and what it leaves the next open or save
// sweeps.
int MakeIn(const std::string& place, const std::string& copyFolder, const std::string& name, std::string_view bytes,
           const CopyRecord& record, bool& atPlace)
{
    if (const int err = MakeOwnFolder(place, atPlace)) return err;
    const std::string next = NextCopyFolder(copyFolder);
    const std::string copies = next + "/" + kCopyFolderName;
    // Held while it is filled: another program's sweep leaves it alone.
    // No other making of this copy goes on, as the file's lock is held;
    // only a sweep may hold the folder for a moment, or have taken it
    // before it was held.
    Descriptor held;
    for (int attempt = 0; !held.Valid(); ++attempt) {
        if (attempt == 3) return EAGAIN;
        if (::mkdir(next.c_str(), 0700) == 0) {
            held = HoldFolder(next);
        } else if (errno != EEXIST) {
            return errno;
        } else if (const Descriptor left = HoldFolder(next); left.Valid()) {
            // Left by a making that a kill cut short.
            RemoveContentAndFolder(next);
        }
    }
    int err = ::mkdir(copies.c_str(), 0700) == 0 ? 0 : errno;
    if (err == 0) err = WriteNewFile(copies, name, bytes);
    if (err == 0) err = WriteNewFile(next, kRecordName, Serialize(record));
    std::string going;
    if (err == 0) {
        SyncFolder(copies);
        SyncFolder(next);
        going = MarkAsGoing(copyFolder);
        if (::rename(next.c_str(), copyFolder.c_str()) != 0) {
            err = errno;
            if (!going.empty()) ::rename(going.c_str(), copyFolder.c_str());
        }
    }
    if (err) {
        RemoveContentAndFolder(next);
        return err;
    }
    SyncFolder(place);
    if (!going.empty()) RemoveContentAndFolder(going);
    return 0;
}

// Replaces the record in a copy's folder; 0, or the error number.
int Rerecord(const std::string& copyFolder, const CopyRecord& record)
{
    const std::string next = std::string(kRecordName) + ".neu";
    ::unlink((copyFolder + "/" + next).c_str());
    if (const int err = WriteNewFile(copyFolder, next, Serialize(record))) return err;
    SyncFolder(copyFolder);
    if (::rename((copyFolder + "/" + next).c_str(), (copyFolder + "/" + kRecordName).c_str()) != 0) return errno;
    SyncFolder(copyFolder);
    return 0;
}

}  // namespace

std::optional<FilePath> CopyOfInterruptedSave(const FilePath& fileName)
{
    SweepLeftFolders(Places());
    const std::string given = fileName.OsBytes();
    ResolvedName target;
    if (ResolveName(given, target) != 0 || !target.file.Valid()) return std::nullopt;
    const Descriptor file(
        ::openat(target.folder.Get(), target.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    const std::optional<FileIdentity> identity = file.Valid() ? IdentityOf(file.Get()) : std::nullopt;
    if (!identity) return std::nullopt;
    const std::string path = target.AbsolutePath(given);
    // The file is read only where a copy of it is kept: an open without one
    // reads the file once, as before copies were kept. It is read while no
    // rewrite of it goes on, which would show a mixed file for a moment.
    std::optional<std::string> bytes;
    for (const std::string& place : Places()) {
        const std::optional<KeptCopy> kept = KeptCopyIn(place, *identity);
        if (!kept) continue;
        if (!bytes) {
            if (!LockFile(file.Get(), LOCK_SH))
                throw EFOpenError(Format("Datei %s kann nicht geöffnet werden. %s",
                                               {fileName, UnicodeString(kSavedByAnother)}));
            std::string read;
            UnicodeString unreadable;
            if (!ReadOpenedFile(file.Get(), read, unreadable)) return std::nullopt;
            bytes = std::move(read);
        }
        switch (StateOf(*kept, path, *identity, *bytes)) {
        case RecordedState::Cut:
            return FilePath::FromOsBytes(kept->copy);
        case RecordedState::Whole:
            // A save that completed was killed before its copy went: the
            // lock keeps any save of the file from needing it now.
            RemoveFolder(kept->folder);
            break;
        case RecordedState::OtherFile:
        case RecordedState::Other:
            break;
        }
    }
    return std::nullopt;
}

void RemoveCopyOfCompletedSave(const std::string& path, const FileIdentity& identity)
{
    const std::vector<std::string> places = Places();
    SweepLeftFolders(places);
    for (const std::string& place : places) {
        if (!IsOwnFolder(place)) continue;
        const std::string folder = place + "/" + CopyFolderName(identity);
        const std::optional<CopyRecord> record = ReadRecord(folder);
        // Without a record the folder holds a copy of no file known.
        if (!record || RecordsFile(*record, path, identity)) RemoveFolder(folder);
    }
}

int SavedCopy::Make(const std::string& path, const FileIdentity& identity, const std::string& name,
                    std::string_view before, std::string_view after)
{
    const std::vector<std::string> places = Places();
    const std::string folderName = CopyFolderName(identity);
    SweepLeftFolders(places);
    // A copy left by a rewrite of this very file that was cut short holds
    // the last content the file is known to have had whole; the file itself
    // may now be the new content in part followed by the old one's tail.
    // That copy stays, and its record notes what this save sets out from
    // and what it writes.
    for (const std::string& place : places) {
        std::optional<KeptCopy> kept = KeptCopyIn(place, identity);
        if (!kept || StateOf(*kept, path, identity, before) != RecordedState::Cut) continue;
        CopyRecord& record = kept->record;
        record.path = path;
        record.start = MarkOf(before);
        record.after = MarkOf(after);
        record.afterSteps = StepsOf(after);
        int err = WriteContent(kept->folder, before);
        if (err == 0) err = Rerecord(kept->folder, record);
        if (err != 0) {
            failedPlace_ = place;
            return err;
        }
        RemoveContentsBut(kept->folder, record);
        identity_ = identity;
        path_ = kept->copy;
        keptFromBefore_ = true;
        return 0;
    }
    const CopyRecord record{path, identity, MarkOf(before), MarkOf(before), MarkOf(after), StepsOf(after)};
    int failure = 0;
    bool failureAtPlace = false;
    for (const std::string& place : places) {
        const std::string folder = place + "/" + folderName;
        bool atPlace = false;
        const int err = MakeIn(place, folder, name, before, record, atPlace);
        if (err == 0) {
            identity_ = identity;
            path_ = folder + "/" + kCopyFolderName + "/" + name;
            // A copy of an earlier save elsewhere is older than this one.
            for (const std::string& other : places) {
                if (other != place && IsOwnFolder(other)) RemoveFolder(other + "/" + folderName);
            }
            return 0;
        }
        // Named is the first place that is there and failed, or else the
        // first: a player without a home folder is told of the folder that
        // stands in the way among the temporary files.
        if (failure == 0 || (atPlace && !failureAtPlace)) {
            failure = err;
            failureAtPlace = atPlace;
            failedPlace_ = place;
        }
    }
    return failure;
}

void SavedCopy::Remove()
{
    if (path_.empty()) return;
    for (const std::string& place : Places()) {
        if (IsOwnFolder(place)) RemoveFolder(place + "/" + CopyFolderName(identity_));
    }
    path_.clear();
}
