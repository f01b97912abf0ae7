#include "platform/http/HttpResponse.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The line without its LF and a CR before it.
std::string_view Stripped(const std::string& line)
{
    std::string_view text(line);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

}  // namespace

HttpResponseReader::~HttpResponseReader() = default;

void HttpResponseReader::Feed(const char* bytes, size_t size)
{
    const char* at = bytes;
    const char* const end = bytes + size;
    while (at < end && part_ != Part::Done && part_ != Part::Failed) {
        bool tooLong = false;
        switch (part_) {
        case Part::StatusLine:
        case Part::Field:
            if (!TakeLine(at, end, MaxHead - headBytes_, tooLong)) {
                if (tooLong) part_ = Part::Failed;
                break;
            }
            headBytes_ += line_.size();
            if (part_ == Part::StatusLine)
                StatusLine();
            else
                HeadLine();
            line_.clear();
            break;
        case Part::Body:
        case Part::ChunkData:
            TakeBody(at, end);
            break;
        case Part::ChunkSize:
            if (!TakeLine(at, end, MaxChunkLine, tooLong)) {
                if (tooLong) part_ = Part::Failed;
                break;
            }
            ChunkSize();
            line_.clear();
            break;
        case Part::ChunkEnd:
            // CR LF, or a lone LF, after the chunk's data.
            if (!TakeLine(at, end, 2, tooLong)) {
                if (tooLong) part_ = Part::Failed;
                break;
            }
            part_ = Stripped(line_).empty() ? Part::ChunkSize : Part::Failed;
            line_.clear();
            break;
        case Part::Done:
        case Part::Failed:
            break;
        }
    }
}

void HttpResponseReader::End()
{
    if (part_ == Part::Done || part_ == Part::Failed) return;
    // Only a body that lasts until the connection ends may end here; any
    // other is cut short.
    if (headRead_ && part_ == Part::Body && untilClose_)
        BodyEnded();
    else
        part_ = Part::Failed;
}

bool HttpResponseReader::TakeLine(const char*& at, const char* end, size_t limit, bool& tooLong)
{
    const void* lf = std::memchr(at, '\n', static_cast<size_t>(end - at));
    const char* const stop = lf ? static_cast<const char*>(lf) + 1 : end;
    const size_t taken = static_cast<size_t>(stop - at);
    if (line_.size() + taken > limit) {
        tooLong = true;
        return false;
    }
    line_.append(at, taken);
    at = stop;
    return lf != nullptr;
}

// "HTTP/1.x 200 reason"
void HttpResponseReader::StatusLine()
{
    const std::string_view line = Stripped(line_);
    if (line.size() < 12 || line.substr(0, 7) != "HTTP/1." || !IsDigit(line[7]) || line[8] != ' ' ||
        !IsDigit(line[9]) || !IsDigit(line[10]) || !IsDigit(line[11]) || (line.size() > 12 && line[12] != ' ')) {
        part_ = Part::Failed;
        return;
    }
    status_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    hasLength_ = false;
    transferEncoded_ = false;
    chunked_ = false;
    gzipCodings_ = 0;
    otherCoding_ = false;
    hasLocation_ = false;
    location_.clear();
    part_ = Part::Field;
}

// A field takes effect once the next line shows that it is not folded onto
// further lines (obs-fold): a continuation is joined to it with one blank,
// as a user agent reads it.
void HttpResponseReader::HeadLine()
{
    const std::string_view line = Stripped(line_);
    const bool continuation = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    if (continuation) {
        // Blanks before the first field belong to no field.
        if (!field_.empty()) field_.append(" ").append(Trimmed(line));
        return;
    }
    if (!field_.empty()) Field(field_);
    field_.assign(line);
    if (part_ != Part::Field) return;  // the field failed the response
    if (line.empty()) HeadEnded();
}

void HttpResponseReader::Field(std::string_view line)
{
    const size_t colon = line.find(':');
    // A line that is no field says nothing we use.
    if (colon == std::string_view::npos) return;
    const std::string name = Lower(line.substr(0, colon));
    const std::string_view value = Trimmed(line.substr(colon + 1));
    if (name == "content-length") {
        // Digits only; a second, different length leaves the body's end
        // unknown.
        unsigned long long length = 0;
        if (value.empty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), IsDigit)) {
            part_ = Part::Failed;
            return;
        }
        for (char c : value) length = length * 10 + static_cast<unsigned>(c - '0');
        if (hasLength_ && length != length_) {
            part_ = Part::Failed;
            return;
        }
        hasLength_ = true;
        length_ = length;
    } else if (name == "transfer-encoding") {
        transferEncoded_ = true;
        Codings(value, true);
    } else if (name == "content-encoding") {
        Codings(value, false);
    } else if (name == "location" && !hasLocation_) {
        hasLocation_ = true;
        location_ = std::string(value);
    }
}

