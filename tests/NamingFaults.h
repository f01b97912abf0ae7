#pragma once
// Faults put between the naming of a complete replacement under its
// temporary name and its rename over the target. They run in the naming
// process, which shares the program's memory on a small stack of its own:
// nothing but system calls.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/saving/TestSeams.h"
#include "platform/saving/WholeFile.h"

// The rename is refused, as a failing disk would refuse it.
__attribute__((no_sanitize("address", "undefined"))) inline int RefuseTheRename() { return EIO; }

// The naming process is killed before the rename.
__attribute__((no_sanitize("address", "undefined"))) inline int EndTheNamingProcess()
{
    kill(getpid(), SIGKILL);
    return 0;
}

// While it lives, every save meets the fault.
class NamingFault {
public:
    explicit NamingFault(int (*fault)()) { testBeforeRename = fault; }
    ~NamingFault() { testBeforeRename = nullptr; }
    NamingFault(const NamingFault&) = delete;
    NamingFault& operator=(const NamingFault&) = delete;
};
