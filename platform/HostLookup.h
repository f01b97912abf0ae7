#pragma once
// Looks a host name up with the system's resolver on a thread of its own.
// The resolver cannot be interrupted, and a silent name server holds it for
// many seconds; so nobody waits for that thread: a lookup that is given up
// (its owner goes) or still running when the program ends is left to end by
// itself, and its result goes nowhere.
#include <memory>
#include <string>
#include <vector>

class HostLookup {
public:
    // Starts looking `host` up.
    explicit HostLookup(const std::string& host);
    // Gives the lookup up.
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // A descriptor that becomes readable once the lookup has ended, for the
    // event loop to watch; it lives as long as this object.
    int ReadyDescriptor() const;
    // Once the descriptor is readable: the numeric addresses found, in the resolver's order of
    // preference; none when the name is unknown or could not be looked up.
    std::vector<std::string> Addresses() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
