// The names of the layer's controls as assistive technology reads them.
#include "platform/accessible/Names.h"

#include "platform/Controls.h"

TControl* ControlOf(const QObject* widget)
{
    // Only a widget that is also a ControlLink maps to a control; any other object, or null, gives
    // null.
    const auto* link = dynamic_cast<const ControlLink*>(widget);
    return link ? link->control : nullptr;
}

QString WithoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An "&" is dropped and the character after it is kept: "S&ave" gives "Save", "&&" gives
        // "&", and a lone "&" at the end stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

QString ShownCaption(const AnsiString& caption) { return WithoutMnemonic(QStrLines(caption)); }
