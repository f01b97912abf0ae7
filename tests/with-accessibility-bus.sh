#!/usr/bin/env bash
# Runs a command with a session bus of its own and the accessibility bus on
# it (at-spi-bus-launcher, whose registry the bus starts on demand), as a
# desktop with a screen reader has them; Qt programs started by the command
# register there when QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set. Then ends
# them. Needs an X display (DISPLAY). Exits with 77 (skipped) only where no
# session bus can start; the command's exit code otherwise.
# Usage: with-accessibility-bus.sh command [argument...]
set -euo pipefail

. "$(dirname "$0")/background-processes.sh"
require_tools dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd

export XDG_RUNTIME_DIR="$work"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" --print-address=3 \
  3>"$work/address" 2>"$work/bus.log" &
started+=($!)
if ! await "$!" "$work/bus.log" "the session bus" grep -q . "$work/address"; then
  echo "skipped: no session bus could start here" >&2
  exit 77
fi
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/address")
export DBUS_SESSION_BUS_ADDRESS

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
started+=($!)
owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
await "$!" "$work/launcher.log" "the accessibility bus" owned

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 run_command "$@"
