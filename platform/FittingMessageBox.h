#pragma once
// Platform internal, like QtGlue.h: the message box of every box the layer
// shows.
#include <QMessageBox>

// Qt's message box, showing its text as plain text, that never grows
// wider than the screen it stands on. Qt widens a box for the longest
// word of its text, up to a limit it does not break: a file name with no
// place to break would stand out of the box, and the box out of the
// screen. So a run of the text without a place to break that is wider
// than half the screen gets a place to break (a zero-width space) between
// each two of its characters, and Qt lays the box out as ever; every other
// text is shown as given. Those places to break exist only where the text
// is laid out and painted: a screen reader reads the text as given, a copy
// of it (Ctrl+C, a selection) holds it as given, and the layer records it
// as given (UiScript).
class FittingMessageBox : public QMessageBox {
public:
    FittingMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                      QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString given_;  // the text as given
};
