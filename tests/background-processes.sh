# Sourced by the scripts that run a test among processes of their own: a
# work folder and the processes started in the background, all ended
# (newest first, also one left stopped) and removed when the script ends,
# also when it is ended from outside (a time limit).
work=$(mktemp -d)
started=()
cleanup() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    kill -CONT "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Ends the script unless every tool named can be run.
# Usage: require_tools tool...
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is missing: scripts/install-deps.sh installs it" >&2
      exit 1
    fi
  done
}

# Waits up to 30 s until the command after `what` succeeds; fails with the
# log of process `pid` should that end first (under set -e the script ends).
# Usage: await pid log what command [argument...]
await() {
  local pid=$1 log=$2 what=$3
  shift 3
  for _ in $(seq 300); do
    "$@" && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$what did not start:" >&2
      cat "$log" >&2
      return 1
    fi
    sleep 0.1
  done
  "$@" && return 0
  echo "$what did not come up within 30 s" >&2
  return 1
}

# Runs the command in the background, so that a signal to the script is
# handled at once, and ends the script with its exit code.
run_command() {
  "$@" &
  started+=($!)
  local status=0
  wait "$!" || status=$?
  unset 'started[-1]'
  exit "$status"
}
