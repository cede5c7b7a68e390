#!/usr/bin/env bash
# Grows the kept corpora of the fuzz targets. Each target fuzzes for a while
# from its kept corpus fuzz/corpus/NAME/ into a scratch folder; then the
# kept inputs and the new ones are merged into a small set of inputs that
# covers as much (libFuzzer's -set_cover_merge=1: -merge=1 with a greedy set
# cover, which keeps about a third as many), and they replace the kept ones. Inputs with
# names of their own (the hand-made seeds, crash-* regressions) always stay;
# the merge names its inputs by their SHA-1, and only those are replaced.
# Commit the corpora afterwards.
#
#   tools/grow_corpus.sh [NAME...]   every target, or the ones named
#   TARVO_FUZZ_SECONDS   seconds each target fuzzes (300)
#   TARVO_FUZZ_JOBS      targets fuzzed at once, one process each (1)
#
# A finding is left as build-fuzz/NAME-crash-* (or -timeout-*, -oom-*) and
# makes the script fail once every target is merged.
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
source tools/fuzz_targets.sh
seconds=${TARVO_FUZZ_SECONDS:-300}
jobs=${TARVO_FUZZ_JOBS:-1}
build_fuzz_targets "$jobs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for kept in fuzz/corpus/*/; do targets+=("$(basename "$kept")"); done
fi
for fuzzer in "${targets[@]}"; do
  [ -d "fuzz/corpus/$fuzzer" ] || { echo "no corpus fuzz/corpus/$fuzzer/"; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The merge's own names: 40 hexadecimal digits.
is_merged_name() { [[ $(basename "$1") =~ ^[0-9a-f]{40}$ ]]; }

# Fuzzes one target and merges; its report goes to $scratch/NAME.report,
# and a finding to $scratch/NAME.finding.
grow() {
  local fuzzer=$1 kept="fuzz/corpus/$1" found="$scratch/$1/found" merged="$scratch/$1/merged"
  mkdir -p "$found" "$merged"
  local before
  before=$(corpus_summary "$fuzzer")
  if ! fuzz_run "$fuzzer" -max_total_time="$seconds" "$found" "$kept" >"$scratch/$fuzzer.log" 2>&1; then
    tail -n 40 "$scratch/$fuzzer.log" >"$scratch/$fuzzer.finding"
  fi
  local input
  for input in "$kept"/*; do
    if ! is_merged_name "$input"; then cp "$input" "$merged/"; fi
  done
  # The merge runs every input in a process of its own: one that crashes is
  # left out, not merged.
  fuzz_run "$fuzzer" -set_cover_merge=1 "$merged" "$kept" "$found" >"$scratch/$fuzzer.merge.log" 2>&1
  for input in "$kept"/*; do
    if is_merged_name "$input"; then rm "$input"; fi
  done
  for input in "$merged"/*; do
    if is_merged_name "$input"; then mv "$input" "$kept/"; fi
  done
  echo "$fuzzer: before $before; after $(corpus_summary "$fuzzer")" >"$scratch/$fuzzer.report"
}

for fuzzer in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  echo "-- $fuzzer, $seconds s"
  grow "$fuzzer" &
done
wait

failed=0
for fuzzer in "${targets[@]}"; do
  cat "$scratch/$fuzzer.report" 2>/dev/null || { echo "$fuzzer: the merge failed"; failed=1; }
done
for fuzzer in "${targets[@]}"; do
  if [ -f "$scratch/$fuzzer.finding" ]; then
    cat "$scratch/$fuzzer.finding"
    echo "FINDING: $fuzzer (build-fuzz/$fuzzer-*)"
    failed=1
  fi
done
exit "$failed"
