#!/usr/bin/env bash
# The planner's start command on a fresh copy of the source tree builds the
# two programs and their sample data and nothing else, and a second start
# with nothing changed builds nothing and walks no other target. Without a
# display the command stops once the build is through.
# Usage: run-planner-builds-only-programs.sh <source folder>
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/clone

# What a clone of the repository holds: the files git knows, as they stand
# in the working tree (a plain copy where the source is no git checkout).
mkdir "$copy"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    (cd "$source_dir" && tar --null --ignore-failed-read -T - -cf -) | tar -xf - -C "$copy"
else
  (cd "$source_dir" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$copy"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }

start() {
  local log=$1 status=0
  env -u DISPLAY -u WAYLAND_DISPLAY bash "$copy/scripts/run-planner.sh" >"$log" 2>&1 || status=$?
  [ "$status" -eq 1 ] || { cat "$log" >&2; fail "the start command ended with $status, not 1 for no display"; }
  grep -q "No display found" "$log" || { cat "$log" >&2; fail "the start command did not stop for want of a display"; }
}

# The targets a start may walk: the programs, the libraries they link and
# the sample data with its picture generator.
allowed='^(platform_autogen|platform|catalogue|colony_parser|window_shared|sidewindows|files|plan|planner_window|planner|designer_core|designer|make_sample_images|sample_data)$'
only_allowed_targets() {
  local log=$1 walked
  walked=$(sed -n 's/.*Built target \([^ ]*\).*/\1/p' "$log" | sort -u)
  [ -n "$walked" ] || fail "$log names no target walked"
  if grep -Ev "$allowed" <<<"$walked"; then fail "the start walked the targets above"; fi
}

start "$work/first.log"
only_allowed_targets "$work/first.log"
bin=$copy/build/bin
for f in planner designer planets.tsr buildings.tsr ressources.tsr images/a.gif; do
  [ -e "$bin/$f" ] || fail "$bin/$f was not built"
done
others=$(find "$copy/build" -type f -executable \( -name 'test_*' -o -name 'bench_*' -o -name 'fuzz_*' \) -print)
[ -z "$others" ] || fail "a test, benchmark or fuzz program was built: $others"

start "$work/second.log"
only_allowed_targets "$work/second.log"
if grep -E "Building|Linking|Painting|Copying" "$work/second.log"; then
  fail "a second start with nothing changed built the steps above"
fi
