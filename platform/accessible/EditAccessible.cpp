// What assistive technology reads of an edit: an editable text with its
// text, caret and selection, as Qt reads its own. Text comes in from there
// as typed text, and only while the player could type it: while the edit
// and its window are enabled and the edit is not read-only. Otherwise the
// calls change nothing, as keys and clicks change nothing there.
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>

#include "platform/accessible/Children.h"
#include "platform/accessible/Factory.h"

namespace {

class EditInterface : public LayerWidgetInterface,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
public:
    explicit EditInterface(QWidget* widget) : LayerWidgetInterface(widget, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? Edit()->text() : QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) return QAccessibleWidget::setText(t, text);
        if (TakesText()) Edit()->setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = LayerWidgetInterface::state();
        if (Edit()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        s.selectableText = true;
        return s;
    }

    // ---- the text, its caret and selection
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index != 0 || !Edit()->hasSelectedText()) return;
        *start = Edit()->selectionStart();
        *end = *start + Edit()->selectionLength();
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0) Edit()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0) Edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        return start <= end ? Edit()->text().mid(start, end - start) : QString();
    }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }

    // Measured from the caret, which stands in the middle of the rectangle
    // the edit gives input methods for it.
    QRect characterRect(int offset) const override
    {
        const QString all = Edit()->text();
        if (offset < 0 || offset >= all.size()) return QRect();
        const QFontMetrics metrics(Edit()->font());
        const int caret = Edit()->cursorPosition();
        const QRect at = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int caretX = at.x() + at.width() / 2;
        const int x = offset >= caret ? caretX + metrics.horizontalAdvance(all.mid(caret, offset - caret))
                                      : caretX - metrics.horizontalAdvance(all.mid(offset, caret - offset));
        const QRect local(x, at.y(), metrics.horizontalAdvance(all.at(offset)), at.height());
        return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        Edit()->setCursorPosition(end);
        Edit()->setCursorPosition(start);
    }
    // One run of plain text.
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return QString();
    }

    // ---- text coming in
    void deleteText(int start, int end) override
    {
        if (!TakesText()) return;
        Edit()->setSelection(start, end - start);
        Edit()->del();
    }
    void insertText(int offset, const QString& text) override
    {
        if (!TakesText()) return;
        Edit()->setCursorPosition(offset);
        Edit()->insert(text);
    }
    void replaceText(int start, int end, const QString& text) override
    {
        if (!TakesText()) return;
        Edit()->setSelection(start, end - start);
        Edit()->insert(text);
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
    bool TakesText() const { return TakesPlayerInput(Edit()) && !Edit()->isReadOnly(); }
};

}  // namespace

QAccessibleInterface* EditAccessible(QWidget* widget) { return new EditInterface(widget); }
