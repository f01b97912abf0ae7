#include "HeldResolver.h"

#include <dlfcn.h>
#include <netdb.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace {

// Lives as long as the program: a lookup thread may outlast any test.
struct Held {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::string> held;
    std::map<std::string, std::set<long>> askers;  // threads by name
};

Held& TheHeld()
{
    // Never deleted, so it survives static destruction while lookup threads still run.
    static Held* const held = new Held;
    return *held;
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** found)
{
    using Resolve = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto resolve = reinterpret_cast<Resolve>(dlsym(RTLD_NEXT, "getaddrinfo"));
    Held& held = TheHeld();
    if (node) {
        std::unique_lock<std::mutex> lock(held.mutex);
        const auto asked = held.askers.find(node);
        if (asked != held.askers.end()) {
            // Kernel thread ids in a set, so repeated lookups by one thread count once.
            asked->second.insert(syscall(SYS_gettid));
            held.changed.notify_all();
            // The wait releases the mutex; the predicate covers spurious wakeups.
            held.changed.wait(lock, [&] { return held.held.count(node) == 0; });
            node = "127.0.0.1";
        }
    }
    return resolve(node, service, hints, found);
}

HeldResolver::HeldResolver(std::vector<std::string> names)
{
    Held& held = TheHeld();
    const std::lock_guard<std::mutex> lock(held.mutex);
    for (const std::string& name : names) {
        held.held.insert(name);
        held.askers[name].clear();
    }
}

HeldResolver::~HeldResolver()
{
    Held& held = TheHeld();
    const std::lock_guard<std::mutex> lock(held.mutex);
    held.held.clear();
    held.changed.notify_all();
}

int HeldResolver::Askers(const std::string& name) const
{
    Held& held = TheHeld();
    const std::lock_guard<std::mutex> lock(held.mutex);
    const auto asked = held.askers.find(name);
    return asked == held.askers.end() ? 0 : static_cast<int>(asked->second.size());
}

bool HeldResolver::AwaitAskers(const std::string& name, int askers) const
{
    Held& held = TheHeld();
    std::unique_lock<std::mutex> lock(held.mutex);
    return held.changed.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return static_cast<int>(held.askers[name].size()) >= askers; });
}
