#!/usr/bin/env bash
# Fuzzes every outside input: builds the libFuzzer targets of fuzz/ with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/ and
# runs each for a fixed time on a copy of its seed corpus fuzz/corpus/<name>/
# (target fuzz_<name>). Fails on any crash, leak, hang, broken promise or
# sanitizer report; the input that caused it is kept in
# build-fuzz/artifacts/<name>/ and the target's output in
# build-fuzz/logs/<name>.log.
# Usage: fuzz.sh [seconds per target, default 60] [name...]
# JOBS sets the build's parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do names+=("$(basename "$dir")"); done
fi

# The build's packages and clang with its sanitizer and libFuzzer runtimes.
bash scripts/install-deps.sh clang libclang-rt-14-dev

build=build-fuzz
# Everything the targets link is instrumented too; only the targets
# themselves link libFuzzer's main (fuzz/CMakeLists.txt).
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -DORVALIS_FUZZ=ON -DORVALIS_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" --target fuzz_targets -j"${JOBS:-$(nproc)}"

export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

failed=()
mkdir -p "$build/logs"
for name in "${names[@]}"; do
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  log="$build/logs/$name.log"
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  cp "fuzz/corpus/$name"/* "$corpus/"
  options=()
  case "$name" in
    # Through a window nearly every input ends with more allocations than
    # releases (Qt posts events and fills caches for later), and libFuzzer's
    # leak check after such an input scans the whole heap, which makes them
    # several times slower. These targets are checked for leaks once, when
    # they end.
    load_colony | designer_colony) options+=(-detect_leaks=0) ;;
  esac
  if "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${options[@]}" \
       -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$name: ${runs:-?} runs in ${seconds} s, corpus $(ls "$corpus" | wc -l) files, no finding"
  else
    echo "fuzz_$name: FINDING (input in $artifacts/), end of $log:"
    tail -n 40 "$log"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets with findings: ${failed[*]}"
  exit 1
fi
