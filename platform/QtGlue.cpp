#include "platform/QtGlue.h"

#include <QFile>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/Forms.h"

namespace {
std::vector<QObject*> gDispatching;

bool IsSelfOrAncestor(const QObject* object, const QObject* of)
{
    for (const QObject* o = of; o; o = o->parent())
        if (o == object) return true;
    return false;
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

Dispatching::Dispatching(QObject* source) { gDispatching.push_back(source); }
Dispatching::~Dispatching() { gDispatching.pop_back(); }

void DeleteSafely(QObject* object)
{
    if (!object) return;
    const bool busy = std::any_of(gDispatching.begin(), gDispatching.end(),
                                  [&](QObject* o) { return o && IsSelfOrAncestor(object, o); });
    if (!busy) {
        delete object;
        return;
    }
    // Deferred deletions run only once control is back in the loop that
    // asked for them, so every object on the stack outlives its handler.
    if (object->isWidgetType()) static_cast<QWidget*>(object)->hide();
    object->deleteLater();
}
