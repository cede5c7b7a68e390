#!/usr/bin/env bash
# The stress stage, apart from the ordinary tests: the whole test suite
# built with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/, then every fuzz target (fuzz/, and the printer byte
# readers of viewer/) built with clang in build-fuzz/, run over its kept
# corpus in fuzz/corpus/NAME/ (every input once) and then fuzzed for a
# bounded time from it. tools/grow_corpus.sh grows the kept corpora.
#
#   TARVO_FUZZ_SECONDS   seconds each fuzz target runs (15)
#   TARVO_CRASH_POINTS   kill points of the crash sweep per program (40; 0: every system call)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)
source tools/fuzz_targets.sh

echo "== sanitizer build of the test suite (build-sanitize/)"
# -O1 keeps the build short and the stack traces readable.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
  -DTARVO_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" </dev/null

echo "== fuzz targets (build-fuzz/)"
build_fuzz_targets "$jobs"
seconds=${TARVO_FUZZ_SECONDS:-15}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for kept in fuzz/corpus/*/; do
  fuzzer=$(basename "$kept")
  log="$scratch/$fuzzer.log"
  # First every kept input once: what an earlier run found, and every crash
  # since fixed, must still pass.
  echo "-- $fuzzer: the kept corpus, then $seconds s"
  if ! fuzz_run "$fuzzer" -runs=0 "$kept" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "FAILED: $fuzzer, an input of $kept"
    exit 1
  fi
  # New inputs go to the scratch folder and are dropped; tools/grow_corpus.sh
  # keeps them.
  mkdir -p "$scratch/$fuzzer"
  if ! fuzz_run "$fuzzer" -max_total_time="$seconds" "$scratch/$fuzzer" "$kept" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "FAILED: $fuzzer"
    exit 1
  fi
  grep -E '^Done' "$log"
done
echo "stress stage passed"
