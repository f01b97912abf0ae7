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
        QMenuBar* bar = MenuBarOf(frmMain);
        ASSERT_NE(bar, nullptr);
        const QList<QAction*> titles = bar->actions();
        const auto screenshot = std::find_if(titles.begin(), titles.end(),
                                             [](QAction* a) { return a->text() == QLatin1String("Screenshot"); });
        ASSERT_NE(screenshot, titles.end());
        UiScript::Disable();
        ClickAt(bar, bar->actionGeometry(*screenshot).center());
        UiScript::Enable();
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

    // The picture is the frame with the window inside, fitted to the outer
    // size: each of its points is traced back onto the screen. Scaling and
    // JPEG move an edge by a pixel and soften colours.
    struct Tally {
        int points = 0, same = 0;
    } content, ring;
    const auto matches = [](const QImage& truth, QPoint at, QRgb seen) {
        int best = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (truth.rect().contains(at + QPoint(dx, dy)))
                    best = std::min(best, Distance(seen, truth.pixel(at + QPoint(dx, dy))));
        return best <= 48;
    };
    for (int py = 0; py < picture.height(); py += 2)
        for (int px = 0; px < picture.width(); px += 2) {
            const QPoint at(frame.x() + px * frame.width() / picture.width(),
                            frame.y() + py * frame.height() / picture.height());
            const QRgb seen = picture.pixel(px, py);
            if (covered.contains(at)) {
                ++content.points;
                content.same += matches(rendered, at - inside.topLeft(), seen) ? 1 : 0;
            } else if (!inside.adjusted(-1, -1, 1, 1).contains(at)) {
                ++ring.points;
                ring.same += matches(screen, at - frame.topLeft(), seen) ? 1 : 0;
            }
        }
    ASSERT_GT(content.points, 1000);
    ASSERT_GT(ring.points, 1000);
    EXPECT_GT(content.same, content.points * 95 / 100)
        << content.same << " of " << content.points << " points where the dialog stood show the window";
    EXPECT_GT(ring.same, ring.points * 95 / 100)
        << ring.same << " of " << ring.points << " points of the frame show it as the active window has it";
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
// plan has been opened.
TEST(WindowManagerBatch, EveryRunGivesTheSameFrame)
{
    TempDir dir;
    const QImage classic = BatchPicture(dir, "classic.tsrs", "offscreen");
    ASSERT_FALSE(classic.isNull());
    std::vector<QImage> pictures;
    for (int run = 0; run < 5; ++run) {
        std::unique_ptr<HeldUpWindowManager> heldUp;
        if (run % 2 == 1) heldUp = std::make_unique<HeldUpWindowManager>(700ms);
        pictures.push_back(BatchPicture(dir, "run" + std::to_string(run) + ".tsrs", "xcb"));
        ASSERT_FALSE(pictures.back().isNull()) << "run " << run;
        ASSERT_EQ(pictures.back().size(), classic.size()) << "the outer size, run " << run;
    }
    EXPECT_GT(FrameDifference(pictures[0], classic, 24), 1000) << "the window manager's frame, not the classic one";
    for (int run = 1; run < 5; ++run) EXPECT_EQ(FrameDifference(pictures[run], pictures[0], 0), 0) << "run " << run;
}

}  // namespace

PLANNER_TEST_MAIN()
