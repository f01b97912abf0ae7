#pragma once
// The name of a file as the file system spells it: its bytes, unchanged.
// Names come from the system (the program file, the command line, a file
// dialog) and go back to it untouched, whatever characters they hold; the
// Windows-1252 conversion of AnsiString never sees them. Only names of the
// catalogue, which are Windows-1252, enter through Join.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/AnsiString.h"
#include "platform/UnicodeString.h"

class FilePath {
public:
    FilePath() = default;
    // The bytes as the system gave them (argv, a folder of a test ...).
    static FilePath FromOsBytes(std::string bytes);

    const std::string& OsBytes() const { return bytes_; }
    bool IsEmpty() const { return bytes_.empty(); }

    // This folder (with its trailing separator) followed by a name relative
    // to it as the catalogue writes it: Windows-1252 and "\" separated. The
    // name is converted to the file system's encoding (UTF-8) and "/".
    FilePath Join(const AnsiString& relative) const;

    // The name as the player typed it, for messages.
    UnicodeString Display() const;

    // A name part of the source (".tsrs", ".jpeg") appended as it stands.
    template <std::size_t N>
    FilePath& operator+=(const char (&literal)[N])
    {
        bytes_.append(literal, N - 1);
        return *this;
    }
    template <std::size_t N>
    friend FilePath operator+(FilePath path, const char (&literal)[N])
    {
        return path += literal;
    }
    // Compares the bytes with a literal of the source ("IMAGES", ".tsrs").
    template <std::size_t N>
    friend bool operator==(const FilePath& path, const char (&literal)[N])
    {
        return path.bytes_ == std::string_view(literal, N - 1);
    }
    friend bool operator==(const FilePath& a, const FilePath& b) { return a.bytes_ == b.bytes_; }

private:
    std::string bytes_;
};

// The path up to and including the last "/", "\" or ":" (empty when none).
FilePath ExtractFilePath(const FilePath& fileName);
// From the last "." of the part after them, "" when that part has none.
FilePath ExtractFileExt(const FilePath& fileName);

std::ostream& operator<<(std::ostream& out, const FilePath& path);
