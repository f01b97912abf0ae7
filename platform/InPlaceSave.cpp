#include "InPlaceSave.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "FileSteps.h"
#include "SysUtils.h"

namespace {

// The player's cache folder for this program: $XDG_CACHE_HOME, or .cache
// in the home folder, followed by the program's name; empty when the
// player has no home folder.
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
    return base + "/" + program_invocation_short_name;
}

// The system's folder for temporary files.
std::string TemporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp");
}

// Makes the folder and any missing folder above it, each for the player
// alone.
int MakeFolders(const std::string& folder)
{
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (end == std::string::npos) return 0;
    }
}

// A copy of a file's old content, in a fresh folder of its own, kept until
// the file holds what it should.
class SavedCopy {
public:
    // Writes the copy under the file's own name and waits until it is on
    // the disk; 0, or the error number of the step that failed.
    int Make(const std::string& place, const std::string& name, std::string_view bytes)
    {
        if (const int err = MakeFolders(place)) return err;
        std::string folder = place + "/Sicherung-XXXXXX";
        if (!::mkdtemp(folder.data())) return errno;
        folder_ = folder;
        path_ = folder + "/" + name;
        const Descriptor fd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
        int err = fd.Valid() ? WriteAll(fd.Get(), bytes) : errno;
        if (!err) err = SyncFile(fd.Get());
        if (err) {
            Remove();
            return err;
        }
        SyncFolder(folder);
        SyncFolder(place);
        return 0;
    }

    const std::string& Path() const { return path_; }

    void Remove()
    {
        if (!path_.empty()) ::unlink(path_.c_str());
        if (!folder_.empty()) ::rmdir(folder_.c_str());
        path_.clear();
        folder_.clear();
    }

private:
    std::string folder_;
    std::string path_;
};

// Writes `bytes` over the file from its start, cuts it to their length and
// waits until they are on the disk. Not truncated first: until the write
// is through, what it has not reached stays as it was.
int Overwrite(int fd, std::string_view bytes)
{
    if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
    if (const int err = WriteAll(fd, bytes)) return err;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    return SyncFile(fd);
}

// The descriptors refer to the same file.
bool SameFile(int a, int b)
{
    struct stat first {}, second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

std::optional<UnicodeString> RewriteInPlace(const std::string& path, std::string_view bytes,
                                            const UnicodeString& refused)
{
    // Read through a descriptor of its own, opened without waiting (a named
    // pipe without a writer would block the window); only a regular file
    // whose old content could be read is written to, and only the very
    // file that was read.
    std::string before;
    UnicodeString unreadable;
    const Descriptor reading(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!reading.Valid() || !ReadOpenedFile(reading.Get(), before, unreadable)) return refused;
    const Descriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!file.Valid() || !SameFile(reading.Get(), file.Get())) return refused;

    // A player without a cache folder of their own (no home folder, or one
    // they may not write) still has the system's temporary folder.
    const std::string name = path.substr(path.rfind('/') + 1);
    std::vector<std::string> places{CacheFolder(), TemporaryFolder()};
    if (places[0].empty()) places.erase(places.begin());
    SavedCopy copy;
    int firstError = 0;
    for (const std::string& place : places) {
        const int err = copy.Make(place, name, before);
        if (err == 0) break;
        if (firstError == 0) firstError = err;
    }
    if (copy.Path().empty())
        return Format("%s. Der alte Inhalt lässt sich nicht in %s sichern: %s",
                      {refused, FilePath::FromOsBytes(places[0]), SysErrorMessage(firstError)});

    const int err = Overwrite(file.Get(), bytes);
    if (err == 0 || Overwrite(file.Get(), before) == 0) {
        copy.Remove();
        return err ? std::optional(SysErrorMessage(err)) : std::nullopt;
    }
    return Format("%s. Der alte Inhalt liegt in %s.", {SysErrorMessage(err), FilePath::FromOsBytes(copy.Path())});
}
