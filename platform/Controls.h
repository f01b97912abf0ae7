#pragma once
// Components and controls of the windows. Every control keeps its state
// here (caption, cells, checked state ...) and mirrors it into a Qt widget,
// so the programs and the tests read back exactly what is shown.
#include <functional>
#include <memory>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/Graphics.h"

class QWidget;
class OwnConnections;
class TWinControl;
class TPopupMenu;

class TObject {
public:
    virtual ~TObject() = default;
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TDragMode { dmManual, dmAutomatic };
using TShiftState = int;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// A component is destroyed with its owner (in reverse order of creation),
// or earlier with delete, which takes it off its owner's list.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }
    // Destroys the owned components now, newest first (a form does this
    // before its window goes, so its controls never outlive their widgets).
    void DestroyComponents();

    AnsiString Name;
    int Tag = 0;

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

class TControl : public TComponent {
public:
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    virtual void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    virtual void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    const AnsiString& Hint() const { return hint_; }
    void SetHint(const AnsiString& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    void SetFontColor(TColor color);
    void SetFontStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // While set, the control takes its parent's font when it is placed and
    // whenever the parent's font changes; setting a font of its own clears it.
    bool ParentFont = true;

    TPopupMenu* PopupMenu = nullptr;
    TMouseEvent OnMouseUp;

    // What a screen reader reads as the name of a control that shows no
    // text of its own; while empty, the text beside it names it.
    AnsiString AccessibleName;

    // dmAutomatic: pressing the left button on the control and moving the
    // pointer drags the control, in place of what the control itself does
    // with the mouse (a text box neither takes the focus nor selects text).
    // No control takes a drop, so the no-drop cursor shows until the button
    // is released, and the drag ends without effect. Scroll bars keep
    // working.
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode mode);

    QWidget* Widget() const { return widget_; }  // platform internal

protected:
    friend class TWinControl;
    TControl(TComponent* owner, QWidget* widget);
    virtual void ApplyFont();
    virtual void ApplyColor();
    virtual void ApplyVisible();
    void FontChanged();

    QWidget* widget_;
    // What the control connected to its widget's (or its own Qt objects')
    // signals; cut when the control goes, as the widget may outlive it.
    std::unique_ptr<OwnConnections> connections_;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    bool showHint_ = false;
    AnsiString hint_;
    TFont font_;
    TColor color_ = clBlack;
    TDragMode dragMode_ = dmManual;
};

// A control that holds other controls.
class TWinControl : public TControl {
public:
    ~TWinControl() override;
    // Where children are placed (the client area); platform internal.
    virtual QWidget* ClientWidget() const { return widget_; }
    bool DoubleBuffered = false;
    // The controls placed on it, in the order they were placed.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(index); }

protected:
    using TControl::TControl;
    void ApplyColor() override;

private:
    friend class TControl;
    std::vector<TControl*> controls_;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* owner);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    QWidget* ClientWidget() const override;

private:
    AnsiString caption_;
    QWidget* client_;
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);  // with AutoSize the label fits its text
    bool AutoSize = true;
    // Breaks the caption into lines as wide as the label (a line beside
    // another control of the parent that stands within the label ends short
    // of it): at the blanks, and inside a word only where the word alone is
    // wider. With AutoSize the width then stays and the height fits the
    // lines.
    void SetWordWrap(bool wrap);
    bool WordWrap() const { return wordWrap_; }
    // A screen reader is told each caption set at once, wherever its
    // focus is, the same one again too (an answer that comes while the
    // player waits).
    bool Announced = false;

private:
    void ApplyFont() override;
    AnsiString caption_;
    bool wordWrap_ = false;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);
    const AnsiString& Text() const { return text_; }
    // OnChange runs whenever the text changes, typed or set from code.
    void SetText(const AnsiString& text);
    TNotifyEvent OnChange;

private:
    void ApplyColor() override;
    AnsiString text_;
    bool settingText_ = false;
};

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* owner);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    bool Checked() const { return checked_; }
    // OnClick runs when the state changes, clicked or set from code.
    void SetChecked(bool checked);
    // Sets the tick through the control itself, without OnClick.
    void SetCheckedSilently(bool checked);
    TNotifyEvent OnClick;

private:
    AnsiString caption_;
    bool checked_ = false;
};

class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* owner);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    bool Checked() const { return checked_; }
    // Checking one unchecks the other radio buttons of the same parent;
    // OnClick runs when the button becomes checked, by the player or the
    // program.
    void SetChecked(bool checked);
    TNotifyEvent OnClick;

private:
    AnsiString caption_;
    bool checked_ = false;
};

// The small pair of arrow buttons; OnMouseUp reports the release point.
class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* owner);
    int Min = 0;
    int Max = 100;
};

