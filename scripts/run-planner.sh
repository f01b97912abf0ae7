#!/usr/bin/env bash
# Installs what is missing, builds both programs with the sample data and
# starts the planner. Arguments are passed on to the planner. Only what the
# programs need is built, in the build folder the tests use too, so that a
# player does not wait for the tests and a later test run builds nothing of
# it again.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target planner designer sample_data

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY is not set): the planner needs a desktop session." >&2
  echo "The programs are built in build/bin; start build/bin/planner from a desktop." >&2
  exit 1
fi
if [ ! -x build/bin/planner ]; then
  echo "build/bin/planner has not been built yet." >&2
  exit 1
fi
exec build/bin/planner "$@"
