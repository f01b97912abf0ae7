#pragma once
// One plain HTTP GET at a time, without blocking: Get returns at once and
// the answer arrives while the message loop runs; Busy until then. What
// comes back is outside input: at most MaxBytes of it are kept, byte for
// byte. No connection outlives its request: each request opens one of its
// own (and one more for each redirect it follows), asks the server to
// close it after the answer, and closes it itself the moment the request
// ends (with the answer, at MaxBytes, refusing a redirect, on Stop or a
// new Get), whatever the server still sends and whatever came before.
#include <memory>

#include "platform/AnsiString.h"
#include "platform/Controls.h"

class THttpGet : public TComponent {
public:
    explicit THttpGet(TComponent* owner);
    ~THttpGet() override;

    // Starts fetching an http:// address; a request still running is
    // stopped first. Redirects are followed within the same server (host,
    // port and scheme), at most three in a row.
    void Get(const AnsiString& url);
    bool Busy() const;
    // Stops a running request; nothing of it is kept.
    void Stop();
    // The last request ended with a page of the server (a success status,
    // 2xx); false after a failed connection or name lookup, any other final
    // status (an error page included), a redirect it did not follow (to
    // another server or scheme, without a Location, in a loop, one too
    // many), a body that the connection's end cut short or whose framing
    // broke, one in a coding that cannot be undone, a stop or before any
    // request.
    bool Answered() const;
    // The body of that page, inflated where the server sent it in gzip, at
    // most its first MaxBytes bytes: a longer one is cut off there and its
    // connection closed.
    const AnsiString& Text() const;

    static constexpr int MaxBytes = 64 * 1024;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
