#include "platform/QtGlue.h"

#include <QFile>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/Forms.h"

namespace {
// The sources whose events are being handled, innermost last. A handler
// may run a loop of its own (a modal window's, a popup menu's), and what
// happens in there may delete the source of a handler further out: its
// entry then reads null and holds nothing up.
std::vector<QPointer<QObject>> gDispatching;
// What was to be deleted while a handler of it (or of one of its
// descendants) was running: it goes once none runs any more.
std::vector<QPointer<QObject>> gPutOff;

bool IsSelfOrAncestor(const QObject* object, const QObject* of)
{
    for (const QObject* o = of; o; o = o->parent())
        if (o == object) return true;
    return false;
}

bool Busy(const QObject* object)
{
    return std::any_of(gDispatching.begin(), gDispatching.end(),
                       [&](const QPointer<QObject>& o) { return o && IsSelfOrAncestor(object, o); });
}
}  // namespace

namespace {
QString WithQtLineBreaks(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}
}  // namespace

QString QStrLines(const AnsiString& text) { return WithQtLineBreaks(QStr(text)); }
QString QTextLines(const UnicodeString& text) { return WithQtLineBreaks(QText(text)); }

QString QPath(const FilePath& path) { return QFile::decodeName(QByteArray::fromStdString(path.OsBytes())); }
FilePath FromQPath(const QString& path) { return FilePath::FromOsBytes(QFile::encodeName(path).toStdString()); }

QFont ToQFont(const TFont& font)
{
    QFont f(QStr(font.Name));
    // A negative height is the character height in pixels; a positive one
    // the cell height, which for our purposes is close enough to it.
    f.setPixelSize(std::max(1, font.Height < 0 ? -font.Height : font.Height));
    f.setBold((font.Style & fsBold) != 0);
    return f;
}

TMouseButton ToMouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

TShiftState ToShiftState(Qt::KeyboardModifiers modifiers)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= 1;
    if (modifiers & Qt::AltModifier) s |= 2;
    if (modifiers & Qt::ControlModifier) s |= 4;
    return s;
}

void ReportException(std::exception_ptr error)
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            Application->ShowException(e);
        } catch (const std::exception& e) {
            Application->ShowException(Exception(UnicodeString::FromUtf8(e.what())));
        } catch (...) {
            Application->ShowException(Exception(""));
        }
    } catch (...) {
        // The error box itself failed (no memory ...): nothing is left to
        // tell the player with, and Qt must not see the exception.
    }
}

Dispatching::Dispatching(QObject* source) { gDispatching.emplace_back(source); }

Dispatching::~Dispatching()
{
    gDispatching.pop_back();
    // What waited for this handler goes once Qt is done with the event it
    // handled: Qt runs a deletion put off from here only after that event,
    // and this is the innermost handler of the object, so no loop nested
    // in a handler can run the deletion while an outer handler still uses
    // the object.
    for (auto it = gPutOff.begin(); it != gPutOff.end();) {
        QObject* object = *it;
        if (object && Busy(object)) {
            ++it;
            continue;
        }
        it = gPutOff.erase(it);
        if (object) object->deleteLater();
    }
}

void DeleteSafely(QObject* object)
{
    if (!object) return;
    if (!Busy(object)) {
        delete object;
        return;
    }
    // Not Qt's own deferred deletion right away: a loop that runs inside a
    // handler (a modal window's) would carry it out while the handler
    // further out still uses the object.
    if (object->isWidgetType()) static_cast<QWidget*>(object)->hide();
    if (std::find(gPutOff.begin(), gPutOff.end(), object) == gPutOff.end()) gPutOff.emplace_back(object);
}

void DeleteLaterSafely(QObject* object)
{
    if (object && !Busy(object))
        object->deleteLater();
    else
        DeleteSafely(object);
}
