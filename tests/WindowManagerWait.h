#pragma once
// Waiting for a window manager, which handles our windows on its own time:
// events are handled meanwhile, and a limit ends the wait.
#include <QApplication>
#include <QWidget>
#include <chrono>
#include <functional>

// Handles events until `done` holds or `limit` has passed; tells whether
// it held.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The window manager has put its frame around the window.
inline bool Framed(const QWidget* window) { return window->frameGeometry() != window->geometry(); }
