#pragma once
// What the player reads in a box: exception messages, ShowMessage and
// MessageBox texts. Unlike AnsiString it holds any character (a file name
// in Cyrillic or CJK letters, a system reason in the user's language), as
// UTF-8. It is a type of its own so that a Windows-1252 text or a file name
// only ever becomes one through a named conversion.
#include <cstddef>
#include <iosfwd>
#include <string>

#include "platform/AnsiString.h"

class UnicodeString {
public:
    UnicodeString() = default;
    // A literal of the source, which is UTF-8.
    template <std::size_t N>
    UnicodeString(const char (&utf8Literal)[N]) : utf8_(utf8Literal)
    {
    }

    static UnicodeString FromUtf8(std::string utf8);
    // A Windows-1252 text; every character survives.
    static UnicodeString FromAnsi(const AnsiString& ansi);

    const std::string& Utf8() const { return utf8_; }
    bool IsEmpty() const { return utf8_.empty(); }

    UnicodeString& operator+=(const UnicodeString& more)
    {
        utf8_ += more.utf8_;
        return *this;
    }
    friend UnicodeString operator+(UnicodeString a, const UnicodeString& b) { return a += b; }
    friend bool operator==(const UnicodeString& a, const UnicodeString& b) { return a.utf8_ == b.utf8_; }

private:
    std::string utf8_;
};

std::ostream& operator<<(std::ostream& out, const UnicodeString& text);
