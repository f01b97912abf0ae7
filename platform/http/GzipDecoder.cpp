#include "platform/http/GzipDecoder.h"

#include <zlib.h>

#include <algorithm>

struct GzipDecoder::Stream {
    z_stream z{};
    bool ready = false;
};

namespace {

// Output is made in steps of this much, so that the page grows only as far
// as its inflated bytes come, and never beyond the bound and one byte.
constexpr size_t kStep = 16 * 1024;

}  // namespace

GzipDecoder::GzipDecoder() : stream_(std::make_unique<Stream>())
{
    // 16 + the largest window: a gzip header and trailer around the data.
    stream_->ready = inflateInit2(&stream_->z, 16 + MAX_WBITS) == Z_OK;
    if (!stream_->ready) state_ = State::Broken;
}

GzipDecoder::~GzipDecoder()
{
    if (stream_->ready) inflateEnd(&stream_->z);
}

GzipDecoder::State GzipDecoder::Feed(const char* bytes, size_t size, std::string& out, size_t bound)
{
    z_stream& z = stream_->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    for (;;) {
        if (state_ == State::Ended) {
            if (size == 0) break;
            // More bytes after a member: the next member.
            if (inflateReset(&z) != Z_OK) {
                state_ = State::Broken;
                break;
            }
            state_ = State::Reading;
        }
        if (state_ != State::Reading) break;
        // zlib counts in 32 bits.
        const size_t input = std::min<size_t>(size, 1u << 30);
        z.avail_in = static_cast<uInt>(input);
        const size_t had = out.size();
        // One byte beyond the bound shows that the page goes on; a member
        // ending at the bound is read to its trailer meanwhile.
        const size_t room = std::min(kStep, bound + 1 - had);
        out.resize(had + room);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        z.avail_out = static_cast<uInt>(room);
        const int result = inflate(&z, Z_NO_FLUSH);
        out.resize(had + room - z.avail_out);
        size -= input - z.avail_in;
        if (out.size() > bound) {
            out.resize(bound);
            state_ = State::Full;
        } else if (result == Z_STREAM_END) {
            state_ = State::Ended;
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            state_ = State::Broken;
        } else if (z.avail_out != 0 && (size == 0 || result == Z_BUF_ERROR)) {
            break;  // all given out that the input makes
        }
    }
    z.next_in = nullptr;
    z.avail_in = 0;
    return state_;
}
