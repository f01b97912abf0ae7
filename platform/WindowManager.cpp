// What the program tells the window manager of its windows, and whether a
// window manager looks after a window's screen, asked of the X server the
// way window managers announce themselves.
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

#include "platform/QtGlue.h"
#include "platform/XcbReply.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* x, const char* name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window that the window's check property names; none without one.
xcb_window_t CheckWindowOf(xcb_connection_t* x, xcb_window_t window, xcb_atom_t check)
{
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    xcb_window_t named;
    std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
    return named;
}

}  // namespace

bool WindowManagerRuns(const QWidget& window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* x = x11 ? x11->connection() : nullptr;
    if (!x || !window.internalWinId()) return false;
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(x, xcb_query_tree(x, static_cast<xcb_window_t>(window.internalWinId())), nullptr));
    const xcb_atom_t check = Atom(x, "_NET_SUPPORTING_WM_CHECK");
    if (!tree || check == XCB_ATOM_NONE) return false;
    // The root names the manager's check window, which names itself; a
    // name left behind by a manager that has ended names nothing.
    const xcb_window_t named = CheckWindowOf(x, tree->root, check);
    return named != XCB_WINDOW_NONE && CheckWindowOf(x, named, check) == named;
}

// The window manager drops a window's state when the window is withdrawn,
// and Qt adds its own to what stands there before each mapping: so the
// states go on before each showing.
void KeepOffTaskBar(QWidget& window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* x = x11 ? x11->connection() : nullptr;
    if (!x || !window.internalWinId() || window.isVisible()) return;
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    const xcb_atom_t state = Atom(x, "_NET_WM_STATE");
    if (state == XCB_ATOM_NONE) return;
    std::vector<xcb_atom_t> states;
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* have = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        states.assign(have, have + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t));
    }
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t skip = Atom(x, name);
        if (skip != XCB_ATOM_NONE && std::find(states.begin(), states.end(), skip) == states.end())
            states.push_back(skip);
    }
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(states.size()),
                        states.data());
    xcb_flush(x);
}
