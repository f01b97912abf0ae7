// Group box, label, edit, check box and radio button.
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTextLayout>
#include <QWidget>
#include <cmath>

#include "platform/Controls.h"
#include "platform/QtGlue.h"
#include "platform/accessible/Names.h"
#include "platform/accessible/Notices.h"

namespace {

constexpr TColor kDisabledText = clGray;

// A classic group box: an etched frame whose top line runs through the
// middle of the caption, the caption at the top left on the box's colour.
class GroupBoxWidget : public QWidget, public ControlLink {
protected:
    void paintEvent(QPaintEvent*) override
    {
        auto* box = static_cast<TGroupBox*>(control);
        if (!box) return;
        QPainter p(this);
        const QFont font = ToQFont(box->Font());
        const QFontMetrics fm(font);
        const int y = fm.height() / 2;
        p.setPen(QColor(255, 255, 255));
        p.drawRect(1, y + 1, width() - 2, height() - y - 2);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(0, y, width() - 2, height() - y - 2);
        if (box->Caption().empty()) return;
        const QString text = QStr(box->Caption());
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
        const QRect textRect = fm.boundingRect(QRect(8, 0, width(), fm.height()), flags, text);
        p.fillRect(textRect.adjusted(-2, 0, 2, 0), ToQColor(box->Color()));
        p.setFont(font);
        p.setPen(ToQColor(box->Enabled() ? box->Font().Color : kDisabledText));
        p.drawText(textRect, flags, text);
    }
};

// How far a line of a wrapping label may run: to the label's right edge, or
// short of a control beside it that stands within the label (a button in
// the corner), so that no part of the text goes under another control.
int LineWidth(const TLabel& label, int top, int height)
{
    constexpr int kGap = 4;
    int width = label.Width();
    const TWinControl* parent = label.Parent();
    for (int i = 0; parent && i < parent->ControlCount(); ++i) {
        const TControl* c = parent->Controls(i);
        const int left = c->Left() - label.Left();
        if (c == &label || !c->Visible() || left <= 0 || left >= label.Width()) continue;
        if (c->Top() < label.Top() + top + height && c->Top() + c->Height() > label.Top() + top)
            width = std::min(width, left - kGap);
    }
    return std::max(width, 1);
}

// The caption of a wrapping label laid out in lines from the label's top
// left; gives the height of the lines. Line breaks of the caption stay line
// breaks.
int LayOutWrapped(QTextLayout& layout, const TLabel& label)
{
    QString text = QStrLines(label.Caption());
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFont font = ToQFont(label.Font());
    layout.setText(text);
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const int lineHeight = QFontMetrics(font).height();
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(LineWidth(label, static_cast<int>(height), lineHeight));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(height));
}

class LabelWidget : public QWidget, public ControlLink {
public:
    static constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;

protected:
    void paintEvent(QPaintEvent*) override
    {
        auto* label = static_cast<TLabel*>(control);
        if (!label || label->Caption().empty()) return;
        QPainter p(this);
        p.setFont(ToQFont(label->Font()));
        // Only the label's own state greys it, not a disabled parent.
        p.setPen(ToQColor(label->Enabled() ? label->Font().Color : kDisabledText));
        if (label->WordWrap()) {
            QTextLayout layout;
            LayOutWrapped(layout, *label);
            layout.draw(&p, QPointF(0, 0));
            return;
        }
        p.drawText(rect(), kFlags, QStrLines(label->Caption()));
    }
};

// The check box and radio button of Qt, known as the layer's own to
// assistive technology.
using CheckBoxWidget = NamedByTextBeside<QCheckBox>;
using RadioButtonWidget = NamedByTextBeside<QRadioButton>;

}  // namespace

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner, new GroupBoxWidget)
{
    // The client area is the whole box: children are placed from its top
    // left corner, the caption strip included.
    client_ = widget_;
    ApplyColor();
}

void TGroupBox::SetCaption(const AnsiString& caption)
{
    if (caption == caption_) return;
    caption_ = caption;
    if (widget_) widget_->update();
    NameChanged(widget_);
}

QWidget* TGroupBox::ClientWidget() const { return widget_; }

TLabel::TLabel(TComponent* owner) : TControl(owner, new LabelWidget) { ApplyFont(); }

