// Forms: a top-level window with an optional menu bar above the client
// area; outer sizes follow the classic frame metrics.
#include "platform/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/QtGlue.h"

namespace {

constexpr int kModalCancel = 2;

class FormWindow : public QWidget, public ControlLink {
protected:
    // The close box asks OnClose like Close() does; the window only ever
    // goes away through Close().
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        auto* form = static_cast<TForm*>(control);
        if (form) RunEvent(this, [&] { form->Close(); });
    }

    void moveEvent(QMoveEvent* e) override;

    // While a window of its own keeps this window disabled, activating
    // this one (a click on it, its task bar entry) activates that window
    // instead, as owned windows have it.
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() != QEvent::ActivationChange || !isActiveWindow() || isEnabled()) return;
        QTimer::singleShot(0, this, [this] {
            if (!isActiveWindow() || isEnabled()) return;
            if (QWidget* owned = OwnedWindowShown()) {
                owned->raise();
                owned->activateWindow();
            }
        });
    }

private:
    QWidget* OwnedWindowShown() const
    {
        const QWindow* self = windowHandle();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != this && window->isVisible() && window->windowHandle() &&
                window->windowHandle()->transientParent() == self)
                return window;
        return nullptr;
    }
};

// The client surface: presses, moves and releases that hit no control.
class ClientArea : public QWidget, public ControlLink {
public:
    explicit ClientArea(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        Report(e, [](TForm* f) -> TMouseEvent& { return f->OnMouseDown; });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        Report(e, [](TForm* f) -> TMouseEvent& { return f->OnMouseUp; });
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        auto* form = static_cast<TForm*>(control);
        if (!form || !form->OnMouseMove) return;
        const QPoint at = e->position().toPoint();
        RunEvent(this, [&] { form->OnMouseMove(form, ToShiftState(e->modifiers()), at.x(), at.y()); });
    }

private:
    template <class Pick>
    void Report(QMouseEvent* e, Pick pick)
    {
        auto* form = static_cast<TForm*>(control);
        if (!form) return;
        TMouseEvent& handler = pick(form);
        if (!handler) return;
        const QPoint at = e->position().toPoint();
        RunEvent(this, [&] {
            handler(form, ToMouseButton(e->button()), ToShiftState(e->modifiers()), at.x(), at.y());
        });
    }
};

}  // namespace

struct TForm::Impl {
    QPointer<ClientArea> client;
    QPointer<QMenuBar> bar;
    int clientWidth = 300;
    int clientHeight = 200;
    bool modal = false;
    bool frameless = false;
};

struct TFormAccess {
    static void Moved(TForm* form, int left, int top)
    {
        form->left_ = left;
        form->top_ = top;
    }
};

void FormWindow::moveEvent(QMoveEvent* e)
{
    if (auto* form = static_cast<TForm*>(control)) TFormAccess::Moved(form, x(), y());
    QWidget::moveEvent(e);
}

namespace {
// `type` is Qt::Window, or Qt::Dialog for a window that belongs to another.
Qt::WindowFlags FlagsFor(bool frameless, Qt::WindowType type)
{
    if (frameless) return type | Qt::FramelessWindowHint;
    return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

// Every window of the program other than its main window belongs to the
// main window, as an owned window does: the window system keeps it in
// front of the main window (under X, WM_TRANSIENT_FOR, which Qt sets for
// dialog windows only) and places it where the program put it. It has no
// task bar entry of its own, and its window system title is the title it
// shows, drawn or not.
void BelongToMainWindow(QWidget& window, const TForm& form)
{
    const TForm* main = Application ? Application->MainForm : nullptr;
    if (!main || main == &form || !main->Widget() || !window.isWindow()) return;
    QWidget& owner = *main->Widget();
    if (window.windowType() != Qt::Dialog) window.setWindowFlags(FlagsFor(form.Frameless, Qt::Dialog));
    owner.winId();  // both windows exist in the window system from here on
    window.winId();
    window.windowHandle()->setTransientParent(owner.windowHandle());
    window.setWindowTitle(QStr(form.ShownTitle()));
    KeepOffTaskBar(window);
}
}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner, new FormWindow), d(std::make_unique<Impl>())
{
    visible_ = false;
    widget_->setWindowFlags(FlagsFor(false, Qt::Window));
    // The menu bar keeps the system's look: only the client area takes the
    // form's font and colours.
    widget_->setFont(QFont());
    widget_->setPalette(QPalette());
    d->client = new ClientArea(widget_);
    d->client->control = this;
    ApplyFont();
    ApplyColor();
    Layout();
}

