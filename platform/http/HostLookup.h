#pragma once
// Looks a host name up with the system's resolver on a thread of its own.
// The resolver cannot be interrupted, and a silent name server holds it for
// many seconds; so nobody waits for that thread: a lookup that is given up
// (its owner goes) or still running when the program ends is left to end by
// itself, and its result goes nowhere. A host that is already being looked
// up is not asked for again: the new lookup waits for the running one, so
// the threads (and the resolver's sockets) held at once are at most one per
// different host, however often a lookup is started and given up.
#include <memory>
#include <string>
#include <vector>

class HostLookup {
public:
    // Starts looking `host` up, or joins the lookup of it under way.
    explicit HostLookup(const std::string& host);
    // Gives the lookup up; its descriptor is closed at once.
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // A descriptor that becomes readable once the lookup has ended, for the
    // event loop to watch; it lives as long as this object.
    int ReadyDescriptor() const;
    // Once the descriptor is readable: the numeric addresses found, in the resolver's order of
    // preference; none when the name is unknown or could not be looked up.
    std::vector<std::string> Addresses() const;

    struct Waiter;  // this lookup's interest in the one under way

private:
    std::unique_ptr<Waiter> waiter_;
};