// A list of codings, over as many fields as the server sends. Of the
// transfer codings the last decides the framing: a body that is not chunked
// last ends with the connection. Only chunked as the last transfer coding
// and a single gzip anywhere can be undone.
void HttpResponseReader::Codings(std::string_view value, bool transfer)
{
    while (!value.empty()) {
        const size_t comma = value.find(',');
        const std::string coding = Lower(Trimmed(value.substr(0, comma)));
        value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
        if (coding.empty() || coding == "identity") continue;
        if (transfer) {
            // chunked followed by a further coding.
            if (chunked_) otherCoding_ = true;
            chunked_ = coding == "chunked";
            if (chunked_) continue;
        }
        if (coding == "gzip" || coding == "x-gzip")
            ++gzipCodings_;
        else
            otherCoding_ = true;
    }
}

void HttpResponseReader::HeadEnded()
{
    // An interim response: the final one follows.
    if (status_ < 200) {
        part_ = Part::StatusLine;
        return;
    }
    headRead_ = true;
    if (status_ == 204 || status_ == 304 || (!transferEncoded_ && hasLength_ && length_ == 0)) {
        part_ = Part::Done;
        return;
    }
    if (otherCoding_ || gzipCodings_ > 1) {
        part_ = Part::Failed;
        return;
    }
    if (gzipCodings_ == 1) gzip_ = std::make_unique<GzipDecoder>();
    if (chunked_) {
        part_ = Part::ChunkSize;
    } else if (transferEncoded_ || !hasLength_) {
        untilClose_ = true;
        part_ = Part::Body;
    } else {
        remaining_ = length_;
        part_ = Part::Body;
    }
}

void HttpResponseReader::TakeBody(const char*& at, const char* end)
{
    const bool counted = part_ == Part::ChunkData || !untilClose_;
    // Inflated bytes are bounded as they come out.
    size_t taken = static_cast<size_t>(end - at);
    if (!gzip_) taken = std::min(taken, maxBody_ - body_.size());
    if (counted) taken = static_cast<size_t>(std::min<unsigned long long>(taken, remaining_));
    Keep(at, taken);
    at += taken;
    if (counted) remaining_ -= taken;
    if (part_ == Part::Done || part_ == Part::Failed) return;
    if (!gzip_ && body_.size() >= maxBody_)
        part_ = Part::Done;
    else if (counted && remaining_ == 0 && part_ == Part::ChunkData)
        part_ = Part::ChunkEnd;
    else if (counted && remaining_ == 0)
        BodyEnded();
}

void HttpResponseReader::Keep(const char* bytes, size_t size)
{
    if (!gzip_) {
        body_.append(bytes, size);
        return;
    }
    // Once the page goes on beyond the bound, it is what was kept, whatever
    // follows: where the input is split must not change that.
    const GzipDecoder::State state = gzip_->Feed(bytes, size, body_, maxBody_);
    if (state == GzipDecoder::State::Full)
        part_ = Part::Done;
    else if (state == GzipDecoder::State::Broken)
        part_ = Part::Failed;
}

void HttpResponseReader::BodyEnded()
{
    // A further member may follow each that ends, so only the framing ends
    // a page in gzip, and only after a whole member.
    part_ = gzip_ && gzip_->Current() != GzipDecoder::State::Ended ? Part::Failed : Part::Done;
}

// A size in hex digits, then nothing, an extension after ";" or blanks; the
// last chunk (size 0) ends the body. Anything else is broken framing, which
// leaves the body's end unknown: no page. Leading zeros say nothing about
// the size, so only the digits after them are bounded.
void HttpResponseReader::ChunkSize()
{
    std::string_view line = Stripped(line_);
    const size_t zeros = std::min(line.find_first_not_of('0'), line.size());
    line.remove_prefix(zeros);
    unsigned long long size = 0;
    size_t digits = 0;
    for (; digits < line.size() && HexValue(line[digits]) >= 0; ++digits) {
        if (digits == 15) {
            part_ = Part::Failed;
            return;
        }
        size = size * 16 + static_cast<unsigned>(HexValue(line[digits]));
    }
    if (zeros + digits == 0 ||
        (digits < line.size() && line[digits] != ';' && line[digits] != ' ' && line[digits] != '\t')) {
        part_ = Part::Failed;
        return;
    }
    if (size == 0) {
        BodyEnded();
        return;
    }
    remaining_ = size;
    part_ = Part::ChunkData;
}
