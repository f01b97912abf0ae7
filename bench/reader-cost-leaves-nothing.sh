#!/usr/bin/env bash
# Runs the reader-cost benchmark to its end, and again ended from outside
# (SIGTERM, as a time limit does, and SIGKILL) once it says its reader
# listens, and checks that the signal ended the benchmark itself, and after
# each run that no process it started runs on and that it left nothing in
# the temporary folder. Needs an X display whose screen a window manager
# manages (with-window-manager.sh). Exit code 0 when so, 1 with the faults
# on stderr; 77 (skipped) where the benchmark skips itself.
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

report() {
  local how=$1
  if ! nothing_left; then
    fault "$how: processes left: $(marked | tr '\n' ';') files left: $(ls -A "$tmp/run" | tr '\n' ' ')"
  fi
}

# The benchmark in place of the shell that runs this, so that a run in the
# background is the benchmark's own process.
become_the_benchmark() {
  exec env ORVALIS_RUN_MARK="$mark" TMPDIR="$tmp/run" "$bench" --benchmark_min_time=0.01
}

# Reads what the benchmark says from descriptor `fd` into the output file
# until it says its reader listens (then its process id is in `listener`),
# for at most `seconds`; fails when the benchmark ends or the time is up
# first.
listener=
reader_listens() {
  local fd=$1 end=$((SECONDS + $2)) line
  while ((SECONDS < end)); do
    IFS= read -r -t "$((end - SECONDS))" -u "$fd" line || return 1
    printf '%s\n' "$line" >>"$tmp/output"
    if [[ $line =~ ^reader\ listening\ in\ process\ ([0-9]+)$ ]]; then
      listener=${BASH_REMATCH[1]}
      return 0
    fi
  done
  return 1
}

# To its end: everything is gone once it has returned.
status=0
(become_the_benchmark) >"$tmp/output" 2>&1 || status=$?
if grep -q 'no private session bus\|needs Qt.s xcb platform\|did not start' "$tmp/output"; then
  cat "$tmp/output" >&2
  echo "skipped: the benchmark skips itself here" >&2
  exit 77
fi
[[ $status -eq 0 ]] || fault "the benchmark failed ($status): $(tail -n 5 "$tmp/output")"
report "a run to its end"

# Ended from outside once its reader listens: the signal ends the benchmark
# itself, and everything is gone soon after. What it says comes through a
# pipe that stays open until it has ended, so that it never writes into a
# closed one.
for signal in TERM KILL; do
  : >"$tmp/output"
  rm -f "$tmp/said"
  mkfifo "$tmp/said"
  become_the_benchmark >"$tmp/said" 2>&1 &
  pid=$!
  exec {said}<"$tmp/said"
  signalled=false
  if ! reader_listens "$said" 120; then
    fault "$signal: the benchmark never said its reader listens: $(tail -n 5 "$tmp/output")"
    kill -s KILL "$pid" 2>/dev/null || true
  elif [[ $listener != "$pid" ]]; then
    fault "$signal: the process to signal ($pid) is not the benchmark ($listener)"
    kill -s KILL "$pid" "$listener" 2>/dev/null || true
  else
    kill -s "$signal" "$pid" 2>/dev/null || true
    signalled=true
  fi
  status=0
  wait "$pid" 2>/dev/null || status=$?
  exec {said}<&-
  if $signalled && [[ $status -ne $((128 + $(kill -l "$signal"))) ]]; then
    fault "$signal: the benchmark did not end by the signal (status $status)"
  fi
  within 20 nothing_left || true
  report "a run ended by SIG$signal"
done

exit "$faults"
