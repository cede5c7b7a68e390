# What tools/stress.sh and tools/grow_corpus.sh share about the fuzz
# targets; sourced from the top of the tree. Every folder of fuzz/corpus/ is
# the kept corpus of the target of its name.

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan_suppressions.txt:print_suppressions=0}

# Builds every fuzz target with clang in build-fuzz/, with $1 compile jobs.
build_fuzz_targets() {
  local clang_cxx
  clang_cxx=$(command -v clang++-14 || command -v clang++ || true)
  if [ -z "$clang_cxx" ]; then
    echo "clang is missing: tools/setup.sh installs it"
    return 1
  fi
  # A folder set up with clang by another name keeps it: naming another
  # compiler makes cmake drop the cache, and TARVO_FUZZ with it.
  local compiler=(-DCMAKE_CXX_COMPILER="$clang_cxx")
  if grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang' build-fuzz/CMakeCache.txt 2>/dev/null; then compiler=(); fi
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_FUZZ=ON "${compiler[@]}" >/dev/null
  cmake --build build-fuzz -j "$1" --target fuzzers
}

# Runs target $1 with the arguments after it, held to what every run is: an
# input that takes over 10 s or grows past 2 GB is a finding like a crash,
# and a finding is written as build-fuzz/NAME-crash-* (-timeout-*, -oom-*).
# fuzz/ builds at the top of build-fuzz/, the printer byte readers' target
# in its viewer/ folder.
fuzz_run() {
  local binary="build-fuzz/$1"
  [ -x "$binary" ] || binary="build-fuzz/viewer/$1"
  "$binary" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="build-fuzz/$1-" "${@:2}"
}

# "N inputs, B bytes, cov: C ft: F" of the kept corpus of target $1: every
# input run once, the coverage as libFuzzer counts it afterwards.
corpus_summary() {
  local folder="fuzz/corpus/$1" inputs bytes coverage
  inputs=$(find "$folder" -type f | wc -l)
  bytes=$(find "$folder" -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }')
  coverage=$(fuzz_run "$1" -runs=0 "$folder" 2>&1 | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -n 1) || true
  echo "$inputs inputs, $bytes bytes, ${coverage:-no coverage: the replay failed}"
}
