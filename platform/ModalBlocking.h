#pragma once
// Whether the player can reach a widget: a modal window keeps the mouse
// and keyboard from every other window that is not its own.
class QWidget;

// A modal window is shown that keeps the widget's window from the player:
// one that is neither this window nor one of its owned windows.
bool BlockedByModalWindow(const QWidget* widget);

// The player could click or type there: the widget and its window are
// enabled and no modal window keeps it from the player.
bool TakesPlayerInput(const QWidget* widget);
