#pragma once
// Helpers for tests of failures: the message of an expected exception, and
// a file-size limit that makes a write fail part-way.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <exception>

#include "platform/UnicodeString.h"

// Runs `action`, expects an exception of type E and returns its message.
template <class E, class F>
UnicodeString MessageOf(F action)
{
    try {
        action();
    } catch (const E& e) {
        return e.Message;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "wrong exception type: " << e.what();
        return "";
    }
    ADD_FAILURE() << "no exception";
    return "";
}

// While set, the files this process writes cannot grow beyond a number of
// bytes: a write past it fails with EFBIG. The limit holds even for root,
// whom folder permissions do not stop. The programs' start (which the test
// programs run too, InitializeForTests) ignores SIGXFSZ; without it the
// signal ends the process. Restore(), or the destructor, puts the previous
// limit back.
class FileSizeLimit {
public:
    FileSizeLimit() = default;
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() { Restore(); }

    // Sets the limit; a step that fails is a fatal failure of the test, so
    // call it inside ASSERT_NO_FATAL_FAILURE.
    void Set(rlim_t bytes)
    {
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_), 0);
        struct rlimit small = old_;
        small.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        changed_ = true;
    }

    void Restore()
    {
        if (changed_) setrlimit(RLIMIT_FSIZE, &old_);
        changed_ = false;
    }

private:
    struct rlimit old_ {};
    bool changed_ = false;
};
