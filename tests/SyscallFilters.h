#pragma once
// Inside a child: system-call filters that make the system answer as an
// odd file system would, or end the process at a chosen step of a save, so
// that tests reach states a real failure or kill reaches only by chance.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace syscall_filters {

// Loads the system call's number, or the low half of one of its arguments
// (little-endian).
inline sock_filter LoadNumber() { return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)); }
inline sock_filter LoadArgument(int n)
{
    return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(offsetof(seccomp_data, args) + 8 * n));
}

// Installs `rules` for the rest of the child's life, on the calling
// thread and the threads and processes it starts from then on; a call
// that no rule answers is allowed. Each rule may jump to the end of the
// list for that. `flags` go to the seccomp call; its answer (a listener's
// descriptor, where asked for) comes back.
inline int Install(std::vector<sock_filter> rules, unsigned flags = 0)
{
#if defined(__x86_64__)
    constexpr unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned arch = AUDIT_ARCH_AARCH64;
#else
    throw ChildSkip{"no system-call filter for this machine here"};
#endif
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    program.insert(program.end(), rules.begin(), rules.end());
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) throw ChildSkip{"no system-call filter here"};
    const long answer = syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &filter);
    if (answer < 0) throw ChildSkip{"no system-call filter here"};
    return static_cast<int>(answer);
}

// Answers every write of exactly `size` bytes with `action`.
inline void AnswerWritesOfSize(unsigned size, unsigned action)
{
    Install({
        LoadNumber(),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_write, 0, 3),
        LoadArgument(2),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, size, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, action),
    });
}

// Answers every call of the system call `number` with the error `err`.
inline void RefuseCalls(unsigned number, int err)
{
    Install({
        LoadNumber(),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(err)),
    });
}

// A kill from a filter leaves no core file.
inline void NoCoreFile()
{
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

}  // namespace syscall_filters

// From here on the file system keeps no unnamed files, as an older kernel
// or some network file systems: opening one fails with EOPNOTSUPP.
inline void ForbidUnnamedFiles()
{
    using namespace syscall_filters;
    // O_TMPFILE less the O_DIRECTORY it includes.
    constexpr unsigned unnamed = O_TMPFILE & ~O_DIRECTORY;
    Install({
        LoadNumber(),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        LoadArgument(2),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, unnamed, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
    });
    const int probe = open("/tmp", O_TMPFILE | O_WRONLY, 0600);
    if (probe >= 0 || errno != EOPNOTSUPP) throw ChildSkip{"the filter does not take"};
}

// From here on a write of exactly `size` bytes takes none of them and
// names no error, as a misbehaving file system may answer.
inline void WritesOfSizeTakeNothing(unsigned size) { syscall_filters::AnswerWritesOfSize(size, SECCOMP_RET_ERRNO | 0); }

// The process is killed when it starts a write of exactly `size` bytes, as
// a kill may fall between two writes of a long content.
inline void KillAtAWriteOfSize(unsigned size)
{
    syscall_filters::NoCoreFile();
    syscall_filters::AnswerWritesOfSize(size, SECCOMP_RET_KILL_PROCESS);
}

// The process is killed when it next cuts a file to its length (the last
// step of a rewrite in place, after the new content is written).
inline void KillAtTheCut()
{
    using namespace syscall_filters;
    NoCoreFile();
    Install({
        LoadNumber(),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_ftruncate, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
    });
}

// The process is killed as it starts its `n`th call (from 1, counted from
// now on) of any of the system calls `numbers`, before the call does
// anything, as a kill between two steps of the program leaves it. A
// thread of its own, which the filter does not bind, counts the calls.
inline void KillAtCall(const std::vector<unsigned>& numbers, int n)
{
    using namespace syscall_filters;
    NoCoreFile();
    seccomp_notif_sizes sizes{};
    if (syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) throw ChildSkip{"no seccomp listener here"};
    auto listener = std::make_shared<std::promise<int>>();
    std::thread counter([listener, n, sizes] {
        const int fd = listener->get_future().get();
        const auto request = std::make_unique<char[]>(sizes.seccomp_notif);
        const auto response = std::make_unique<char[]>(sizes.seccomp_notif_resp);
        auto* call = reinterpret_cast<seccomp_notif*>(request.get());
        auto* answer = reinterpret_cast<seccomp_notif_resp*>(response.get());
        for (int count = 1;; ++count) {
            std::fill_n(request.get(), sizes.seccomp_notif, 0);
            while (ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, call) != 0)
                if (errno != EINTR && errno != ENOENT) _exit(3);
            if (count == n) kill(getpid(), SIGKILL);
            std::fill_n(response.get(), sizes.seccomp_notif_resp, 0);
            answer->id = call->id;
            answer->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, answer);
        }
    });
    counter.detach();
    std::vector<sock_filter> rules{LoadNumber()};
    for (const unsigned number : numbers) {
        rules.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 1));
        rules.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    }
    listener->set_value(Install(rules, SECCOMP_FILTER_FLAG_NEW_LISTENER));
}

// The system calls that remove, rename or sync files and folders.
inline std::vector<unsigned> RemovingAndSyncingCalls()
{
    return {
#ifdef SYS_unlink
        SYS_unlink, SYS_rmdir, SYS_rename,
#endif
        SYS_unlinkat, SYS_renameat, SYS_renameat2, SYS_fsync, SYS_fdatasync,
    };
}
