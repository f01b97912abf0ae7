// Arbitrary bytes as what an update server sends on the connection, read by
// the HTTP response reader as they might arrive: the first input byte sets
// the size of the pieces. However the bytes are split, the response reads
// the same; the body never exceeds its bound; once the connection has
// ended, the response is complete or no response at all.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/http/HttpResponse.h"

namespace {

constexpr std::size_t kBodyBound = 256;

bool SameReading(const HttpResponseReader& a, const HttpResponseReader& b)
{
    return a.Failed() == b.Failed() && a.Complete() == b.Complete() && a.HeadRead() == b.HeadRead() &&
           (a.Failed() || (a.Status() == b.Status() && a.Body() == b.Body() && a.HasLocation() == b.HasLocation() &&
                           a.Location() == b.Location()));
}

void Check(const HttpResponseReader& r)
{
    Expect(r.Body().size() <= kBodyBound, "body beyond its bound");
    Expect(!(r.Failed() && r.Complete()), "failed and complete at once");
    Expect(!r.Complete() || r.HeadRead(), "complete without a head");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0) return 0;
    const std::size_t piece = bytes[0] + 1u;
    const char* data = reinterpret_cast<const char*>(bytes + 1);
    const std::size_t length = size - 1;

    HttpResponseReader whole(kBodyBound);
    whole.Feed(data, length);
    Check(whole);

    HttpResponseReader pieces(kBodyBound);
    for (std::size_t at = 0; at < length; at += piece) pieces.Feed(data + at, std::min(piece, length - at));
    Check(pieces);
    Expect(SameReading(whole, pieces), "the split changes the response");

    whole.End();
    pieces.End();
    Check(whole);
    Expect(whole.Complete() || whole.Failed(), "still reading after the connection ended");
    Expect(SameReading(whole, pieces), "the split changes the response once the connection ended");
    return 0;
}
