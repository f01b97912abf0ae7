// JPEG pictures through libjpeg: the whole picture is compressed into
// memory first and then written in one go, so a failure in either step
// leaves an existing file as it was.
#include "platform/pictures/JpegImage.h"

#include <QImage>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>
#include <memory>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "platform/saving/WholeFile.h"

namespace {

constexpr int kQuality = 90;

// libjpeg ends a failed call through error_exit, which must not return. It
// jumps back into Compress, where no C++ object lives whose destructor the
// jump would skip, and the message is turned into an exception there.
struct JumpingErrors {
    jpeg_error_mgr pub;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void JumpBack(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JumpingErrors*>(cinfo->err);
    errors->pub.format_message(cinfo, errors->message);
    std::longjmp(errors->back, 1);
}

// Warnings are of no use to the player and would only clutter the console.
void Quiet(j_common_ptr, int) {}

// The compressed bytes grow in a buffer of our own (malloc/realloc, as
// libjpeg is C), released by the caller whatever happened.
struct GrowingBuffer {
    jpeg_destination_mgr pub;
    unsigned char* data;
    size_t capacity;
    size_t used;
};

void StartBuffer(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<GrowingBuffer*>(cinfo->dest);
    dest->capacity = 64 * 1024;
    dest->data = static_cast<unsigned char*>(std::malloc(dest->capacity));
    if (!dest->data) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    dest->pub.next_output_byte = dest->data;
    dest->pub.free_in_buffer = dest->capacity;
}

boolean GrowBuffer(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<GrowingBuffer*>(cinfo->dest);
    // libjpeg calls this only with the buffer full.
    const size_t full = dest->capacity;
    void* grown = std::realloc(dest->data, 2 * full);
    if (!grown) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
    dest->data = static_cast<unsigned char*>(grown);
    dest->capacity = 2 * full;
    dest->pub.next_output_byte = dest->data + full;
    dest->pub.free_in_buffer = dest->capacity - full;
    return TRUE;
}

void EndBuffer(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<GrowingBuffer*>(cinfo->dest);
    dest->used = dest->capacity - dest->pub.free_in_buffer;
}

// Compresses `height` rows of `width` RGB pixels into `out`; false with
// libjpeg's message when it fails. Only plain C data lives here.
bool Compress(const unsigned char* rgb, int width, int height, GrowingBuffer& out, char* message)
{
    jpeg_compress_struct cinfo;
    JumpingErrors errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpBack;
    errors.pub.emit_message = Quiet;
    out.pub.init_destination = StartBuffer;
    out.pub.empty_output_buffer = GrowBuffer;
    out.pub.term_destination = EndBuffer;
    if (setjmp(errors.back)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    cinfo.dest = &out.pub;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults give a baseline JFIF file in colour (YCbCr, Huffman
    // tables, no progressive scans); the quality tables are kept to
    // baseline's 8-bit range.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

void TJPEGImage::Assign(const TBitmap& bitmap)
{
    width_ = bitmap.Width();
    height_ = bitmap.Height();
    rgb_.clear();
    if (width_ <= 0 || height_ <= 0 || bitmap.Image().isNull()) return;
    const QImage image = bitmap.Image().convertToFormat(QImage::Format_RGB888);
    const size_t stride = static_cast<size_t>(width_) * 3;
    rgb_.resize(stride * static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y)
        std::memcpy(rgb_.data() + stride * static_cast<size_t>(y), image.constScanLine(y), stride);
}

void TJPEGImage::SaveToFile(const FilePath& fileName) const
{
    if (rgb_.empty())
        throw EInvalidGraphic("Ein leeres Bild kann nicht als JPEG gespeichert werden");
    GrowingBuffer out{};
    char message[JMSG_LENGTH_MAX] = {};
    const bool compressed = Compress(rgb_.data(), width_, height_, out, message);
    const std::unique_ptr<unsigned char, decltype(&std::free)> release(out.data, &std::free);
    if (!compressed)
        throw EInvalidGraphic(Format("Das Bild kann nicht als JPEG gespeichert werden (%s)", {Ansi(message)}));
    WriteWholeFile(fileName, std::string_view(reinterpret_cast<const char*>(out.data), out.used));
}
