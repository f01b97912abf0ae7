#pragma once
// Inflates a body in gzip as its bytes arrive: its members in turn, as one
// page. Each member's own check (CRC and length in its trailer) must hold
// before it counts as ended, so an ended member is a whole one. The output
// has a bound: what lies beyond it is never produced, however small the
// input that would make it, but a member that ends right at the bound is
// still checked to its end.
#include <cstddef>
#include <memory>
#include <string>

class GzipDecoder {
public:
    // Reading: before or inside a member. Ended: after a whole member,
    // where another may begin. Full: the page goes on beyond the bound.
    // Broken: no gzip, or a member that fails its check.
    enum class State { Reading, Ended, Full, Broken };

    GzipDecoder();
    ~GzipDecoder();
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    // Inflates the next bytes, appending to `out` until it holds `bound`
    // bytes; once more would follow, the rest of the input is left alone.
    State Feed(const char* bytes, size_t size, std::string& out, size_t bound);
    State Current() const { return state_; }

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    State state_ = State::Reading;
};
