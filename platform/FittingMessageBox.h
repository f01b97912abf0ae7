#pragma once
// Platform internal, like QtGlue.h: the message box of every box the layer
// shows.
#include <QMessageBox>

class QLabel;

// Qt's message box, showing its text as plain text, that never grows
// wider than the screen it stands on. Qt widens a box for the longest
// word of its text, up to a limit it does not break: a file name with no
// place to break would stand out of the box, and the box out of the
// screen. Only then the text breaks between words where it can and
// anywhere else where it must, while what the box reports as its text (to
// a program, a copy or assistive technology) stays the text as given.
// Every other box keeps Qt's own layout.
class FittingMessageBox : public QMessageBox {
public:
    FittingMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                      QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Sizes the box for the screen where Qt's layout would not fit;
    // false when Qt's layout stands.
    bool Fit();

    QLabel* breaking_ = nullptr;  // shows the text once it breaks anywhere
    int width_ = 0;               // the width Qt gave the box then
};
