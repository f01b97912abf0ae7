#pragma once
// Running a built program with every display variable removed, for the
// tests of both programs' display check.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
