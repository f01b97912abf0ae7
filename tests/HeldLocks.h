#pragma once
// Locks that other programs hold on a file while a test reads or saves it:
// those of another user who may only read the file (who can take flock
// alone, as `flock -x` does, and a shared lock of the kind the programs
// take, but none of that kind alone), and that of a program that rewrites
// the file.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ChildProcess.h"

// A lock of the kind the programs take (the open file's own, of the whole
// file) on `fd`, without waiting: 0, or the error number.
inline int TakeFileLock(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// While it lives, the user `reader` (who must be able to read the file but
// not write it) holds flock alone on `path` and, unless `flockOnly`, a
// shared lock of the programs' kind, in a process of their own; their
// attempts at a lock of that kind alone, by either call, are refused.
// Held() says whether all went so, else Failure() says what did not. Run
// by the super-user only.
class ReadersLocks {
public:
    ReadersLocks(const std::string& path, uid_t reader, bool flockOnly = false)
    {
        int held[2];
        if (pipe(held) != 0) {
            failure_ = "no pipes";
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            close(held[0]);
            std::string said;
            if (setgroups(0, nullptr) != 0 || setgid(reader) != 0 || setuid(reader) != 0) said = "no other user";
            const int fd = said.empty() ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
            if (said.empty() && fd < 0) said = "cannot read " + path;
            if (said.empty() && open(path.c_str(), O_RDWR | O_CLOEXEC) >= 0) said = "may write " + path;
            if (said.empty() && flock(fd, LOCK_EX | LOCK_NB) != 0) said = "no flock alone";
            if (said.empty() && TakeFileLock(fd, F_WRLCK) != EBADF) said = "took the programs' lock alone";
            struct flock process {};
            process.l_type = F_WRLCK;
            process.l_whence = SEEK_SET;
            if (said.empty() && (fcntl(fd, F_SETLK, &process) == 0 || errno != EBADF))
                said = "took a process's lock alone";
            if (said.empty() && !flockOnly && TakeFileLock(fd, F_RDLCK) != 0) said = "no shared lock";
            if (said.empty()) said = "held";
            if (write(held[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) _exit(1);
            close(held[1]);
            // Until the test lets go.
            for (;;) pause();
        }
        close(held[1]);
        char buffer[256];
        ssize_t n;
        while ((n = read(held[0], buffer, sizeof buffer)) < 0 && errno == EINTR) {
        }
        close(held[0]);
        const std::string said = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "the reader ended";
        if (child_ < 0) failure_ = "no child process";
        else if (said != "held") failure_ = said;
    }
    ~ReadersLocks()
    {
        // Killed, not told by a pipe: a process forked meanwhile would hold
        // the pipe open.
        if (child_ <= 0) return;
        kill(child_, SIGKILL);
        int status;
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ReadersLocks(const ReadersLocks&) = delete;
    ReadersLocks& operator=(const ReadersLocks&) = delete;

    bool Held() const { return failure_.empty(); }
    const std::string& Failure() const { return failure_; }

private:
    pid_t child_ = -1;
    std::string failure_;
};

// While it lives, the test holds the lock a rewrite of the file holds, as
// another program rewriting it would. Held() says whether it could.
class RewritersLock {
public:
    explicit RewritersLock(const std::string& path)
        : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)), held_(fd_ >= 0 && TakeFileLock(fd_, F_WRLCK) == 0)
    {
    }
    ~RewritersLock()
    {
        if (fd_ >= 0) close(fd_);
    }
    RewritersLock(const RewritersLock&) = delete;
    RewritersLock& operator=(const RewritersLock&) = delete;

    bool Held() const { return held_; }

private:
    int fd_;
    bool held_;
};