void TLabel::SetCaption(const AnsiString& caption)
{
    const bool changed = caption != caption_;
    caption_ = caption;
    ApplyFont();
    if (changed) NameChanged(widget_);
    if (Announced && !caption_.empty()) Announce(widget_, ShownCaption(caption_));
}

void TLabel::SetWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    ApplyFont();
}

void TLabel::ApplyFont()
{
    if (AutoSize && wordWrap_) {
        QTextLayout layout;
        const int height = LayOutWrapped(layout, *this);
        SetBounds(left_, top_, width_, std::max(height, QFontMetrics(ToQFont(font_)).height()));
    } else if (AutoSize) {
        const QFontMetrics fm(ToQFont(font_));
        const QString text = QStrLines(caption_);
        const QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), LabelWidget::kFlags, text);
        SetBounds(left_, top_, caption_.empty() ? 0 : r.width(), std::max(r.height(), fm.height()));
    }
    if (widget_) widget_->update();
}

TEdit::TEdit(TComponent* owner) : TWinControl(owner, new NamedByTextBeside<QLineEdit>)
{
    color_ = clWhite;
    auto* edit = static_cast<QLineEdit*>(widget_);
    ApplyFont();
    ApplyColor();
    // Every change of the widget's text comes through here, typed or set
    // by assistive technology, except the program's own, which SetText
    // answers.
    connections_->Keep(QObject::connect(edit, &QLineEdit::textChanged, edit, [this, edit](const QString& text) {
        if (settingText_) return;
        RunEvent(edit, [&] {
            text_ = FromQStr(text);
            if (OnChange) OnChange(this);
        });
    }));
}

void TEdit::SetText(const AnsiString& text)
{
    if (text == text_) return;
    text_ = text;
    if (widget_) {
        settingText_ = true;
        static_cast<QLineEdit*>(widget_)->setText(QStr(text_));
        settingText_ = false;
    }
    if (OnChange) OnChange(this);
}

void TEdit::ApplyColor()
{
    if (!widget_) return;
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Base, ToQColor(color_));
    widget_->setPalette(pal);
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner, new CheckBoxWidget)
{
    auto* box = static_cast<QCheckBox*>(widget_);
    // A button's background would be the light button face: these stand
    // on the colour of their parent.
    box->setBackgroundRole(QPalette::Window);
    ApplyColor();
    connections_->Keep(QObject::connect(box, &QCheckBox::clicked, box, [this, box](bool checked) {
        RunEvent(box, [&] {
            if (checked == checked_) return;
            checked_ = checked;
            if (OnClick) OnClick(this);
        });
    }));
}

void TCheckBox::SetCaption(const AnsiString& caption)
{
    caption_ = caption;
    if (widget_) static_cast<QCheckBox*>(widget_)->setText(QStr(caption_));
}

void TCheckBox::SetChecked(bool checked)
{
    if (checked == checked_) return;
    SetCheckedSilently(checked);
    if (OnClick) OnClick(this);
}

void TCheckBox::SetCheckedSilently(bool checked)
{
    checked_ = checked;
    if (widget_) static_cast<QCheckBox*>(widget_)->setChecked(checked);
}

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner, new RadioButtonWidget)
{
    auto* button = static_cast<QRadioButton*>(widget_);
    // The group is kept here (the siblings of one parent), not by Qt.
    button->setAutoExclusive(false);
    button->setBackgroundRole(QPalette::Window);
    ApplyColor();
    connections_->Keep(QObject::connect(button, &QRadioButton::clicked, button, [this, button] {
        RunEvent(button, [&] {
            // A click never unchecks a radio button.
            button->setChecked(true);
            SetChecked(true);
        });
    }));
}

void TRadioButton::SetCaption(const AnsiString& caption)
{
    caption_ = caption;
    if (widget_) static_cast<QRadioButton*>(widget_)->setText(QStr(caption_));
}

void TRadioButton::SetChecked(bool checked)
{
    if (checked == checked_) return;
    checked_ = checked;
    if (widget_) static_cast<QRadioButton*>(widget_)->setChecked(checked);
    if (!checked) return;
    if (parent_) {
        for (int i = 0; i < parent_->ControlCount(); ++i) {
            auto* sibling = dynamic_cast<TRadioButton*>(parent_->Controls(i));
            if (sibling && sibling != this) sibling->SetChecked(false);
        }
    }
    if (OnClick) OnClick(this);
}
