#pragma once
// Mouse input as the window system delivers it, sent through Qt to one
// widget: presses, moves with buttons held, releases and clicks.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void SendMouseTo(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void Click(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    SendMouseTo(widget, QEvent::MouseButtonPress, button, button, at);
    SendMouseTo(widget, QEvent::MouseButtonRelease, button, Qt::NoButton, at);
}
