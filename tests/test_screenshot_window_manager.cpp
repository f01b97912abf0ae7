// The JPEG picture of the main window on an X server whose screen the
// openbox window manager frames (with-window-manager.sh starts both): from
// the menu it shows the window as it stands once the save dialog has gone,
// and the batch mode gives the same frame on every run. The window manager
// redraws on its own time; holding it up for a moment, as a busy machine
// does, shows what a picture taken too early would contain.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "MenuInput.h"
#include "ModalWatch.h"
#include "PlannerWindowFixture.h"
#include "TempDir.h"
#include "WindowManagerWait.h"
#include "planner/Graphic.h"
#include "platform/pictures/WindowCapture.h"

#ifndef COLONY_FIXTURES
#error "COLONY_FIXTURES must name the folder of the colony fixture files"
#endif
#ifndef PLANNER_EXE
#error "PLANNER_EXE must name the planner program"
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

int Distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The window manager stopped from now on until `time` has passed.
class HeldUpWindowManager {
public:
    explicit HeldUpWindowManager(std::chrono::milliseconds time) : pid_(Pid())
    {
        if (pid_ <= 0 || kill(pid_, SIGSTOP) != 0) {
            ADD_FAILURE() << "WINDOW_MANAGER_PID names no process to hold up (run by with-window-manager.sh)";
            return;
        }
        resume_ = std::jthread([pid = pid_, time] {
            std::this_thread::sleep_for(time);
            kill(pid, SIGCONT);
        });
    }
    HeldUpWindowManager(const HeldUpWindowManager&) = delete;
    HeldUpWindowManager& operator=(const HeldUpWindowManager&) = delete;

private:
    static pid_t Pid()
    {
        const char* pid = std::getenv("WINDOW_MANAGER_PID");
        return pid ? static_cast<pid_t>(std::atol(pid)) : 0;
    }
    pid_t pid_;
    std::jthread resume_;  // joined when the object goes
};

// The folder the process works in, for the lifetime of the object.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) : old_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(old_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path old_;
};

// Keys typed into a widget as the keyboard delivers them.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

class WindowManagerScreenshot : public PlannerWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run by with-window-manager.sh";
        PlannerWindowTest::SetUp();
        graphic.LoadImageLists();
        graphic.LoadIcons();
        frmMain->Show();
        graphic.NewPlan(0);
        actPlan.selection = Selection{0, 0, true};
        actPlan.selection.Build(0);
        QWidget* window = frmMain->Widget();
        ASSERT_TRUE(WaitUntil([&] { return Framed(window) && window->isActiveWindow(); }, 20s))
            << "the window manager frames the window and gives it the focus";
    }

    TempDir dir_;
};

