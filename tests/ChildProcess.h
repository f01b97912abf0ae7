#pragma once
// Runs a piece of a test in a child process of its own, for what must not
// touch the test program: a memory or file-size limit, another user, a
// mount of its own. The child hands back a text; a child that dies shows as
// such instead of taking the test program with it.
#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <functional>
#include <string>

#include "UnderAsan.h"

// Thrown inside the child when what it needs is not available here (no
// second user, no mount): the test then skips itself with the reason.
struct ChildSkip {
    std::string reason;
};

struct ChildOutcome {
    int status = 0;     // as waitpid gives it
    std::string text;   // what the child's body returned, or why it failed
    bool Skipped() const { return WIFEXITED(status) && WEXITSTATUS(status) == 77; }
    bool Finished() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    std::string Describe() const
    {
        if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status)) + " " + text;
        return "exit code " + std::to_string(WEXITSTATUS(status)) + " " + text;
    }
};

// Runs `body` in a forked child and gives back its text and how it ended.
// The child ends with _exit, so nothing of the test program's shutdown runs
// in it; an exception in the body ends it with code 1 and its message.
// Given a bound, a child still at work that long after its start (a save
// that waits or loops for ever) is killed and shows as killed, with
// "not ended within N s", so that the test fails instead of hanging.
inline ChildOutcome RunInChild(const std::function<std::string()>& body,
                               std::chrono::seconds bound = std::chrono::seconds::zero())
{
    ChildOutcome outcome;
    int channel[2];
    if (pipe(channel) != 0) {
        outcome.status = 1 << 8;
        outcome.text = "no pipe";
        return outcome;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string text;
        int code = 0;
        try {
            text = body();
        } catch (const ChildSkip& skip) {
            text = skip.reason;
            code = 77;
        } catch (const std::exception& e) {
            text = std::string("exception: ") + e.what();
            code = 1;
        } catch (...) {
            text = "unknown exception";
            code = 1;
        }
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = write(channel[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        _exit(code);
    }
    close(channel[1]);
    const auto until = std::chrono::steady_clock::now() + bound;
    char buffer[4096];
    for (;;) {
        if (bound != std::chrono::seconds::zero() && child > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd ready{channel[0], POLLIN, 0};
            const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
            if (polled < 0 && errno == EINTR) continue;
            if (polled == 0) {
                kill(child, SIGKILL);
                outcome.text += "not ended within " + std::to_string(bound.count()) + " s";
                break;
            }
        }
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        outcome.text.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    if (child < 0 || waitpid(child, &outcome.status, 0) != child) {
        outcome.status = 1 << 8;
        outcome.text = "no child process";
    }
    return outcome;
}

// Inside a child: from here on the process may address at most `bytes`.
inline void LimitAddressSpace(rlim_t bytes)
{
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = bytes;
    if (setrlimit(RLIMIT_AS, &limit) != 0) throw ChildSkip{"no address-space limit"};
}

// Inside a child: from here on the files it writes cannot grow beyond
// `bytes` (a lower limit stays); the write past it fails, as the programs'
// start ignores SIGXFSZ.
inline void LimitFileSize(rlim_t bytes)
{
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    if (bytes >= limit.rlim_cur) return;
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw ChildSkip{"no file-size limit"};
}

// AddressSanitizer reserves terabytes of address space for itself, so an
// address-space limit says nothing about the program under it
// (ORVALIS_UNDER_ASAN).

// The ordinary user (nobody) whom a test run by the super-user becomes, so
// that folder permissions bind it.
constexpr uid_t kOrdinaryUser = 65534;

// Before the child starts: when run by the super-user, the file or folder
// belongs to the ordinary user, as it would to a player.
inline void GiveToOrdinaryUser(const std::string& path)
{
    if (geteuid() == 0 && chown(path.c_str(), kOrdinaryUser, kOrdinaryUser) != 0)
        ADD_FAILURE() << "cannot give " << path << " away";
}

// Inside a child run by the super-user: go on as the ordinary user. Anyone
// else stays who they are.
inline void BecomeOrdinaryUser()
{
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setgid(kOrdinaryUser) != 0 || setuid(kOrdinaryUser) != 0)
        throw ChildSkip{"cannot change to an ordinary user"};
}
