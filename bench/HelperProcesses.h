#pragma once
// The processes a benchmark starts beside itself (a session bus, the
// accessibility bus, a listener) and the folder they work in, gone when the
// benchmark ends, however it ends: by returning, by an error, or killed.
// The helpers run in one process group of their own, which what they start
// themselves joins too (the accessibility bus launcher's bus, the registry
// that bus starts); a guard process that outlives the benchmark ends that
// group and removes the folder as soon as the benchmark is gone, and the
// benchmark, where it returns, waits for it.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "TempDir.h"

class HelperProcesses {
public:
    // Makes the folder and starts the guard; to be made before the program
    // starts threads, as it forks.
    HelperProcesses()
    {
        int channel[2];
        if (pipe2(channel, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
        guard_ = fork();
        if (guard_ < 0) throw std::runtime_error("no guard process");
        if (guard_ == 0) {
            close(channel[1]);
            Guard(channel[0], folder_.Path());
        }
        close(channel[0]);
        alive_ = channel[1];
    }
    ~HelperProcesses()
    {
        close(alive_);
        while (waitpid(guard_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    HelperProcesses(const HelperProcesses&) = delete;
    HelperProcesses& operator=(const HelperProcesses&) = delete;

    // The folder, with a trailing "/".
    const std::string& Folder() const { return folder_.Path(); }

    // Starts `program` in the helpers' group; the first one founds it.
    void Start(QProcess& process, const QString& program, const QStringList& arguments)
    {
        const pid_t group = group_;
        process.setChildProcessModifier([group] { setpgid(0, group); });
        process.start(program, arguments);
        if (group_ != 0 || !process.waitForStarted(5000)) return;
        group_ = static_cast<pid_t>(process.processId());
        // The guard learns of the group; a write that fails leaves it
        // knowing none, and it removes the folder alone.
        const ssize_t written = write(alive_, &group_, sizeof group_);
        (void)written;
    }

private:
    // Waits until the benchmark is gone (the pipe's last writer closed),
    // then ends the helpers' group and removes the folder. In its own
    // process group, so that what ends the benchmark's spares it.
    [[noreturn]] static void Guard(int alive, const std::string& folder)
    {
        setpgid(0, 0);
        pid_t group = 0;
        size_t got = 0;
        char buffer[64];
        for (;;) {
            const ssize_t n = read(alive, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR)) break;
            for (ssize_t i = 0; i < n && got < sizeof group; ++i) reinterpret_cast<char*>(&group)[got++] = buffer[i];
        }
        if (got == sizeof group && group > 0) End(group);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        _exit(0);
    }

    // Asks the group's processes to end, and kills those that do not
    // within a few seconds.
    static void End(pid_t group)
    {
        for (int signal : {SIGTERM, SIGKILL}) {
            kill(-group, signal);
            for (int i = 0; i < 100 && Runs(group); ++i) usleep(50 * 1000);
        }
    }

    // Whether a process of the group still runs (one that ended and waits
    // to be reaped does not).
    static bool Runs(pid_t group)
    {
        DIR* processes = opendir("/proc");
        if (!processes) return false;
        bool runs = false;
        while (dirent* entry = readdir(processes)) {
            std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            // pid (name) state ppid pgrp ...: the name may hold anything.
            const size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            long parent = 0, pgrp = 0;
            if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld", &state, &parent, &pgrp) == 3 && pgrp == group &&
                state != 'Z' && state != 'X') {
                runs = true;
                break;
            }
        }
        closedir(processes);
        return runs;
    }

    TempDir folder_;  // removed by the guard, whatever happens
    pid_t guard_ = -1;
    int alive_ = -1;  // the benchmark's end of the pipe the guard waits on
    pid_t group_ = 0;
};
