/*
 * File names are built and split as raw byte strings. Join is the only place a name gets
 * converted, and the two Extract functions scan backward from the end for the last delimiter.
 */
#include "platform/FilePath.h"

#include <ostream>

#include "platform/QtGlue.h"

namespace {
// ':' counts as a delimiter too, as after a drive letter.
bool IsDelimiter(char c) { return c == '/' || c == '\\' || c == ':'; }
}  // namespace

FilePath FilePath::FromOsBytes(std::string bytes)
{
    FilePath path;
    path.bytes_ = std::move(bytes);
    return path;
}

FilePath FilePath::Join(const AnsiString& relative) const
{
    // No separator is added between the two: "/data/" joined with "Bilder\a.jpg" gives
    // "/data/Bilder/a.jpg".
    std::string name = ToUtf8(relative);
    for (char& c : name)
        if (c == '\\') c = '/';
    return FromOsBytes(bytes_ + name);
}

UnicodeString FilePath::Display() const
{
    // Bytes that are no UTF-8 show as replacement characters.
    return FromQText(QPath(*this));
}

FilePath ExtractFilePath(const FilePath& fileName)
{
    const std::string& s = fileName.OsBytes();
    // "dir/a.txt" gives "dir/"; "a.txt" gives an empty path.
    for (size_t i = s.size(); i > 0; --i)
        if (IsDelimiter(s[i - 1])) return FilePath::FromOsBytes(s.substr(0, i));
    return FilePath();
}

FilePath ExtractFileExt(const FilePath& fileName)
{
    const std::string& s = fileName.OsBytes();
    // A delimiter reached first ends the search: "x.d/a" gives empty, "a.tar.gz" gives ".gz".
    for (size_t i = s.size(); i > 0; --i) {
        const char c = s[i - 1];
        if (IsDelimiter(c)) return FilePath();
        if (c == '.') return FilePath::FromOsBytes(s.substr(i - 1));
    }
    return FilePath();
}

std::ostream& operator<<(std::ostream& out, const FilePath& path) { return out << path.OsBytes(); }
