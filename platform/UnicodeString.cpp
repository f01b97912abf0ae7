/*
 * Builds a UnicodeString directly from UTF-8 bytes, converts Windows-1252 text through ToUtf8, and
 * streams the held UTF-8 unchanged.
 */
#include "platform/UnicodeString.h"

#include <ostream>

UnicodeString UnicodeString::FromUtf8(std::string utf8)
{
    UnicodeString text;
    text.utf8_ = std::move(utf8);
    return text;
}

UnicodeString UnicodeString::FromAnsi(const AnsiString& ansi) { return FromUtf8(ToUtf8(ansi)); }

std::ostream& operator<<(std::ostream& out, const UnicodeString& text) { return out << text.Utf8(); }
