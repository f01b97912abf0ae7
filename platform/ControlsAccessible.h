#pragma once
// Platform internal: what assistive technology reads of the layer's own
// controls, which draw themselves. Each kind of control has an interface
// of its own (the files *Accessible.cpp); ControlAccessible picks it.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "AnsiString.h"
#include "QtGlue.h"

class TControl;

// The accessibility factory for the widgets of the layer's controls; every
// control installs it (Qt forgets factories with the application object).
QAccessibleInterface* ControlAccessible(const QString& className, QObject* object);
void InstallControlAccessible();

// The control a widget of the layer shows, or null.
TControl* ControlOf(const QObject* widget);

// A caption as read out: "&x" is x (the mnemonic), "&&" a plain "&".
QString WithoutMnemonic(const QString& text);
// A caption of the layer as read out.
QString ShownCaption(const AnsiString& caption);

// What names a control that has no caption of its own: the text that stands
// beside it on its line in the same parent (a label, or the row of a grid),
// the nearest one; else a label just above it; empty when none does.
AnsiString TextBeside(const TControl* control);
// The name of a control that has no caption of its own: the name the
// program gave it (AccessibleName), else the text beside it.
AnsiString NameWithoutCaption(const TControl* control);

// Tells a listening screen reader that the name of the widget's control,
// or of its part `child` (its index among the interface's children),
// changed; nothing when none listens.
void NameChanged(QWidget* widget, int child = -1);

// Tells a listening screen reader `text` at once, as a notification of the
// window that `widget` stands in, wherever the reader's focus is (Qt's
// bridge for AT-SPI knows no announcement event: a notification that shows
// is one). The window keeps the last one as its last child. Nothing when
// none listens.
void Announce(QWidget* widget, const QString& text);
// The notification a window keeps, or null.
QAccessibleInterface* AnnouncementOf(QWidget* window);

// A widget of Qt's own kind (an edit, a memo) that reads as Qt's, named by
// the text beside it as that stands each time its window shows.
template <class QtWidget>
class NamedByTextBeside : public QtWidget, public ControlLink {
protected:
    void showEvent(QShowEvent* e) override
    {
        if (control) this->setAccessibleName(ShownCaption(NameWithoutCaption(control)));
        QtWidget::showEvent(e);
    }
};

// A picture that neither names anything nor answers the player (the frame
// around a field, an icon beside a text) and a bevel are decoration: a
// screen reader passes over them, as they are left out of their parent's
// children.
bool IsDecoration(const QWidget* widget);

// A part of a widget that assistive technology reads as a child of the
// widget (a status panel, a grid cell, an item of a menu's columns): it has
// no children, and no object unless it says so.
class WidgetPartInterface : public QAccessibleInterface {
public:
    explicit WidgetPartInterface(QWidget* owner) : owner_(owner) {}
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* owner = parent();
        return owner ? owner->window() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<QWidget> owner_;
};

// A parent of controls: its children are the child widgets, decoration
// left out.
class ContainerInterface : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QList<QWidget*> Children() const;
};

// The player's click with `button` at `at` (widget coordinates) on the
// widget, as press and release, once the current event is handled: an
// action of assistive technology returns at once, even where the click
// opens a menu that waits for a choice.
void ClickLater(QWidget* widget, Qt::MouseButton button, QPoint at);

// The interfaces of the kinds of controls, each made for its widget.
QAccessibleInterface* LabelAccessible(QWidget* widget);
QAccessibleInterface* GroupBoxAccessible(QWidget* widget);
QAccessibleInterface* StatusBarAccessible(QWidget* widget);
QAccessibleInterface* CheckBoxAccessible(QWidget* widget);
QAccessibleInterface* RadioButtonAccessible(QWidget* widget);
QAccessibleInterface* UpDownAccessible(QWidget* widget);
QAccessibleInterface* StringGridAccessible(QWidget* widget);
QAccessibleInterface* ImageAccessible(QWidget* widget);
QAccessibleInterface* BevelAccessible(QWidget* widget);
QAccessibleInterface* FormAccessible(QWidget* widget);
QAccessibleInterface* ClientAreaAccessible(QWidget* widget);
