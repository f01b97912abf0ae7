#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280 x 1024 at 24 bits,
# on the first free display) whose screen the openbox window manager
# manages, with Qt on its xcb platform; then ends both. The command's exit
# code is the script's; it finds the window manager's process id in
# WINDOW_MANAGER_PID (to hold it up as a busy machine would).
# Usage: with-window-manager.sh command [argument...]
set -euo pipefail

. "$(dirname "$0")/background-processes.sh"
require_tools Xvfb openbox xprop

# The server picks a free display itself and names it once it accepts
# connections, so parallel runs never race for one. It never resets: a
# reset when the first client (the check for the window manager below)
# goes would turn away the window manager connecting meanwhile.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
started+=($!)
await "$!" "$work/xvfb.log" Xvfb grep -q . "$work/display"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

# Its own configuration folder, so no settings of the user's take part.
XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
started+=($wm)
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# The window manager manages the screen once it names its check window.
await "$wm" "$work/openbox.log" openbox managed

WINDOW_MANAGER_PID=$wm QT_QPA_PLATFORM=xcb run_command "$@"
