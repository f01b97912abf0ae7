#pragma once
// The process's resident memory, for tests and benchmarks that show that
// something does not grow.
#include <cstdio>

// Resident set size in bytes (/proc/self/statm, second field in pages).
inline long ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4096L;
}