// "Screenshot" in the menu bar, a name typed into the real save dialog and
// Return, while the window manager is slow to take the dialog away and to
// give the window its focus back: where the dialog stood the picture shows
// the window's own pixels, and its frame is the one the screen shows once
// the window is active again.
TEST_F(WindowManagerScreenshot, MenuPictureShowsTheWindowAsItIsOnceTheDialogHasGone)
{
    QWidget* window = frmMain->Widget();
    QRect dialogFrame;
    std::unique_ptr<HeldUpWindowManager> heldUp;
    OnNextModal<QFileDialog> dialog([&](QFileDialog* box) {
        // As the player sees it: on the screen, active and painted.
        WaitUntil([&] { return Framed(box) && box->isActiveWindow(); }, 20s);
        WaitUntil([] { return false; }, 300ms);
        dialogFrame = box->frameGeometry();
        if (auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            Type(name, QStringLiteral("Bild"));
            heldUp = std::make_unique<HeldUpWindowManager>(300ms);
            PressKey(name, Qt::Key_Return);
        }
        if (box->isVisible()) box->reject();  // never left waiting for a person
    });
    std::string message;
    OnNextModal<QMessageBox> success([&](QMessageBox* box) {
        message = box->text().toStdString();
        box->button(QMessageBox::Ok)->click();
    });
    {
        WorkingFolder folder(dir_.Path());  // where the dialog opens
        UiScript::Disable();
        const bool clicked = ClickMenuBarEntry(frmMain, "Screenshot");
        UiScript::Enable();
        ASSERT_TRUE(clicked);
    }
    heldUp.reset();
    ASSERT_TRUE(dialog.Answered());
    ASSERT_TRUE(success.Answered());
    EXPECT_EQ(message, "Screenshot konnte erfolgreich gespeichert werden!");
    const QImage picture(QString::fromStdString(dir_ / "Bild.jpeg"));
    ASSERT_FALSE(picture.isNull()) << "Bild.jpeg was written";
    ASSERT_EQ(picture.size(), QSize(frmMain->Width(), frmMain->Height()));

    // What the picture should show: the window rendered, and its frame as
    // the screen shows it once all has settled.
    ASSERT_TRUE(WaitUntil([&] { return window->isActiveWindow(); }, 20s));
    WaitUntil([] { return false; }, 500ms);
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    const QImage screen =
        window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    const QImage rendered = window->grab().toImage();
    const QRect covered = dialogFrame.intersected(inside).adjusted(4, 4, -4, -4);
    ASSERT_GT(covered.width() * covered.height(), 100 * 100) << "the dialog stood over the window";

    // The picture is the window's content at its own pixels where the
    // classic frame puts it, in the window manager's frame: the title bar
    // stands as on the screen from the top down. JPEG softens colours.
    const QPoint content(TFrameMetrics::Border, TFrameMetrics::Border + TFrameMetrics::TitleBar);
    const QMargins source(inside.left() - frame.left(), inside.top() - frame.top(), 0, 0);
    struct Tally {
        int points = 0, same = 0;
    } shown, ring;
    for (int py = 0; py < picture.height(); py += 2)
        for (int px = 0; px < picture.width(); px += 2) {
            const QRgb seen = picture.pixel(px, py);
            const QPoint inWindow = QPoint(px, py) - content;
            if (covered.contains(inside.topLeft() + inWindow)) {
                ++shown.points;
                shown.same += Distance(seen, rendered.pixel(inWindow)) <= 40 ? 1 : 0;
            } else if (py < source.top() - 1 && px >= content.x() && px < content.x() + inside.width()) {
                ++ring.points;
                ring.same += Distance(seen, screen.pixel(px - content.x() + source.left(), py)) <= 40 ? 1 : 0;
            }
        }
    ASSERT_GT(shown.points, 1000);
    ASSERT_GT(ring.points, 1000);
    EXPECT_GT(shown.same, shown.points * 98 / 100)
        << shown.same << " of " << shown.points << " points where the dialog stood show the window";
    EXPECT_GT(ring.same, ring.points * 98 / 100)
        << ring.same << " of " << ring.points << " points of the title bar show it as the active window has it";
}

// The picture before it becomes JPEG: the window's content at its own
// pixels, exactly as the window renders itself, inside the frame of the
// window manager at the outer size of the classic frame; the frame's
// corners stand as on the screen.
TEST_F(WindowManagerScreenshot, ContentStandsAtItsOwnPixels)
{
    QWidget* window = frmMain->Widget();
    const TBitmap shot = CaptureWindow(*frmMain);
    ASSERT_EQ(shot.Width(), frmMain->Width());
    ASSERT_EQ(shot.Height(), frmMain->Height());
    const QImage picture = shot.Image().convertToFormat(QImage::Format_RGB32);
    const QImage rendered = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect content(QPoint(TFrameMetrics::Border, TFrameMetrics::Border + TFrameMetrics::TitleBar),
                        rendered.size());
    EXPECT_TRUE(picture.copy(content) == rendered) << "the content is neither scaled nor moved";

    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    ASSERT_NE(frame, inside) << "a frame of the window manager";
    const QImage screen =
        window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    // Each corner as thick as the frame on the screen, and no thicker than
    // the classic one.
    const int left = std::min(inside.left() - frame.left(), TFrameMetrics::Border);
    const int top = std::min(inside.top() - frame.top(), content.top());
    const int right = std::min(frame.right() - inside.right(), TFrameMetrics::Border);
    const int bottom = std::min(frame.bottom() - inside.bottom(), TFrameMetrics::Border);
    const QSize outer = picture.size();
    EXPECT_TRUE(picture.copy(0, 0, left, top) == screen.copy(0, 0, left, top)) << "top left";
    EXPECT_TRUE(picture.copy(outer.width() - right, 0, right, top) ==
                screen.copy(frame.width() - right, 0, right, top))
        << "top right";
    EXPECT_TRUE(picture.copy(0, outer.height() - bottom, left, bottom) ==
                screen.copy(0, frame.height() - bottom, left, bottom))
        << "bottom left";
    EXPECT_TRUE(picture.copy(outer.width() - right, outer.height() - bottom, right, bottom) ==
                screen.copy(frame.width() - right, frame.height() - bottom, right, bottom))
        << "bottom right";
}

