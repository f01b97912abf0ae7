#!/usr/bin/env bash
# Runs the reader-cost benchmark to its end, and again ended from outside
# (SIGTERM, as a time limit does, and SIGKILL) while its reader listens,
# and checks after each run that no process it started runs on and that it
# left nothing in the temporary folder. Needs an X display whose screen a
# window manager manages (with-window-manager.sh). Exit code 0 when so, 1
# with the faults on stderr; 77 (skipped) where the benchmark skips itself.
# Usage: reader-cost-leaves-nothing.sh BENCHMARK
set -euo pipefail

bench=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/run"
# Every process of a run carries the mark in its environment, whatever
# started it.
mark="reader-cost-$$-$RANDOM"
faults=0

fault() {
  echo "FAULT: $*" >&2
  faults=1
}

# The processes of the run that still run (those that ended and wait to be
# reaped do not), one a line with their command.
marked() {
  local environ p state
  { grep -lsxzF "ORVALIS_RUN_MARK=$mark" /proc/[0-9]*/environ || true; } | while read -r environ; do
    p=${environ%/environ}
    state=$(sed 's/^.*) //' "$p/stat" 2>/dev/null | cut -d ' ' -f 1) || continue
    [[ -z $state || $state == Z || $state == X ]] && continue
    echo "${p#/proc/}: $(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)"
  done
}

# Waits up to `seconds` until the command succeeds.
within() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

nothing_left() { [[ -z $(marked) && -z $(ls -A "$tmp/run") ]]; }
listening() { [[ $(marked) == *pyatspi* ]]; }

report() {
  local how=$1
  if ! nothing_left; then
    fault "$how: processes left: $(marked | tr '\n' ';') files left: $(ls -A "$tmp/run" | tr '\n' ' ')"
  fi
}

run() {
  ORVALIS_RUN_MARK=$mark TMPDIR="$tmp/run" "$bench" --benchmark_min_time=0.01 "$@"
}

# To its end: everything is gone once it has returned.
status=0
run >"$tmp/output" 2>&1 || status=$?
if grep -q 'no private session bus\|needs Qt.s xcb platform\|did not start' "$tmp/output"; then
  cat "$tmp/output" >&2
  echo "skipped: the benchmark skips itself here" >&2
  exit 77
fi
[[ $status -eq 0 ]] || fault "the benchmark failed ($status): $(tail -n 5 "$tmp/output")"
report "a run to its end"

# Ended from outside while its reader listens: gone soon after.
for signal in TERM KILL; do
  run >"$tmp/output" 2>&1 &
  pid=$!
  if within 120 listening; then
    kill -s "$signal" "$pid" 2>/dev/null || true
  else
    fault "$signal: the reader never listened: $(tail -n 5 "$tmp/output")"
  fi
  wait "$pid" 2>/dev/null || true
  within 20 nothing_left || true
  report "a run ended by SIG$signal"
done

exit "$faults"
