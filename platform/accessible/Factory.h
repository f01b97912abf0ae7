#pragma once
// The accessibility factory of the layer's own controls, which draw
// themselves: each kind of control has an interface of its own (the files
// *Accessible.cpp), and ControlAccessible picks it.
#include <QAccessible>
#include <QString>

class QObject;
class QWidget;

// The factory for the widgets of the layer's controls; every control
// installs it (Qt forgets factories with the application object).
QAccessibleInterface* ControlAccessible(const QString& className, QObject* object);
void InstallControlAccessible();

// The interfaces of the kinds of controls, each made for its widget.
QAccessibleInterface* LabelAccessible(QWidget* widget);
QAccessibleInterface* GroupBoxAccessible(QWidget* widget);
QAccessibleInterface* StatusBarAccessible(QWidget* widget);
QAccessibleInterface* EditAccessible(QWidget* widget);
QAccessibleInterface* MemoAccessible(QWidget* widget);
QAccessibleInterface* CheckBoxAccessible(QWidget* widget);
QAccessibleInterface* RadioButtonAccessible(QWidget* widget);
QAccessibleInterface* UpDownAccessible(QWidget* widget);
QAccessibleInterface* StringGridAccessible(QWidget* widget);
QAccessibleInterface* ImageAccessible(QWidget* widget);
QAccessibleInterface* BevelAccessible(QWidget* widget);
QAccessibleInterface* FormAccessible(QWidget* widget);
QAccessibleInterface* ClientAreaAccessible(QWidget* widget);
