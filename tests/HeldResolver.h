#pragma once
// The system's resolver of this test program, held for chosen host names:
// a lookup of one waits until they are let go, and then finds 127.0.0.1.
// Every other name goes to the system's resolver as usual. (The program
// links HeldResolver.cpp, whose getaddrinfo stands in front of the C
// library's.)
#include <chrono>
#include <string>
#include <vector>

class HeldResolver {
public:
    // Holds the lookups of `names` from now on until the object goes.
    explicit HeldResolver(std::vector<std::string> names);
    ~HeldResolver();  // lets them go
    HeldResolver(const HeldResolver&) = delete;
    HeldResolver& operator=(const HeldResolver&) = delete;

    // The threads that have asked the resolver for `name` so far.
    int Askers(const std::string& name) const;
    // Waits until `askers` threads have asked for `name`, or 10 s have
    // passed; tells whether they have.
    bool AwaitAskers(const std::string& name, int askers) const;
};
