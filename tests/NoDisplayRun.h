#pragma once
// Running a built program as a process of its own, for the tests of what
// both programs do at their start: with every display variable removed (the
// display check), and on the offscreen platform (the signals they ignore).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Runs `exe` without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM; gives
// its standard output and error together and its wait status. Call it
// inside ASSERT_NO_FATAL_FAILURE: a program that cannot be started fails
// the test.
inline void RunWithoutDisplay(const char* exe, std::string& output, int& status)
{
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + exe + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    output.clear();
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    status = pclose(pipe);
}

// Starts `exe` on Qt's offscreen platform with `signal` at its default
// action (as a shell leaves it; the test program itself may ignore it) and
// waits, for 30 seconds at the most, until the running program ignores the
// signal. Ends the program afterwards; false when it never ignored it.
inline bool IgnoresSignalOnceRunning(const char* exe, int signal)
{
    // posix_spawn returns once the program runs, with the signal's default
    // action already in place: nothing the test program ignores shows.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) environment.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(exe), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, exe, &files, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return false;

    const unsigned long long bit = 1ULL << (signal - 1);
    bool ignored = false;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ignored && waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::ifstream proc("/proc/" + std::to_string(child) + "/status");
        for (std::string line; std::getline(proc, line);)
            if (line.rfind("SigIgn:", 0) == 0) ignored = (std::stoull(line.substr(7), nullptr, 16) & bit) != 0;
        if (!ignored) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (kill(child, SIGKILL) == 0) waitpid(child, &status, 0);
    return ignored;
}
