#include "platform/saving/TemporaryNames.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <random>
#include <set>

#include "platform/saving/CopyRecords.h"
#include "platform/saving/FileSteps.h"

namespace {

constexpr std::string_view kPrefix = ".~Ersatz-";
constexpr size_t kRandomLetters = 12;
constexpr std::string_view kEnd = "~";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// How long the content of a temporary file must have stood unchanged
// before another save takes it for a left-over.
constexpr time_t kLeftOverSeconds = 60;

// The name is spelled as TemporaryName spells its names.
bool IsTemporaryName(std::string_view name)
{
    if (name.size() != kPrefix.size() + kRandomLetters + kEnd.size()) return false;
    if (!name.starts_with(kPrefix) || !name.ends_with(kEnd)) return false;
    return name.substr(kPrefix.size(), kRandomLetters).find_first_not_of(kLetters) == std::string_view::npos;
}

}  // namespace

std::string TemporaryName()
{
    unsigned char random[kRandomLetters];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // Early at boot: a name taken meanwhile is only tried again.
        static std::mt19937_64 numbers(static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
        for (unsigned char& byte : random) byte = static_cast<unsigned char>(numbers());
    }
    std::string name(kPrefix);
    for (const unsigned char byte : random) name += kLetters[byte % kLetters.size()];
    name += kEnd;
    return name;
}

void RemoveLeftTemporaryFiles(int folder)
{
    // Once in a run for each folder: what a save of this run leaves it
    // removes itself, unless the program is killed, which ends the run. So
    // a save costs the same beside a hundred thousand files as in an empty
    // folder. A folder is known by its identity, so that a new folder on a
    // removed one's inode is looked through too.
    const std::optional<FileIdentity> self = IdentityOf(folder);
    if (!self) return;
    static std::mutex sweptLock;
    static std::set<FileIdentity> swept;
    {
        const std::lock_guard<std::mutex> lock(sweptLock);
        if (!swept.insert(*self).second) return;
    }
    const time_t now = std::time(nullptr);
    ForEachEntry(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), [&](int, const std::string& name) {
        struct stat info {};
        // Only a file of this user's that nothing else links to.
        if (IsTemporaryName(name) && ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1 &&
            now - info.st_mtime >= kLeftOverSeconds)
            ::unlinkat(folder, name.c_str(), 0);
        return true;
    });
}
