// Which windows a modal window keeps from the player, as the window system
// keeps the mouse and keyboard from them.
#include "platform/ModalBlocking.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {

QWindow* OwnerOf(const QWindow* window)
{
    return window->parent() ? window->parent() : window->transientParent();
}

}  // namespace

bool BlockedByModalWindow(const QWidget* widget)
{
    if (!widget) return false;
    const QWidget* top = widget->window();
    // Popups (a menu, a tool tip) are never kept from the player.
    if (top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip) return false;
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal) return false;
    const QWindow* window = top->windowHandle();
    if (!window) {
        // Not shown yet, so known by its widgets alone: kept unless it
        // belongs to the modal window.
        for (const QWidget* w = top->parentWidget(); w; w = w->parentWidget())
            if (w->windowHandle() == modal) return false;
        return modal->modality() != Qt::WindowModal;
    }
    if (modal == window || modal->isAncestorOf(window, QWindow::IncludeTransients)) return false;
    if (modal->modality() != Qt::WindowModal) return true;
    // A window-modal window keeps only the windows that own it.
    for (const QWindow* owner = OwnerOf(modal); owner; owner = OwnerOf(owner))
        if (owner == window) return true;
    return false;
}

bool TakesPlayerInput(const QWidget* widget)
{
    return widget && widget->isEnabled() && !BlockedByModalWindow(widget);
}