TForm::~TForm()
{
    if (menu_) {
        menu_->OnChanged = nullptr;
        menu_->OnDestroying = nullptr;
        menu_ = nullptr;
    }
    // Controls first, while the window they sit in still exists.
    DestroyComponents();
    if (d->client) d->client->control = nullptr;
    if (Application && Application->MainForm == this) Application->MainForm = nullptr;
}

void TForm::SetCaption(const AnsiString& caption)
{
    caption_ = caption;
    if (widget_) widget_->setWindowTitle(QStr(caption_));
}

AnsiString TForm::ShownTitle() const
{
    if (!caption_.empty() || !Frameless) return caption_;
    const TLabel* title = nullptr;
    for (int i = 0; i < ControlCount(); ++i) {
        const auto* label = dynamic_cast<const TLabel*>(Controls(i));
        if (!label || !label->Visible() || label->Caption().empty()) continue;
        if (!title || label->Top() < title->Top() || (label->Top() == title->Top() && label->Left() < title->Left()))
            title = label;
    }
    return title ? title->Caption() : AnsiString();
}

// The client size is what the window keeps; the outer size follows from it
// and the frame of the moment (border, title bar, menu bar).
void TForm::Layout()
{
    const int frameX = Frameless ? 0 : 2 * TFrameMetrics::Border;
    const int frameY = (Frameless ? 0 : 2 * TFrameMetrics::Border + TFrameMetrics::TitleBar) +
                       (menu_ ? TFrameMetrics::MenuBar : 0);
    width_ = d->clientWidth + frameX;
    height_ = d->clientHeight + frameY;
    if (!widget_) return;
    if (Frameless != d->frameless) {
        d->frameless = Frameless;
        const bool shown = widget_->isVisible();
        widget_->setWindowFlags(FlagsFor(Frameless, widget_->windowType()));
        if (shown) widget_->show();
    }
    const int barHeight = menu_ ? TFrameMetrics::MenuBar : 0;
    const QSize size(d->clientWidth, d->clientHeight + barHeight);
    if (widget_->minimumSize() != size || widget_->maximumSize() != size) widget_->setFixedSize(size);
    if (d->bar) {
        d->bar->setGeometry(0, 0, d->clientWidth, barHeight);
        d->bar->setVisible(menu_ != nullptr);
    }
    if (d->client) d->client->setGeometry(0, barHeight, d->clientWidth, d->clientHeight);
}

int TForm::ClientWidth() const { return d->clientWidth; }
int TForm::ClientHeight() const { return d->clientHeight; }

void TForm::SetClientWidth(int width)
{
    d->clientWidth = std::max(0, width);
    Layout();
}

void TForm::SetClientHeight(int height)
{
    d->clientHeight = std::max(0, height);
    Layout();
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    Layout();  // the frame of the moment
    d->clientWidth = std::max(0, width - (width_ - d->clientWidth));
    d->clientHeight = std::max(0, height - (height_ - d->clientHeight));
    if ((left != left_ || top != top_) && widget_) widget_->move(left, top);
    left_ = left;
    top_ = top;
    Layout();
}

QWidget* TForm::ClientWidget() const { return d->client; }

