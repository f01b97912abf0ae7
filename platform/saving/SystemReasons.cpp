// The system's reasons for a failure, in German whatever the user's locale,
// as every text of the programs is.
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/SysUtils.h"

namespace {

struct Reason {
    int errorNumber;
    const char* text;
};

// The reasons a file operation can meet. The first four are worded as Qt's
// German translation words them, which is how the programs named them when
// Qt wrote their files.
constexpr Reason kReasons[] = {
    {EACCES, "Zugriff verweigert"},
    {ENOENT, "Die Datei oder das Verzeichnis konnte nicht gefunden werden"},
    {ENOSPC, "Kein freier Speicherplatz auf dem Gerät vorhanden"},
    {EMFILE, "Zu viele Dateien geöffnet"},
    {EPERM, "Vorgang nicht erlaubt"},
    {EROFS, "Das Dateisystem ist schreibgeschützt"},
    {EDQUOT, "Das zugeteilte Speicherkontingent ist erschöpft"},
    {EFBIG, "Die Datei ist zu groß"},
    {EIO, "Ein-/Ausgabefehler"},
    {EISDIR, "Ist ein Verzeichnis"},
    {ENOTDIR, "Ist kein Verzeichnis"},
    {ENAMETOOLONG, "Der Dateiname ist zu lang"},
    {ELOOP, "Zu viele Ebenen symbolischer Verknüpfungen"},
    {EEXIST, "Die Datei existiert bereits"},
    {EBUSY, "Das Gerät oder die Ressource ist belegt"},
    {ETXTBSY, "Die Programmdatei wird gerade benutzt"},
    {EXDEV, "Verknüpfung über Gerätegrenzen hinweg nicht möglich"},
    {ENFILE, "Zu viele offene Dateien im System"},
    {ENOMEM, "Nicht genügend Arbeitsspeicher"},
    {EINVAL, "Ungültiges Argument"},
    {ENXIO, "Kein solches Gerät oder keine solche Adresse"},
    {ENODEV, "Kein solches Gerät"},
    {EAGAIN, "Die Ressource ist vorübergehend nicht verfügbar"},
    {EINTR, "Unterbrochener Systemaufruf"},
    {EBADF, "Ungültiger Dateideskriptor"},
    {ESPIPE, "Ungültige Positionierung"},
    {EMLINK, "Zu viele Verknüpfungen"},
    {EPIPE, "Die Gegenseite ist geschlossen"},
    {ENOTEMPTY, "Das Verzeichnis ist nicht leer"},
    {ENOSYS, "Funktion nicht vorhanden"},
    {EOPNOTSUPP, "Der Vorgang wird nicht unterstützt"},
    {EOVERFLOW, "Der Wert ist zu groß für den Datentyp"},
    {EILSEQ, "Ungültiges oder unvollständiges Multibyte-Zeichen"},
    {ESTALE, "Veralteter Dateiverweis"},
    {ENOTCONN, "Der Endpunkt ist nicht verbunden"},
    {ETIMEDOUT, "Zeitüberschreitung"},
    {ENOLCK, "Keine Sperren verfügbar"},
    {ENODATA, "Keine Daten verfügbar"},
    {ENOMEDIUM, "Kein Medium gefunden"},
    {EREMOTEIO, "Ein-/Ausgabefehler der Gegenstelle"},
    {EUCLEAN, "Die Struktur des Dateisystems ist beschädigt"},
    {ECANCELED, "Vorgang abgebrochen"},
    {ESRCH, "Kein solcher Prozess"},
    {ECHILD, "Keine Kindprozesse"},
    {EFAULT, "Ungültige Adresse"},
};

}  // namespace

UnicodeString SysErrorMessage(int errorNumber)
{
    for (const Reason& reason : kReasons)
        if (reason.errorNumber == errorNumber) return UnicodeString::FromUtf8(reason.text);
    // A rare one is named by its symbol, which reads the same in every
    // language.
    if (const char* symbol = ::strerrorname_np(errorNumber))
        return Format("Systemfehler %s (%d)", {std::string(symbol), std::to_string(errorNumber)});
    return Format("Unbekannter Systemfehler %d", {std::to_string(errorNumber)});
}