// A picture control: a still bitmap, or a GIF drawn with its transparent
// colour and animated when it has several frames.
class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;
    void SetBitmap(const TBitmap& bitmap);  // a copy, shown at the top left
    void SetGif(std::unique_ptr<TGIFImage> gif);
    const TBitmap* Bitmap() const;  // null when none
    const TGIFImage* Gif() const;   // null when none
    bool Animated() const;          // a GIF with several frames is playing
    int CurrentFrame() const;       // the GIF frame shown now (0 for a still picture)
    // The control takes the picture's size when a picture is set.
    bool AutoSize = false;
    // A left click (press and release on the picture); runs after OnMouseUp.
    TNotifyEvent OnClick;
    // The picture serves as a push button: Tab reaches it after the other
    // controls of its window, Space and Return press it as a click does,
    // and a screen reader reads it as a push button (its AccessibleName).
    void SetPushButton(bool on);
    bool PushButton() const { return pushButton_; }

private:
    bool pushButton_ = false;
    struct Impl;
    std::unique_ptr<Impl> d;
};

class TStringGrid : public TWinControl {
public:
    explicit TStringGrid(TComponent* owner);

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    void SetColCount(int count);
    void SetRowCount(int count);  // keeps the texts of rows that remain
    const AnsiString& Cells(int col, int row) const;
    void SetCell(int col, int row, const AnsiString& text);

    int DefaultColWidth() const { return defaultColWidth_; }
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    int RowHeights(int row) const;
    void SetColWidth(int col, int width);
    void SetRowHeight(int row, int height);

    TRect CellRect(int col, int row) const;
    // Runs OnDrawCell for one cell with a fresh canvas (the grid's font,
    // no painting) and returns the canvas as the handler left it.
    TCanvas DrawCell(int col, int row);

    std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TCanvas& Canvas)> OnDrawCell;

private:
    int colCount_ = 2, rowCount_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    std::vector<std::vector<AnsiString>> cells_;  // [col][row]
    std::vector<int> colWidths_, rowHeights_;
    void Changed();
};

class TStatusBar : public TWinControl {
public:
    TStatusBar(TComponent* owner, int panels, int panelWidth);
    // Always along the bottom edge of the parent, as wide as its client
    // area: only the height is taken from here.
    void SetBounds(int left, int top, int width, int height) override;
    int PanelCount() const { return static_cast<int>(texts_.size()); }
    const AnsiString& PanelText(int panel) const { return texts_.at(panel); }
    void SetPanelText(int panel, const AnsiString& text);

    int PanelWidth() const { return panelWidth_; }

private:
    std::vector<AnsiString> texts_;
    int panelWidth_;
};

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    int Interval() const;
    void SetInterval(int ms);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    TNotifyEvent OnTimer;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A bevel: the light and dark lines of the classic raised or lowered look,
// drawn inside its bounds. Like every control it takes the presses that
// hit it, so they never reach the window below.
enum TBevelShape { bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TControl {
public:
    explicit TBevel(TComponent* owner);
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle style);
    // The colours of the lines: a raised bevel is light above and left,
    // dark below and right; a lowered one the other way round.
    static constexpr TColor Light = clWhite;
    static constexpr TColor Dark = clGray;

private:
    TBevelShape shape_ = bsFrame;
    TBevelStyle style_ = bsLowered;
};

// A push button in the system's look; a click runs OnClick.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    // What a click does: runs OnClick (an exception goes to the caller; a
    // click of the player goes to the error box).
    void Click();
    TNotifyEvent OnClick;

private:
    AnsiString caption_;
};

enum TScrollStyle { ssNone, ssVertical };

// Multi-line text that the player reads but does not edit; long lines wrap
// at the right edge. It takes the focus only when clicked (it is no stop of
// the tab order).
class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* owner);
    // The lines, each ended by CR LF (a lone CR or LF also ends a line).
    const AnsiString& Text() const { return text_; }
    void SetText(const AnsiString& text);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    // ssVertical shows the vertical bar always (greyed while everything fits).
    void SetScrollBars(TScrollStyle scrollBars);

private:
    void ApplyFont() override;
    void ApplyColor() override;
    AnsiString text_;
    TScrollStyle scrollBars_ = ssNone;
};

// A small busy indicator: a magnifying glass that circles a screen, frame
// by frame (1 .. FrameCount) while Active; when inactive it stands still at
// StopFrame.
class TAnimate : public TControl {
public:
    explicit TAnimate(TComponent* owner);
    ~TAnimate() override;
    static constexpr int FrameCount = 8;
    bool Active() const;
    void SetActive(bool active);
    int StopFrame() const;
    void SetStopFrame(int frame);  // 1 .. FrameCount; frames beyond it are not played
    int CurrentFrame() const;      // 1 .. StopFrame

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
