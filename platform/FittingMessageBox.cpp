// The layer's message box: Qt's, kept within the width of the screen.
#include "platform/FittingMessageBox.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QTextBoundaryFinder>

namespace {

constexpr QChar kBreakOpportunity(0x200B);  // zero-width space

// The positions of `text` where a line may break, from `from` to `to`, as
// the finder of `type` sees them; always with both ends.
QList<qsizetype> Boundaries(QTextBoundaryFinder::BoundaryType type, const QString& text, qsizetype from,
                            qsizetype to)
{
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(from);
    QList<qsizetype> at{from};
    for (qsizetype next = finder.toNextBoundary(); next != -1 && next < to; next = finder.toNextBoundary())
        at << next;
    at << to;
    return at;
}

// The text with a place to break between each two characters (grapheme
// clusters) of every run that has no place to break and is wider than
// `limit` in `font`.
QString Breakable(const QString& text, const QFont& font, qreal limit)
{
    const QFontMetricsF metrics(font);
    const QList<qsizetype> lines = Boundaries(QTextBoundaryFinder::Line, text, 0, text.size());
    QString shown;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString run = text.mid(lines[i], lines[i + 1] - lines[i]);
        if (metrics.horizontalAdvance(run) <= limit) {
            shown += run;
            continue;
        }
        const QList<qsizetype> characters = Boundaries(QTextBoundaryFinder::Grapheme, text, lines[i], lines[i + 1]);
        for (qsizetype c = 0; c + 1 < characters.size(); ++c) {
            if (c > 0 && !text.at(characters[c]).isSpace()) shown += kBreakOpportunity;
            shown += text.mid(characters[c], characters[c + 1] - characters[c]);
        }
    }
    return shown;
}

}  // namespace

FittingMessageBox::FittingMessageBox(Icon icon, const QString& title, const QString& text,
                                     StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, QString(), buttons, parent), given_(text)
{
    // A file name like "<b>x" is shown as typed, never as markup.
    setTextFormat(Qt::PlainText);
    setText(text);
    // What its label puts on the clipboard (Ctrl+C there) or on the X
    // selection (text selected with the mouse) loses the places to break
    // the box added.
    QClipboard* clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::changed, this, [this, clipboard](QClipboard::Mode mode) {
        const QString copied = clipboard->text(mode), shown = this->text();
        if (!copied.contains(kBreakOpportunity) || !(copied.contains(shown) || shown.contains(copied))) return;
        clipboard->setText(QString(copied).remove(kBreakOpportunity), mode);
    });
}

// Ctrl+C copies the text selected in the box, or else the box's whole
// text, as given.
void FittingMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event != QKeySequence::Copy) return QMessageBox::keyPressEvent(event);
    const auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QString selected = label ? label->selectedText() : QString();
    QGuiApplication::clipboard()->setText(selected.isEmpty() ? given_ : QString(selected).remove(kBreakOpportunity));
    event->accept();
}

// Qt sizes the box as it is shown, for the screen it is shown on and in
// the font it has then.
void FittingMessageBox::showEvent(QShowEvent* event)
{
    const QString shown = Breakable(given_, font(), screen()->availableGeometry().width() / 2.0);
    if (shown != text()) setText(shown);
    // Read out as given: a screen reader would spell a name with a place
    // to break between its letters letter by letter.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->text() == shown) label->setAccessibleName(shown == given_ ? QString() : given_);
    QMessageBox::showEvent(event);
}
