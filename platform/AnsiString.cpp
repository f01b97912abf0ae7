/*
 * Converts texts between UTF-8 and Windows-1252: bytes below 0x80 and from 0xA0 to 0xFF equal
 * their code points, and only 0x80..0x9F go through the table; Ansi decodes each UTF-8 sequence
 * and maps it to one byte, while ToUtf8 maps each byte and encodes it.
 */
#include "platform/AnsiString.h"

#include <cstdint>

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five unassigned bytes.
const char32_t kHighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t ByteToCodePoint(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0) {
        char32_t cp = kHighTable[b - 0x80];
        return cp ? cp : b;  // unassigned bytes map to the C1 control
    }
    return b;
}

int CodePointToByte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighTable[i] == cp) return 0x80 + i;
    // C1 code points that are not in the table map back to their own byte, so the unassigned bytes
    // survive ToUtf8 followed by Ansi.
    if (cp >= 0x80 && cp < 0xA0) return static_cast<int>(cp);
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two-byte form, e.g. U+00FC gives 0xC3 0xBC.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

AnsiString Ansi(const std::string& utf8)
{
    AnsiString out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t len;
        if (b < 0x80) { cp = b; len = 1; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; len = 2; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; len = 3; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; len = 4; }
        else { out += '?'; ++i; continue; }
        // A sequence cut off by the end of the input yields one '?' and ends the conversion.
        if (i + len > utf8.size()) { out += '?'; break; }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (c & 0x3F);
        }
        // A byte that is not a continuation yields '?' and only the lead byte is skipped, so that
        // byte is read again as a new lead.
        if (!ok) { out += '?'; ++i; continue; }
        // E.g. C3 BC: payload 3 shifted by 6 and ORed with 0x3C gives 0xFC, which is its own byte.
        const int byte = CodePointToByte(cp);
        out += byte < 0 ? '?' : static_cast<char>(byte);
        i += len;
    }
    return out;
}

std::string ToUtf8(const AnsiString& ansi)
{
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 8);
    for (unsigned char b : ansi) AppendUtf8(out, ByteToCodePoint(b));
    return out;
}
