#pragma once
// Inflates one gzip member as its bytes arrive. The member's own check
// (CRC and length in its trailer) must hold before it counts as ended, so
// an ended member is a whole one. The output has a bound: what lies beyond
// it is never produced, however small the input that would make it.
#include <cstddef>
#include <memory>
#include <string>

class GzipDecoder {
public:
    enum class State { Reading, Ended, Broken };

    GzipDecoder();
    ~GzipDecoder();
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    // Inflates the next bytes, appending to `out` until it holds `bound`
    // bytes; at the bound the rest of the input is left alone. Bytes after
    // the end of the member are not looked at.
    State Feed(const char* bytes, size_t size, std::string& out, size_t bound);
    State Current() const { return state_; }

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    State state_ = State::Reading;
};