void TForm::SetMenu(TMainMenu* menu)
{
    if (menu_ == menu) return;
    if (menu_) {
        menu_->OnChanged = nullptr;
        menu_->OnDestroying = nullptr;
    }
    menu_ = menu;
    if (menu_ && !d->bar && widget_) {
        d->bar = new QMenuBar(widget_);
        d->bar->setNativeMenuBar(false);
        d->bar->setFixedHeight(TFrameMetrics::MenuBar);
    }
    if (menu_) {
        menu_->OnChanged = [this] {
            if (d->bar) FillMenuBar(d->bar, menu_);
        };
        menu_->OnDestroying = [this] {
            menu_ = nullptr;
            if (d->bar) FillMenuBar(d->bar, nullptr);
            Layout();
        };
    }
    if (d->bar) FillMenuBar(d->bar, menu_);
    Layout();
}

void TForm::Show()
{
    Layout();
    SetVisible(true);
}

int TForm::ShowModal()
{
    Layout();
    ModalResult = 0;
    QPointer<QWidget> window = widget_;
    if (!window) return ModalResult;
    struct Restore {
        TForm* form;
        QPointer<QWidget> window;
        ~Restore()
        {
            form->d->modal = false;
            if (window) {
                form->SetVisible(false);
                window->setWindowModality(Qt::NonModal);
            }
            EnableMenuBarsAsTheirWindows();
        }
    } restore{this, window};
    d->modal = true;
    window->setWindowModality(Qt::ApplicationModal);
    SetVisible(true);
    EnableMenuBarsAsTheirWindows();
    while (window && visible_) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (ModalResult == 0) continue;
        TCloseAction action = caHide;
        if (OnClose) OnClose(this, action);
        if (action != caNone) break;
        ModalResult = 0;
    }
    return ModalResult;
}

void TForm::Close()
{
    // A modal window closes through its loop, which asks OnClose.
    if (d->modal) {
        if (ModalResult == 0) ModalResult = kModalCancel;
        return;
    }
    const bool main = Application && Application->MainForm == this;
    TCloseAction action = main ? caFree : caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    SetVisible(false);
    if (main) Application->Terminate();
}

void TForm::SetDoubleBuffered(bool on)
{
    // Qt paints every window through a buffer already.
    DoubleBuffered = on;
}

void TForm::SetTabOrder(const std::vector<TControl*>& stops)
{
    for (size_t i = 1; i < stops.size(); ++i)
        if (stops[i - 1]->Widget() && stops[i]->Widget())
            QWidget::setTabOrder(stops[i - 1]->Widget(), stops[i]->Widget());
}

void TForm::ApplyFont()
{
    if (!d || !d->client) return;
    d->client->setFont(ToQFont(font_));
    QPalette pal = d->client->palette();
    pal.setColor(QPalette::WindowText, ToQColor(font_.Color));
    d->client->setPalette(pal);
    d->client->update();
}

void TForm::ApplyColor()
{
    if (!d || !d->client) return;
    QPalette pal = d->client->palette();
    pal.setColor(QPalette::Window, ToQColor(color_));
    d->client->setPalette(pal);
    d->client->setAutoFillBackground(true);
    d->client->update();
}

void TForm::ApplyVisible()
{
    if (!widget_) return;
    if (visible_) {
        if (!widget_->isVisible()) {
            // OnShow may size the window; it is centred as it appears.
            if (OnShow) OnShow(this);
            if (Position == poScreenCenter) {
                Layout();
                const QScreen* screen = QGuiApplication::primaryScreen();
                const QRect area = screen ? screen->geometry() : QRect();
                SetBounds(area.x() + (area.width() - width_) / 2, area.y() + (area.height() - height_) / 2,
                          width_, height_);
            }
            BelongToMainWindow(*widget_, *this);
        }
        Layout();
        widget_->show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) widget_->raise();
        widget_->activateWindow();
    } else {
        widget_->hide();
    }
}
