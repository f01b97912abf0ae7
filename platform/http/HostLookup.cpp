#include "platform/http/HostLookup.h"

#include <netdb.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

// One owner's interest in a lookup: told through its own descriptor, so
// that an owner who gives up closes it at once, whoever else still waits.
struct HostLookup::Waiter {
    Waiter() : ready(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Waiter()
    {
        if (ready >= 0) close(ready);
    }
    const int ready;
    std::vector<std::string> addresses;  // under the lookups' mutex
};

namespace {

// The lookups under way, one per host, with those who wait for each. The
// threads may outlive everything else of the program, so this is never
// destroyed.
struct Lookups {
    std::mutex mutex;
    std::map<std::string, std::vector<HostLookup::Waiter*>> running;
};

Lookups& TheLookups()
{
    static Lookups* const lookups = new Lookups;
    return *lookups;
}

std::vector<std::string> Resolve(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::vector<std::string> found;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return found;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        char text[NI_MAXHOST];
        if (getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
            found.emplace_back(text);
    }
    freeaddrinfo(list);
    return found;
}

// Ends the lookup of `host`: everyone still waiting gets its result. The
// next lookup of the host asks the resolver anew.
void Finish(const std::string& host, const std::vector<std::string>& found)
{
    Lookups& lookups = TheLookups();
    const std::lock_guard<std::mutex> lock(lookups.mutex);
    const auto running = lookups.running.find(host);
    if (running == lookups.running.end()) return;
    for (HostLookup::Waiter* waiter : running->second) {
        waiter->addresses = found;
        const std::uint64_t one = 1;
        if (waiter->ready >= 0 && write(waiter->ready, &one, sizeof one) < 0) {
            // A counter that cannot take one more is readable already.
        }
    }
    lookups.running.erase(running);
}

}  // namespace

HostLookup::HostLookup(const std::string& host) : waiter_(std::make_unique<Waiter>())
{
    Lookups& lookups = TheLookups();
    {
        const std::lock_guard<std::mutex> lock(lookups.mutex);
        const auto [running, started] = lookups.running.try_emplace(host);
        running->second.push_back(waiter_.get());
        if (!started) return;
    }
    try {
        std::thread([host] { Finish(host, Resolve(host)); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: as if the name were unknown.
        Finish(host, {});
    }
}

HostLookup::~HostLookup()
{
    Lookups& lookups = TheLookups();
    const std::lock_guard<std::mutex> lock(lookups.mutex);
    for (auto& [host, waiters] : lookups.running) {
        const auto at = std::find(waiters.begin(), waiters.end(), waiter_.get());
        if (at == waiters.end()) continue;
        waiters.erase(at);
        break;
    }
    // The descriptor closes with the waiter, now that nothing writes to it.
}

int HostLookup::ReadyDescriptor() const { return waiter_->ready; }

std::vector<std::string> HostLookup::Addresses() const
{
    const std::lock_guard<std::mutex> lock(TheLookups().mutex);
    return waiter_->addresses;
}
