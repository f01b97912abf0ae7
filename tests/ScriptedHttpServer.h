#pragma once
// An HTTP server on 127.0.0.1 (port 0) that runs on threads of its own, so
// it answers, streams and notices a closed connection whatever the
// client's event loop is doing. It keeps every connection open for further
// requests until the client closes it (whatever the request asks), and
// answers requests in the order they come with the answers queued for
// them, or with the version page "064" when none is queued. An answer may
// be held back until a further request has come, or for good (until the
// client closes the connection), so that a test orders a click and an
// answer through the server, not through the clock. An endless page
// goes on as fast as the client takes it until the client closes the
// connection (a client that never does is cut off far beyond any page it
// may take). A raw answer is sent as it stands, and the server then closes
// the connection, or resets it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedHttpServer {
public:
    enum class Kind {
        Current,           // "064" with its length, and the connection stays open
        EndlessChunked,    // chunked: "065\r\n", then chunks without end
        EndlessChunk,      // chunked: "065\r\n", then one chunk larger than any page, without end
        EndlessHttp10,     // HTTP/1.0 without a length: "065\r\n", then data without end
        Raw,               // `bytes`, then the end of the connection
    };
    enum class Hold {
        None,
        UntilNextRequest,  // until a further request has come, on any connection
        UntilClosed,       // never sent: the client's close ends the connection
    };
    struct Answer {
        Kind kind = Kind::Current;
        int delayMs = 0;  // before the answer is sent
        std::string bytes = "";
        bool reset = false;  // a raw answer ends with a reset, not a close
        Hold hold = Hold::None;  // after the delay
    };
    using Clock = std::chrono::steady_clock;
    // What became of one endless page.
    struct Stream {
        Clock::time_point started;  // head sent
        Clock::time_point ended;
        long long bytes = 0;        // sent after the head
        bool closedByClient = false;
        bool over = false;
    };

    static constexpr long long kStreamGuard = 64LL * 1024 * 1024;  // per connection

    ScriptedHttpServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 64) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~ScriptedHttpServer()
    {
        stop_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        std::vector<std::thread> workers;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            workers.swap(workers_);
        }
        for (std::thread& t : workers) t.join();
        if (listener_ >= 0) ::close(listener_);
    }
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

    void Queue(Answer answer)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(answer);
    }
    int Requests() const { return requests_; }
    // The heads of the requests, in the order they came.
    std::vector<std::string> Received() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    int OpenConnections() const { return open_; }
    std::vector<Stream> Streams() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::vector<Stream>(streams_.begin(), streams_.end());
    }

private:
    void Accept()
    {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket < 0) continue;
            ++open_;
            const std::lock_guard<std::mutex> lock(mutex_);
            workers_.emplace_back([this, socket] {
                Serve(socket);
                ::close(socket);
                --open_;
            });
        }
    }

    // Requests on one connection until the client closes it.
    void Serve(int socket)
    {
        std::string received;
        while (!stop_) {
            const size_t end = received.find("\r\n\r\n");
            if (end == std::string::npos) {
                pollfd p{socket, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                char buffer[4096];
                const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
                if (n <= 0) return;  // closed by the client
                received.append(buffer, static_cast<size_t>(n));
                continue;
            }
            Answer answer;
            int request = 0;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                received_.push_back(received.substr(0, end + 4));
                received.erase(0, end + 4);
                request = ++requests_;
                if (!queue_.empty()) {
                    answer = queue_.front();
                    queue_.pop_front();
                }
            }
            const Clock::time_point due = Clock::now() + std::chrono::milliseconds(answer.delayMs);
            if (!Wait(socket, [&] { return Clock::now() >= due; })) return;
            if (answer.hold == Hold::UntilNextRequest && !Wait(socket, [&] { return requests_ > request; })) return;
            if (answer.hold == Hold::UntilClosed && !Wait(socket, [] { return false; })) return;
            if (answer.kind == Kind::Current) {
                if (!SendAll(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n"
                                     "Connection: keep-alive\r\n\r\n064"))
                    return;
                continue;
            }
            if (answer.kind == Kind::Raw) {
                if (SendAll(socket, answer.bytes) && answer.reset) {
                    // Once the client has had the bytes.
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    const linger abort{1, 0};
                    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
                }
                return;
            }
            StreamEndlessly(socket, answer.kind);
            return;
        }
    }

    void StreamEndlessly(int socket, Kind kind)
    {
        const bool chunked = kind != Kind::EndlessHttp10;
        std::string head = chunked ? "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                     "Transfer-Encoding: chunked\r\n\r\n5\r\n065\r\n\r\n"
                                   : "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n065\r\n";
        if (kind == Kind::EndlessChunk) head += "fffffffffffffff\r\n";
        const std::string data(64 * 1024, '9');
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", data.size());
        const std::string chunk = kind == Kind::EndlessChunked ? size + data + "\r\n" : data;
        Stream* stream;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stream = &streams_.emplace_back();
            stream->started = Clock::now();
        }
        bool closed = !SendAll(socket, head);
        long long bytes = 0;
        while (!closed && !stop_ && bytes < kStreamGuard) {
            closed = !SendAll(socket, chunk);
            if (!closed) bytes += static_cast<long long>(chunk.size());
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        stream->ended = Clock::now();
        stream->bytes = bytes;
        stream->closedByClient = closed;
        stream->over = true;
    }

    // Waits before an answer until `ready` holds; false when the client
    // closes the connection meanwhile, or the server stops.
    template <class Ready>
    bool Wait(int socket, const Ready& ready)
    {
        while (!ready()) {
            if (stop_) return false;
            pollfd p{socket, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char byte;
            if (::recv(socket, &byte, 1, MSG_PEEK) <= 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // False once the client has closed the connection (EPIPE, reset).
    bool SendAll(int socket, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            if (stop_) return true;
            pollfd p{socket, POLLOUT, 0};
            const int ready = ::poll(&p, 1, 20);
            if (ready < 0) return false;
            if (ready == 0) continue;
            if (p.revents & (POLLERR | POLLHUP)) return false;
            const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR) continue;
                return false;
            }
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> open_{0};
    mutable std::mutex mutex_;
    std::deque<Answer> queue_;
    std::vector<std::string> received_;
    std::deque<Stream> streams_;  // a deque keeps the address of each
    std::thread acceptor_;
    std::vector<std::thread> workers_;
};
