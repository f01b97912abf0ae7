#include "Classes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "SysUtils.h"
#include "WholeFile.h"

void TStringList::SetText(const AnsiString& text)
{
    Strings.clear();
    AnsiString line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            Strings.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) Strings.push_back(line);
}

void TStringList::LoadFromFile(const FilePath& fileName)
{
    const auto fail = [&](int err) {
        throw EFOpenError(Format("Datei %s kann nicht geöffnet werden. %s",
                                 {fileName, SysErrorMessage(err)}));
    };
    // Plain system calls, so that every failure (a folder in place of the
    // file included, which a stream would read as empty) reports its reason.
    const int fd = ::open(fileName.OsBytes().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(errno);
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            fail(err);
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    SetText(bytes);
}

void TStringList::SaveToFile(const FilePath& fileName) const
{
    std::string bytes;
    for (const AnsiString& line : Strings) {
        bytes += line;
        bytes += "\r\n";
    }
    WriteWholeFile(fileName, bytes);
}

const AnsiString& TStringList::operator[](int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError(Format("Listenindex überschreitet das Maximum (%d)", {IntToStr(index)}));
    return Strings[static_cast<size_t>(index)];
}

AnsiString& TStringList::operator[](int index)
{
    return const_cast<AnsiString&>(static_cast<const TStringList&>(*this)[index]);
}
