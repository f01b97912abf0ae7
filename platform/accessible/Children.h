#pragma once
// What assistive technology finds inside a node: the child widgets of a
// parent (decoration left out), and the parts of a widget that read as its
// children.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "platform/ModalBlocking.h"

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
    // A part that only shows a text: read-only, and invisible and
    // disabled with its widget.
    QAccessible::State ShownTextState() const
    {
        QAccessible::State s;
        if (!owner_ || !owner_->isVisible()) s.invisible = true;
        if (!TakesPlayerInput(owner_)) s.disabled = true;
        s.readOnly = true;
        return s;
    }

    QPointer<QWidget> owner_;
};

// A widget of the layer: disabled for assistive technology wherever it is
// for the player, also while a modal window keeps its window from the
// mouse and keyboard.
class LayerWidgetInterface : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (!TakesPlayerInput(widget())) s.disabled = true;
        return s;
    }
};

// A parent of controls: its children are the child widgets, decoration
// left out.
class ContainerInterface : public LayerWidgetInterface {
public:
    using LayerWidgetInterface::LayerWidgetInterface;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QList<QWidget*> Children() const;
};
