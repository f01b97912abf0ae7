#pragma once
// How the layer's controls are named to assistive technology: by their
// caption as read out, or, without a caption, by the text beside them.
#include <QString>
#include <QWidget>

#include "platform/AnsiString.h"
#include "platform/QtGlue.h"

class TControl;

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

// The widget of a control that may have no caption (an edit, a memo, a
// check box, an up-down): it carries the control's NameWithoutCaption as it
// stands each time its window shows. Qt's own kinds of widgets read their
// name only from there, so the layer's own read it from there too.
template <class QtWidget>
class NamedByTextBeside : public QtWidget, public ControlLink {
protected:
    void showEvent(QShowEvent* e) override
    {
        if (control) {
            const QString name = ShownCaption(NameWithoutCaption(control));
            if (name != this->accessibleName()) this->setAccessibleName(name);
        }
        QtWidget::showEvent(e);
    }
};
