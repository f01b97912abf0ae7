#!/usr/bin/env bash
# Fuzzes the colony file parser: builds its libFuzzer target with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/ and runs it
# for a fixed time (seconds, default 60) on a copy of the seed corpus in
# fuzz/corpus/. Fails on any crash, hang or sanitizer report; the input that
# caused it is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

# The build's packages and clang with its sanitizer and libFuzzer runtimes.
bash scripts/install-deps.sh clang libclang-rt-14-dev

build=build-fuzz
# Everything the target links is instrumented too; only the target itself
# links libFuzzer's main (fuzz/CMakeLists.txt).
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -DORVALIS_FUZZ=ON -DORVALIS_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" --target fuzz_colony_parser -j"$(nproc)"

corpus="$build/corpus"
artifacts="$build/artifacts"
rm -rf "$corpus" "$artifacts"
mkdir -p "$corpus" "$artifacts"
cp fuzz/corpus/* "$corpus/"

export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/bin/fuzz_colony_parser" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus"
