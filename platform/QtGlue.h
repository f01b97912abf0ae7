#pragma once
// Platform internal: the seam between the layer's own types and Qt. Only the
// .cpp files of platform/ include this; the programs never see Qt.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <Qt>
#include <exception>
#include <optional>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

class QMenuBar;
class QWidget;
class TMenuItem;
class TMainMenu;

inline QString QStr(const AnsiString& text) { return QString::fromStdString(ToUtf8(text)); }
inline AnsiString FromQStr(const QString& text) { return Ansi(text.toStdString()); }
inline QString QText(const UnicodeString& text) { return QString::fromStdString(text.Utf8()); }
inline UnicodeString FromQText(const QString& text) { return UnicodeString::FromUtf8(text.toStdString()); }
// Windows line breaks as Qt expects them in boxes and labels.
QString QStrLines(const AnsiString& text);
QString QTextLines(const UnicodeString& text);
// File names: the file system's bytes as Qt's file names, and back.
QString QPath(const FilePath& path);
FilePath FromQPath(const QString& path);

inline QColor ToQColor(TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}
inline TColor FromQRgb(unsigned int rgb)  // QRgb is 0xAARRGGBB
{
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
QFont ToQFont(const TFont& font);

TMouseButton ToMouseButton(Qt::MouseButton button);
TShiftState ToShiftState(Qt::KeyboardModifiers modifiers);

// Shows an exception that escaped a handler in the application's error box.
void ReportException(std::exception_ptr error);

// The widget (or timer, menu ...) whose event is being handled right now;
// deleting one of these or an ancestor of one must wait until the handler
// has returned into Qt.
class Dispatching {
public:
    explicit Dispatching(QObject* source);
    ~Dispatching();
    Dispatching(const Dispatching&) = delete;
    Dispatching& operator=(const Dispatching&) = delete;
};
// Deletes at once, or, while an event of the object or of one of its
// descendants is being handled, hidden and later: once no such handler runs
// any more, also where it waits for a loop of its own (a modal window).
void DeleteSafely(QObject* object);
// The same, but never at once: an object no handler uses goes once Qt is
// done with the event in hand, as Qt's own widgets expect of the actions
// and menus they were just showing.
void DeleteLaterSafely(QObject* object);

// Runs a program handler for an event that came from Qt: an escaping
// exception goes to the error box and never into Qt's event loop.
template <class F>
void RunEvent(QObject* source, F&& handler)
{
    Dispatching guard(source);
    try {
        handler();
    } catch (...) {
        ReportException(std::current_exception());
    }
}

// The connections that one of our objects made to signals of a Qt object,
// by their handles, so that exactly these can be cut. Qt connects its own
// objects among each other too (a network reply to its network thread, a
// widget to the accessibility cache that frees its entry when the widget
// goes); cutting every connection of a signal's sender would cut those.
class OwnConnections {
public:
    OwnConnections() = default;
    ~OwnConnections() { CutAll(); }
    OwnConnections(const OwnConnections&) = delete;
    OwnConnections& operator=(const OwnConnections&) = delete;

    void Keep(const QMetaObject::Connection& connection) { list_.push_back(connection); }
    void CutAll()
    {
        for (const QMetaObject::Connection& c : list_) QObject::disconnect(c);
        list_.clear();
    }

private:
    std::vector<QMetaObject::Connection> list_;
};

// Custom widgets know their control; the control clears the link before it
// goes, so a widget whose deletion had to wait calls nothing.
struct ControlLink {
    TControl* control = nullptr;
};

// The menu item that a Qt menu's action shows.
TMenuItem* ItemOf(const class QAction* action);
// Enables the items of every menu bar as the player can reach its window,
// once a modal window came or went (also for a window never shown, which
// Qt tells nothing of it).
void EnableMenuBarsAsTheirWindows();
// Replaces the content of a form's menu bar by the items of `menu`.
void FillMenuBar(QMenuBar* bar, TMainMenu* menu);

// A window manager looks after the screen of the window (which has a
// native window): on an X server one that announces itself there; false on
// every other window system.
bool WindowManagerRuns(const QWidget& window);
// Keeps a window that belongs to another off the task bar and the pager,
// under X; to be called before each showing (nothing elsewhere).
void KeepOffTaskBar(QWidget& window);

// The queues behind UiScript (Dialogs.h), for the boxes and menus of the
// layer: each takes the next queued answer, false when none is queued.
namespace UiScript {
bool TakeAnswer(int& answer);
bool TakeFileName(std::optional<FilePath>& name);
bool TakePopupChoice(std::optional<std::vector<int>>& path);
void Record(const char* kind, const AnsiString& caption, const UnicodeString& text);
void Record(const char* kind, const AnsiString& caption, const AnsiString& text);
}  // namespace UiScript
