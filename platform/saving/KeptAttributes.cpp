#include "platform/saving/KeptAttributes.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/saving/FileSteps.h"

namespace {

// The access list of file systems shared with other systems. The system's
// access-list library knows only the POSIX one: this one is copied as it
// stands, and a file whose list cannot be copied is not replaced.
constexpr char kNfs4AccessList[] = "system.nfs4_acl";

int KeepNfs4AccessList(int fd, int source)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ssize_t size = ::fgetxattr(source, kNfs4AccessList, nullptr, 0);
        if (size < 0) return errno == ENODATA || errno == ENOTSUP ? 0 : errno;
        std::string value(static_cast<size_t>(size), '\0');
        const ssize_t n = ::fgetxattr(source, kNfs4AccessList, value.data(), value.size());
        if (n < 0 && errno == ERANGE) continue;
        if (n < 0) return errno;
        value.resize(static_cast<size_t>(n));
        return ::fsetxattr(fd, kNfs4AccessList, value.data(), value.size(), 0) == 0 ? 0 : errno;
    }
    return ERANGE;
}

}  // namespace

int KeepAttributes(int fd, int source, const struct stat& old)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0) return errno;
    // The saver's own owner and group, or a setgid folder's group.
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return errno;
    // Extended attributes as the system's list says (neither access lists
    // nor what only the kernel may write). A file without the old one's
    // label would be read or written by others than before.
    errno = 0;
    if (::attr_copy_fd(nullptr, source, nullptr, fd, nullptr, nullptr) != 0) return errno ? errno : EPERM;
    if (const int err = KeepNfs4AccessList(fd, source)) return err;
    // The access list with the permissions; it also takes away one that a
    // folder's default list gave the new file when the old file had none.
    errno = 0;
    if (::perm_copy_fd(nullptr, source, nullptr, fd, nullptr) != 0) return errno ? errno : EPERM;
    // The file was made with at most the old permissions. Only a difference
    // left is changed, so that a file system that refuses every change of
    // them (a share of another system) still takes a replacement. Setuid
    // and setgid stay dropped, as any write drops them.
    if (::fstat(fd, &made) != 0) return errno;
    const mode_t wanted = old.st_mode & 0777;
    if ((made.st_mode & 07777) != wanted && ::fchmod(fd, wanted) != 0) return errno;
    return 0;
}
