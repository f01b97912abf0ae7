/*
 * Resolves a host name on a detached thread and signals the end through an eventfd. The owner and
 * the thread share one State, so the descriptor and the result outlive whichever side goes first.
 * The thread runs Resolve and then Finish, which stores the addresses under the mutex before it
 * bumps the counter. The owner watches ReadyDescriptor, and once it is readable, Addresses copies
 * the list under the same mutex.
 */
#include "HostLookup.h"

#include <netdb.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

// Shared by the owner and the thread; whichever lets go last ends it.
struct HostLookup::State {
    // If eventfd fails, ready is -1: Finish then skips the write, and ReadyDescriptor hands out
    // -1.
    State() : ready(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~State()
    {
        if (ready >= 0) close(ready);
    }
    void Finish(std::vector<std::string> found)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            addresses = std::move(found);
        }
        const std::uint64_t one = 1;
        if (ready >= 0 && write(ready, &one, sizeof one) < 0) {
            // A counter that cannot take one more is readable already.
        }
    }

    const int ready;
    mutable std::mutex mutex;
    std::vector<std::string> addresses;
};

namespace {

std::vector<std::string> Resolve(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::vector<std::string> found;
    // Any resolver failure gives an empty list, and then there is no list to free.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return found;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        char text[NI_MAXHOST];
        if (getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
            found.emplace_back(text);
    }
    freeaddrinfo(list);
    return found;
}

}  // namespace

HostLookup::HostLookup(const std::string& host) : state_(std::make_shared<State>())
{
    try {
        std::thread([state = state_, host] { state->Finish(Resolve(host)); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: as if the name were unknown.
        state_->Finish({});
    }
}

HostLookup::~HostLookup() = default;

int HostLookup::ReadyDescriptor() const { return state_->ready; }

std::vector<std::string> HostLookup::Addresses() const
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->addresses;
}
