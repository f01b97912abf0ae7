#include "KeptAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <cerrno>
#include <vector>

namespace {

// The access list beyond the owner, group and others of the permissions:
// entries for further users and groups, and the mask that bounds them.
constexpr char kAccessList[] = "system.posix_acl_access";

// Reads a list or value whose size the system gives first, again when it
// grew meanwhile. 0, or the error number.
template <typename Read>
int ReadSized(std::string& bytes, Read read)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) return errno;
        bytes.resize(static_cast<size_t>(size));
        if (size == 0) return 0;
        const ssize_t n = read(bytes.data(), bytes.size());
        if (n >= 0) {
            bytes.resize(static_cast<size_t>(n));
            return 0;
        }
        if (errno != ERANGE) return errno;
    }
    return ERANGE;
}

// The names of a list the system gives, each ended by a NUL byte. A file
// system that keeps no extended attributes has none.
int Names(std::vector<std::string>& names, const std::function<ssize_t(char*, size_t)>& list)
{
    std::string bytes;
    const int err = ReadSized(bytes, list);
    if (err != 0 && err != ENOTSUP) return err;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find('\0', start);
        if (end == std::string::npos) break;
        names.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}

bool Holds(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

int KeepExtendedAttributes(int fd, const std::string& oldPath)
{
    std::vector<std::string> old, made;
    if (const int err = Names(old, [&](char* b, size_t n) { return ::llistxattr(oldPath.c_str(), b, n); })) return err;
    if (const int err = Names(made, [&](char* b, size_t n) { return ::flistxattr(fd, b, n); })) return err;
    // A folder's default access list gave the new file one that the old
    // file did not have.
    if (Holds(made, kAccessList) && !Holds(old, kAccessList) && ::fremovexattr(fd, kAccessList) != 0) return errno;
    for (const std::string& name : old) {
        const bool accessList = name == kAccessList;
        std::string value;
        const int err = ReadSized(
            value, [&](char* b, size_t n) { return ::lgetxattr(oldPath.c_str(), name.c_str(), b, n); });
        if (err == 0 && ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0) continue;
        if (accessList) return err ? err : errno;
    }
    return 0;
}

}  // namespace

int KeepAttributes(int fd, const std::string& oldPath, const struct stat& old)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0) return errno;
    // The saver's own owner and group, or a setgid folder's group.
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return errno;
    if (const int err = KeepExtendedAttributes(fd, oldPath)) return err;
    // The file was made with at most the old permissions; the access list
    // has set the group's. Only a difference left is changed, so that a
    // file system that refuses every change of them (a share of another
    // system) still takes a replacement.
    if (::fstat(fd, &made) != 0) return errno;
    if ((made.st_mode & 0777) != (old.st_mode & 0777) && ::fchmod(fd, old.st_mode & 0777) != 0) return errno;
    return 0;
}
