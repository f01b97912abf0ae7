// What assistive technology reads of a memo: a read-only text of several
// lines, with its caret and selection, read by characters, words, lines as
// they wrap, sentences and paragraphs, as Qt reads its own. The player
// cannot edit a memo, and neither can assistive technology: it offers no
// editing of its text.
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <tuple>

#include "platform/accessible/Children.h"
#include "platform/accessible/Factory.h"

namespace {

class MemoInterface : public LayerWidgetInterface, public QAccessibleTextInterface {
public:
    explicit MemoInterface(QWidget* widget) : LayerWidgetInterface(widget, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? Memo()->toPlainText() : QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = LayerWidgetInterface::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    // ---- the text, its caret and selection
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        const QTextCursor caret = Memo()->textCursor();
        if (index != 0 || !caret.hasSelection()) return;
        *start = caret.selectionStart();
        *end = caret.selectionEnd();
    }
    int selectionCount() const override { return Memo()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index != 0) return;
        QTextCursor caret = Memo()->textCursor();
        caret.clearSelection();
        Memo()->setTextCursor(caret);
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0) return;
        Memo()->setTextCursor(Span(start, end));
    }
    int cursorPosition() const override { return Memo()->textCursor().position(); }
    void setCursorPosition(int position) override { Memo()->setTextCursor(Span(position, position)); }
    QString text(int start, int end) const override
    {
        return Span(start, end).selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    int characterCount() const override
    {
        QTextCursor end(Memo()->document());
        end.movePosition(QTextCursor::End);
        return end.position();
    }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount()) return QRect();
        const QTextCursor at = Span(offset, offset);
        const QRect caret = Memo()->cursorRect(at);
        const QFontMetrics metrics(Memo()->font());
        const QRect local(caret.topLeft(), QSize(metrics.horizontalAdvance(text(offset, offset + 1)), caret.height()));
        return QRect(Memo()->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        QWidget* view = Memo()->viewport();
        const QPoint local = view->mapFromGlobal(point);
        return view->rect().contains(local) ? Memo()->cursorForPosition(local).position() : -1;
    }
    void scrollToSubstring(int, int) override {}
    // One run of plain text.
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return QString();
    }

    // The piece of text of `type` around `offset`, and the pieces before and
    // after it, by the document's own boundaries (lines as laid out).
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Piece(offset, type, 0, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Piece(offset, type, -1, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Piece(offset, type, 1, start, end);
    }

private:
    QPlainTextEdit* Memo() const { return static_cast<QPlainTextEdit*>(widget()); }

    // A cursor of the document from `start` to `end`, both within it.
    QTextCursor Span(int start, int end) const
    {
        const int last = characterCount();
        QTextCursor span(Memo()->document());
        span.setPosition(std::clamp(start, 0, last));
        span.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
        return span;
    }

    // The piece at `offset` (-2: at the caret), or the one before (step -1)
    // or after it (step 1); none (-1, -1) outside the text.
    QString Piece(int offset, QAccessible::TextBoundaryType type, int step, int* start, int* end) const
    {
        *start = *end = -1;
        const int length = characterCount();
        if (offset == -2) offset = cursorPosition();
        if (offset < 0 || offset > length) return QString();
        auto [from, to] = QAccessible::qAccessibleTextBoundaryHelper(Span(offset, offset), type);
        if (step < 0 && from > 0) {
            std::tie(from, to) = QAccessible::qAccessibleTextBoundaryHelper(Span(from - 1, from - 1), type);
        } else if (step > 0 && to < length) {
            std::tie(from, to) = QAccessible::qAccessibleTextBoundaryHelper(Span(to, to), type);
        } else if (step != 0) {
            return QString();
        }
        *start = from;
        *end = to;
        return text(from, to);
    }
};

}  // namespace

QAccessibleInterface* MemoAccessible(QWidget* widget) { return new MemoInterface(widget); }
