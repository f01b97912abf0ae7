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

int KeepAttributes(int fd, const std::string& oldPath, const struct stat& old)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0) return errno;
    // The saver's own owner and group, or a setgid folder's group.
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return errno;
    // Opened without waiting and without following a link: the old file as
    // the save found it.
    const Descriptor source(::open(oldPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!source.Valid()) return errno;
    // Extended attributes as the system's list says (neither access lists
    // nor what only the kernel may write); one the file system or the
    // saver's rights refuse is passed over.
    ::attr_copy_fd(nullptr, source.Get(), nullptr, fd, nullptr, nullptr);
    if (const int err = KeepNfs4AccessList(fd, source.Get())) return err;
    // The access list with the permissions; it also takes away one that a
    // folder's default list gave the new file when the old file had none.
    if (::perm_copy_fd(nullptr, source.Get(), nullptr, fd, nullptr) != 0) return errno ? errno : EPERM;
    // The file was made with at most the old permissions. Only a difference
    // left is changed, so that a file system that refuses every change of
    // them (a share of another system) still takes a replacement. Setuid
    // and setgid stay dropped, as any write drops them.
    if (::fstat(fd, &made) != 0) return errno;
    const mode_t wanted = old.st_mode & 0777;
    if ((made.st_mode & 07777) != wanted && ::fchmod(fd, wanted) != 0) return errno;
    return 0;
}
