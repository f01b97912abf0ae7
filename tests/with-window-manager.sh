#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280 x 1024 at 24 bits,
# on the first free display) whose screen the openbox window manager
# manages, with Qt on its xcb platform; then ends both. The command's exit
# code is the script's; it finds the window manager's process id in
# WINDOW_MANAGER_PID (to hold it up as a busy machine would).
# Usage: with-window-manager.sh command [argument...]
set -euo pipefail

for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: scripts/install-deps.sh installs it" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb=
wm=
command=
# Ends a process of ours, also one that was left stopped.
end() {
  kill "$1" 2>/dev/null || true
  kill -CONT "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  if [ -n "$command" ]; then end "$command"; fi
  if [ -n "$wm" ]; then end "$wm"; fi
  if [ -n "$xvfb" ]; then end "$xvfb"; fi
  rm -rf "$work"
}
trap cleanup EXIT
# Ended from outside (a time limit): nothing of ours stays behind.
trap 'exit 143' TERM INT

# The server picks a free display itself and names it once it accepts
# connections, so parallel runs never race for one. It never resets: a
# reset when the first client (the check for the window manager below)
# goes would turn away the window manager connecting meanwhile.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 300); do
  grep -q . "$work/display" 2>/dev/null && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q . "$work/display"; then
  echo "Xvfb named no display within 30 s" >&2
  exit 1
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

# Its own configuration folder, so no settings of the user's take part.
XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
# The window manager manages the screen once it names its check window.
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  if ! kill -0 "$wm" 2>/dev/null; then
    echo "openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "openbox did not manage the screen within 30 s" >&2
  exit 1
fi

# In the background, so that a signal to the script is handled at once.
WINDOW_MANAGER_PID=$wm QT_QPA_PLATFORM=xcb "$@" &
command=$!
status=0
wait "$command" || status=$?
command=
exit "$status"
