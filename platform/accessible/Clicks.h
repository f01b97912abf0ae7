#pragma once
// A click on behalf of assistive technology.
#include <QPoint>
#include <Qt>

class QWidget;

// The player's click with `button` at `at` (widget coordinates) on the
// widget, as press and release, once the current event is handled: an
// action of assistive technology returns at once, even where the click
// opens a menu that waits for a choice.
void ClickLater(QWidget* widget, Qt::MouseButton button, QPoint at);
