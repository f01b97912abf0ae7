// The side windows on an X server whose screen the openbox window manager
// manages (with-window-manager.sh starts both): the about window, shown
// modeless over the disabled main window, stays in front of it when the
// player clicks the main window, and keeps its place and size.
#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "MenuInput.h"
#include "PlannerWindowFixture.h"
#include "WindowManagerWait.h"
#include "platform/XcbReply.h"

using namespace std::chrono_literals;

namespace {

xcb_connection_t* X()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* x) { return xcb_setup_roots_iterator(xcb_get_setup(x)).data->root; }

xcb_atom_t Atom(xcb_connection_t* x, const char* name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The windows a window property of `window` names.
std::vector<xcb_window_t> WindowsIn(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property)
{
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return std::vector<xcb_window_t>(first, first + xcb_get_property_value_length(reply.get()) / 4);
}

// The managed windows from the bottom to the top, as the window manager
// stacks them.
std::vector<xcb_window_t> Stacking()
{
    xcb_connection_t* x = X();
    return WindowsIn(x, Root(x), Atom(x, "_NET_CLIENT_LIST_STACKING"));
}

xcb_window_t Id(TForm* form) { return static_cast<xcb_window_t>(form->Widget()->winId()); }

// Whether `upper` stands above `lower` in the window manager's stacking.
bool Above(TForm* upper, TForm* lower)
{
    const std::vector<xcb_window_t> order = Stacking();
    const auto up = std::find(order.begin(), order.end(), Id(upper));
    const auto low = std::find(order.begin(), order.end(), Id(lower));
    return up != order.end() && low != order.end() && up > low;
}

// The window's states as the window manager keeps them.
std::vector<xcb_atom_t> States(xcb_window_t window)
{
    xcb_connection_t* x = X();
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, Atom(x, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return std::vector<xcb_atom_t>(first, first + xcb_get_property_value_length(reply.get()) / 4);
}

bool HasState(xcb_window_t window, const char* state)
{
    const std::vector<xcb_atom_t> states = States(window);
    return std::find(states.begin(), states.end(), Atom(X(), state)) != states.end();
}

// The window's title as a task bar reads it (UTF-8).
std::string Title(xcb_window_t window)
{
    xcb_connection_t* x = X();
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, Atom(x, "_NET_WM_NAME"), Atom(x, "UTF8_STRING"), 0, 1024), nullptr));
    if (!reply || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

// A click of the left button at a point of the screen, as the player's
// mouse gives it: the window manager sees it before the program does.
void ClickOnScreen(QPoint at)
{
    xcb_connection_t* x = X();
    const xcb_window_t root = Root(x);
    xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(at.x()),
                        static_cast<int16_t>(at.y()), 0);
    xcb_test_fake_input(x, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(x, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(x);
}

class SideWindowsUnderWindowManager : public PlannerWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run by with-window-manager.sh";
        PlannerWindowTest::SetUp();
        // As the program's start-up makes its first window the main window.
        Application->MainForm = frmMain;
        frmMain->Show();
        QWidget* window = frmMain->Widget();
        ASSERT_TRUE(WaitUntil([&] { return Framed(window) && window->isActiveWindow(); }, 20s))
            << "the window manager frames the main window and gives it the focus";
    }
    void TearDown() override
    {
        Application->MainForm = nullptr;
        PlannerWindowTest::TearDown();
    }

};

// The player opens the about window, then clicks the disabled main window
// beside it, twice, as one does with a program that seems not to answer:
// the about window stays in front, at its place and size, without a frame
// of the window manager; "Zurück" gives the main window back.
TEST_F(SideWindowsUnderWindowManager, AboutWindowStaysInFrontOfTheMainWindow)
{
    ASSERT_TRUE(ClickMenuBarEntry(frmMain, "About..."));
    QWidget* about = frmAbout->Widget();
    ASSERT_TRUE(WaitUntil([&] { return about->isVisible() && Above(frmAbout, frmMain); }, 20s))
        << "the window manager took the about window in, above the main window";
    EXPECT_FALSE(frmMain->Enabled());
    EXPECT_EQ(WindowsIn(X(), Id(frmAbout), XCB_ATOM_WM_TRANSIENT_FOR), std::vector<xcb_window_t>{Id(frmMain)});

    const QRect mainFrame = frmMain->Widget()->frameGeometry();
    const QRect aboutArea(530, 279, 465, 627);
    // A point of the main window that the about window leaves free: its
    // title bar, then its client area.
    for (const QPoint at : {mainFrame.topLeft() + QPoint(60, 8), mainFrame.topLeft() + QPoint(60, 120)}) {
        ASSERT_FALSE(aboutArea.contains(at)) << at.x() << "," << at.y();
        ClickOnScreen(at);
        WaitUntil([] { return false; }, 500ms);  // the window manager has restacked
        EXPECT_TRUE(Above(frmAbout, frmMain)) << "after a click at " << at.x() << "," << at.y();
        // The keyboard stays with the about window: Space reaches "Zurück".
        EXPECT_TRUE(WaitUntil([&] { return about->isActiveWindow(); }, 5s))
            << "the about window is active again after a click at " << at.x() << "," << at.y();
        EXPECT_EQ(about->frameGeometry(), aboutArea);
        EXPECT_EQ(about->geometry(), aboutArea);
        EXPECT_FALSE(frmMain->Enabled());
    }

    frmAbout->Button1->Click();
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(frmMain->Enabled());
}

// Each side window, every time it shows, stays off the task bar and the
// pager and carries its title for the window manager; the main window has
// its task bar entry.
TEST_F(SideWindowsUnderWindowManager, SideWindowsStayOffTheTaskBarWithTheirTitles)
{
    EXPECT_FALSE(HasState(Id(frmMain), "_NET_WM_STATE_SKIP_TASKBAR"));
    const std::pair<TForm*, const char*> windows[] = {
        {frmAbout, "About..."}, {frmSet, "Einstellungen..."}, {frmUpdate, "Updateüberprüfung"}};
    for (int round = 0; round < 2; ++round)
        for (const auto& [form, title] : windows) {
            SCOPED_TRACE(title);
            form->Show();
            const xcb_window_t id = Id(form);
            EXPECT_TRUE(WaitUntil([&] { return HasState(id, "_NET_WM_STATE_SKIP_TASKBAR"); }, 5s)) << round;
            EXPECT_TRUE(HasState(id, "_NET_WM_STATE_SKIP_PAGER")) << round;
            EXPECT_EQ(Title(id), title);
            form->Hide();
            WaitUntil([] { return false; }, 200ms);
        }
}

}  // namespace

PLANNER_TEST_MAIN()
