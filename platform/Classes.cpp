#include "Classes.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "SysUtils.h"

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

void TStringList::LoadFromFile(const AnsiString& fileName)
{
    std::ifstream in(OsPath(fileName), std::ios::binary);
    if (!in) {
        const int err = errno;
        throw EFOpenError(Format("Datei %s kann nicht geöffnet werden. %s",
                                 {fileName, Ansi(std::strerror(err))}));
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        const int err = errno;
        throw EFOpenError(Format("Datei %s kann nicht geöffnet werden. %s",
                                 {fileName, Ansi(std::strerror(err))}));
    }
    SetText(buffer.str());
}

void TStringList::SaveToFile(const AnsiString& fileName) const
{
    QByteArray bytes;
    for (const AnsiString& line : Strings) {
        bytes.append(line.data(), static_cast<qsizetype>(line.size()));
        bytes.append("\r\n", 2);
    }
    QSaveFile file(QString::fromStdString(OsPath(fileName)));
    const auto fail = [&]() {
        throw EFCreateError(Format("Datei %s kann nicht erstellt werden. %s",
                                   {fileName, Ansi(file.errorString().toStdString())}));
    };
    if (!file.open(QIODevice::WriteOnly)) fail();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        fail();
    }
    if (!file.commit()) fail();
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
