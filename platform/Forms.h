#pragma once
// Forms and the application object.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Controls.h"
#include "platform/Menus.h"
#include "platform/SysUtils.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };
// Where a window appears: where it was put (Left, Top), or in the middle of
// the screen each time it is shown.
enum TPosition { poDesigned, poScreenCenter };

// The outer size of a window is its client area plus the classic frame:
// 4-pixel borders, a 23-pixel title bar and, with a menu, a 20-pixel menu bar.
struct TFrameMetrics {
    static constexpr int Border = 4;
    static constexpr int TitleBar = 23;
    static constexpr int MenuBar = 20;
};

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    // The title the window shows: its caption, or for a window without a
    // frame and caption the title it draws itself (its highest label).
    AnsiString ShownTitle() const;

    // Width/Height are outer sizes; the client area is what remains inside
    // the frame, title bar and (with a menu) menu bar.
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    void SetBounds(int left, int top, int width, int height) override;
    QWidget* ClientWidget() const override;

    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);
    // Single border without maximise button (main windows) or none at all
    // (the side windows, which draw their own frame).
    bool Frameless = false;
    TPosition Position = poDesigned;

    void Show();
    // Runs until the window closes or ModalResult is set; returns ModalResult.
    int ShowModal();
    // Asks OnClose (preset caHide, caFree for the main form); caNone keeps
    // the window open, anything else hides it, and for the main form ends
    // Application->Run(). The window's close box does the same.
    void Close();
    void SetDoubleBuffered(bool on);
    // Stops of the Tab order among the window's controls, in order: Tab
    // goes from each to the next. They follow one another from the place
    // the first one has; other controls keep their places.
    void SetTabOrder(const std::vector<TControl*>& stops);
    std::function<void(TObject* Sender, TCloseAction& Action)> OnClose;
    // Runs each time the hidden window is about to appear (Show, ShowModal).
    TNotifyEvent OnShow;
    int ModalResult = 0;
    // Presses, moves and releases (OnMouseUp) on the free client surface,
    // outside every control, in client coordinates.
    TMouseEvent OnMouseDown;
    std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)> OnMouseMove;

protected:
    void ApplyFont() override;
    void ApplyColor() override;
    void ApplyVisible() override;

private:
    friend struct TFormAccess;
    void Layout();
    struct Impl;
    std::unique_ptr<Impl> d;
    AnsiString caption_;
    TMainMenu* menu_ = nullptr;
};

class TApplication {
public:
    // Creates the Qt application with Qt's German texts, reads the regional
    // settings and the command line; ExeName becomes the absolute program
    // file.
    void Initialize(int& argc, char** argv);
    AnsiString Title;
    // Constructs a form and stores it in its variable; the first one is the
    // main window.
    template <class T>
    void CreateForm(T*& variable)
    {
        variable = new T(nullptr);
        forms_.emplace_back(variable);
        if (!MainForm) MainForm = variable;
    }
    // Shows the main window and runs the message loop until it closes;
    // then the forms are destroyed.
    void Run();
    // An error box with the exception's message under the title.
    void ShowException(const Exception& e);
    void ProcessMessages();
    // Handles the pending messages, or waits for the next one when none is
    // pending (a timer, input, network data ...).
    void HandleMessage();
    void Terminate();
    // Destroys the forms (in reverse order of creation).
    void DestroyForms();
    TForm* MainForm = nullptr;

private:
    std::vector<std::unique_ptr<TForm>> forms_;
};

extern TApplication* Application;

// For tests: a Qt application on the offscreen platform (unless
// QT_QPA_PLATFORM names another) when none exists yet, and UiScript on.
void InitializeForTests();
