#include "WholeFile.h"

#include <QSaveFile>
#include <cerrno>

#include "QtGlue.h"
#include "SysUtils.h"

void WriteWholeFile(const FilePath& fileName, std::string_view bytes)
{
    const QString name = QPath(fileName);
    QSaveFile file(name);
    const auto fail = [&](const QString& reason) {
        throw EFCreateError(Format("Datei %s kann nicht erstellt werden. %s",
                                   {fileName, FromQText(reason)}));
    };
    // Qt names files by text: a name that is no text in the file system's
    // encoding would be written under another name.
    if (FromQPath(name) != fileName) fail(QText(SysErrorMessage(EILSEQ)));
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