// A window partly off the screen: what lies outside cannot be read, so the
// picture shows the classic frame, as where no window manager runs (the
// picture of the hidden window), with the same content.
TEST_F(WindowManagerScreenshot, WindowPartlyOffTheScreenGetsTheClassicFrame)
{
    QWidget* window = frmMain->Widget();
    frmMain->SetBounds(-120, 40, frmMain->Width(), frmMain->Height());
    ASSERT_TRUE(WaitUntil([&] { return window->frameGeometry().left() < 0 && Framed(window); }, 20s))
        << "the window manager moved the window partly off the screen";
    const QImage offTheScreen = CaptureWindow(*frmMain).Image().convertToFormat(QImage::Format_RGB32);
    frmMain->SetVisible(false);
    const QImage classic = CaptureWindow(*frmMain).Image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(offTheScreen.size(), QSize(frmMain->Width(), frmMain->Height()));
    EXPECT_TRUE(offTheScreen == classic);
}

// ---------------------------------------------------------------- batch mode

// The planner program in the batch mode on a copy of the colony fixture,
// on the given Qt platform; gives the picture it wrote.
QImage BatchPicture(const TempDir& dir, const std::string& name, const char* platform)
{
    const std::string colony = dir / name;
    fs::copy_file(std::string(COLONY_FIXTURES) + "/class2.tsrs", colony);
    const std::string command = std::string("timeout 120 env QT_QPA_PLATFORM=") + platform + " '" PLANNER_EXE +
                                "' IMAGES '" + colony + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return QImage();
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    return QImage(QString::fromStdString(colony + ".jpeg"));
}

// How many pixels of the frame differ by more than `tolerance`: the frame
// is everything outside the client area with its menu bar at the classic
// frame metrics.
int FrameDifference(const QImage& a, const QImage& b, int tolerance)
{
    const QRect content(TFrameMetrics::Border, TFrameMetrics::Border + TFrameMetrics::TitleBar,
                        a.width() - 2 * TFrameMetrics::Border,
                        a.height() - 2 * TFrameMetrics::Border - TFrameMetrics::TitleBar);
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!content.contains(x, y) && Distance(a.pixel(x, y), b.pixel(x, y)) > tolerance) ++different;
    return different;
}

// Five runs of the planner program give the window manager's frame every
// time, also when the window manager takes the window in only after the
// plan has been opened. The program opens it within a quarter of a second
// and waits at most a second for the frame: a hold of 0.4 s falls
// in between and leaves that wait room on a busy machine, where the window
// manager needs a while to catch up once it runs again.
TEST(WindowManagerBatch, EveryRunGivesTheSameFrame)
{
    TempDir dir;
    const QImage classic = BatchPicture(dir, "classic.tsrs", "offscreen");
    ASSERT_FALSE(classic.isNull());
    std::vector<QImage> pictures;
    for (int run = 0; run < 5; ++run) {
        std::unique_ptr<HeldUpWindowManager> heldUp;
        if (run % 2 == 1) heldUp = std::make_unique<HeldUpWindowManager>(400ms);
        pictures.push_back(BatchPicture(dir, "run" + std::to_string(run) + ".tsrs", "xcb"));
        ASSERT_FALSE(pictures.back().isNull()) << "run " << run;
        ASSERT_EQ(pictures.back().size(), classic.size()) << "the outer size, run " << run;
    }
    EXPECT_GT(FrameDifference(pictures[0], classic, 24), 1000) << "the window manager's frame, not the classic one";
    for (int run = 1; run < 5; ++run) EXPECT_EQ(FrameDifference(pictures[run], pictures[0], 0), 0) << "run " << run;
}

}  // namespace

PLANNER_TEST_MAIN()
