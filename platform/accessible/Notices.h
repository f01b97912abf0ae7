#pragma once
// What the layer tells a listening screen reader of its own accord: a name
// that changed, and announcements.
#include <QString>

class QAccessibleInterface;
class QWidget;

// Tells a listening screen reader that the name of the widget's control,
// or of its part `child` (its index among the interface's children),
// changed; nothing when none listens.
void NameChanged(QWidget* widget, int child = -1);

// Tells a listening screen reader `text` at once, as a notification of the
// window that `widget` stands in, wherever the reader's focus is (Qt's
// bridge for AT-SPI knows no announcement event: a notification that shows
// is one). The window keeps the last one as its last child. Nothing when
// none listens.
void Announce(QWidget* widget, const QString& text);
// The notification a window keeps, or null.
QAccessibleInterface* AnnouncementOf(QWidget* window);
