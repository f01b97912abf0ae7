#pragma once
// One plain HTTP GET at a time, without blocking: Get returns at once and
// the answer arrives while the message loop runs; Busy until then. What
// comes back is outside input: at most MaxBytes of it are kept, byte for
// byte.
#include <memory>

#include "AnsiString.h"
#include "Controls.h"

class THttpGet : public TComponent {
public:
    explicit THttpGet(TComponent* owner);
    ~THttpGet() override;

    // Starts fetching an http:// address; a request still running is
    // stopped first. Redirects are followed within the same server only.
    void Get(const AnsiString& url);
    bool Busy() const;
    // Stops a running request; nothing of it is kept.
    void Stop();
    // The last request ended with an answer of the server (of any status);
    // false after a failed connection, a redirect it did not follow, a stop
    // or before any request.
    bool Answered() const;
    // The body of that answer (its first MaxBytes bytes: a longer one is
    // cut off there and its connection closed).
    const AnsiString& Text() const;

    static constexpr int MaxBytes = 64 * 1024;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
