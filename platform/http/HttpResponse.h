#pragma once
// Reads one HTTP/1.x response from the bytes of its connection as they
// arrive. All of it is outside input, so every part has a bound: the head
// (status line and header fields, those of interim 1xx responses included)
// at most MaxHead bytes, a chunk size line at most MaxChunkLine bytes, the
// body at most the bound the reader is given. Reading stops where the
// response or a bound ends; what follows is never looked at.
//
// Once the head is read, the page is what has come when the body ends by
// its length, its last chunk, the bound, or the end of a body that lasts
// until the connection ends. A body that the end of the connection cuts
// short (fewer bytes than its length, a chunk or the chunks broken off) is
// no page at all, nor is one whose chunk framing breaks (a size line that
// is no size or too long, data not followed by its line end): where such a
// body ends is unknown. Before the head is read, anything but a response
// head is no response at all. A header field folded onto further lines is
// read as one line, joined with a blank at each fold.
//
// A body in gzip (as content or transfer coding) is inflated, the page being
// the inflated bytes of its members in turn within the same bound; it counts
// only once its framing has ended after a member that ended whole, or once
// it goes on beyond the bound. A body in any other coding is never taken
// for a page.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http/GzipDecoder.h"

class HttpResponseReader {
public:
    static constexpr size_t MaxHead = 64 * 1024;
    static constexpr size_t MaxChunkLine = 1024;

    explicit HttpResponseReader(size_t maxBody) : maxBody_(maxBody) {}
    ~HttpResponseReader();
    HttpResponseReader(const HttpResponseReader&) = delete;
    HttpResponseReader& operator=(const HttpResponseReader&) = delete;

    // Takes the next bytes of the connection.
    void Feed(const char* bytes, size_t size);
    // The connection has ended.
    void End();

    // The head of the final response has been read: Status and Location
    // hold.
    bool HeadRead() const { return headRead_; }
    bool Complete() const { return part_ == Part::Done; }
    // What came is no HTTP response, or no whole page: it ended before its
    // head did, its body was cut short or cannot be read.
    bool Failed() const { return part_ == Part::Failed; }

    int Status() const { return status_; }
    bool HasLocation() const { return hasLocation_; }
    const std::string& Location() const { return location_; }
    const std::string& Body() const { return body_; }

private:
    enum class Part { StatusLine, Field, Body, ChunkSize, ChunkData, ChunkEnd, Done, Failed };

    // Gathers a line up to LF; false while it has not ended. A line longer
    // than `limit` (CR LF included) fails the part it belongs to.
    bool TakeLine(const char*& at, const char* end, size_t limit, bool& tooLong);
    void StatusLine();
    // A line of the head after the status line.
    void HeadLine();
    void Field(std::string_view line);
    void HeadEnded();
    // Notes the codings of a Content-Encoding or Transfer-Encoding value.
    void Codings(std::string_view value, bool transfer);
    void TakeBody(const char*& at, const char* end);
    // Keeps the next bytes of the body, inflated where it is in gzip.
    void Keep(const char* bytes, size_t size);
    // The framing says the body has ended: the page is whole unless its
    // last gzip member has not.
    void BodyEnded();
    void ChunkSize();

    size_t maxBody_;
    Part part_ = Part::StatusLine;
    std::string line_;
    std::string field_;  // the last field line, with its folded continuations
    size_t headBytes_ = 0;
    bool headRead_ = false;
    int status_ = 0;
    bool hasLength_ = false;
    unsigned long long length_ = 0;
    bool transferEncoded_ = false;
    bool chunked_ = false;  // the last of the transfer codings so far
    int gzipCodings_ = 0;
    bool otherCoding_ = false;  // one the reader cannot undo
    std::unique_ptr<GzipDecoder> gzip_;
    bool hasLocation_ = false;
    std::string location_;
    unsigned long long remaining_ = 0;  // of the body or the chunk being read
    bool untilClose_ = false;
    std::string body_;
};
