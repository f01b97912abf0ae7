/*
 * Splits text into TStringList lines and joins them back for saving. Loading runs ReadWholeFile
 * through SetText, and saving hands the CR LF joined lines to WriteWholeFile.
 */
#include "platform/Classes.h"

#include "platform/SysUtils.h"
#include "platform/saving/WholeFile.h"

void TStringList::SetText(const AnsiString& text)
{
    Strings.clear();
    AnsiString line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            Strings.push_back(line);
            line.clear();
            // CR LF counts as one line end: "a\r\nb" gives "a" and "b", while "a\r\rb" gives "a",
            // "" and "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // Only text after the last line end adds a line, so "a\n" yields one line and empty text
    // yields none.
    if (!line.empty()) Strings.push_back(line);
}

void TStringList::LoadFromFile(const FilePath& fileName, ReadLock lock) { SetText(ReadWholeFile(fileName, lock)); }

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
    // Shares the const overload's bounds check.
    return const_cast<AnsiString&>(static_cast<const TStringList&>(*this)[index]);
}
