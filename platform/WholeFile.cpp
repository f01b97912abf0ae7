#include "WholeFile.h"

#include <QSaveFile>

#include "SysUtils.h"

void WriteWholeFile(const AnsiString& fileName, std::string_view bytes)
{
    QSaveFile file(QString::fromStdString(OsPath(fileName)));
    const auto fail = [&](const QString& reason) {
        throw EFCreateError(Format("Datei %s kann nicht erstellt werden. %s",
                                   {fileName, Ansi(reason.toStdString())}));
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    // The device buffers small writes; a buffer that cannot be written out
    // must fail here, as commit() would otherwise put the truncated file in
    // place of the old one.
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        fail(reason);
    }
    if (!file.commit()) fail(file.errorString());
}
