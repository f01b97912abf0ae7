#pragma once
// A reply of the X server through xcb, freed as xcb asks (with the C
// library's free) whoever holds it.
#include <cstdlib>
#include <memory>

struct FreeXcbReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeXcbReply>;
