#pragma once
// The process's resident memory, for tests and benchmarks that show that
// something does not grow.
#include <cstddef>
#include <cstdio>

#include "UnderAsan.h"
#if ORVALIS_UNDER_ASAN
// Of the sanitizer runtime's interface; g++ ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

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

// What the program holds, in bytes: its resident set. Under
// AddressSanitizer freed blocks wait in its quarantine and stay resident,
// so there it is the heap that is allocated and not yet freed.
inline long HeldBytes()
{
#if ORVALIS_UNDER_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return ResidentBytes();
#endif
}
