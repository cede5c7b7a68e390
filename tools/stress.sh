#!/usr/bin/env bash
# The stress stage, apart from the ordinary tests: the whole test suite
# built with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/, then every fuzz target (fuzz/, and the printer byte
# readers of viewer/) built with clang in build-fuzz/ and run for a bounded
# time from its seed corpus in fuzz/corpus/NAME/.
#
#   TARVO_FUZZ_SECONDS   seconds each fuzz target runs (15)
#   TARVO_CRASH_POINTS   kill points of the crash sweep per program (40; 0: every system call)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan_suppressions.txt:print_suppressions=0}

echo "== sanitizer build of the test suite (build-sanitize/)"
# -O1 keeps the build short and the stack traces readable.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
  -DTARVO_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" </dev/null

echo "== fuzz targets (build-fuzz/)"
clang_cxx=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$clang_cxx" ]; then
  echo "clang is missing: tools/setup.sh installs it"; exit 1
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_FUZZ=ON \
  -DCMAKE_CXX_COMPILER="$clang_cxx" >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzzers
seconds=${TARVO_FUZZ_SECONDS:-15}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for seeds in fuzz/corpus/*/; do
  fuzzer=$(basename "$seeds")
  mkdir -p "$scratch/$fuzzer"
  echo "-- $fuzzer, $seconds s"
  # New inputs go to the scratch folder; the committed seeds stay as they are.
  # A finding is written as build-fuzz/crash-* (or timeout-*, oom-*).
  log="$scratch/$fuzzer.log"
  binary="build-fuzz/$fuzzer"
  [ -x "$binary" ] || binary="build-fuzz/viewer/$fuzzer"  # the printer byte readers
  if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=build-fuzz/ "$scratch/$fuzzer" "$seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "FAILED: $fuzzer"
    exit 1
  fi
  grep -E '^Done' "$log"
done
echo "stress stage passed"
