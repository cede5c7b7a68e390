#!/usr/bin/env bash
# Runs the programs of this build and of another revision on the same inputs
# and compares what each run leaves: the printer bytes (the time of day
# masked), every file of the folder (the run record's times masked too), the
# final screen (standard output), standard error and the exit status.
#
#   tools/same_output.sh [--build DIR] [--work DIR] REVISION
#   tools/same_output.sh [--build DIR] [--work DIR] --against BUILD-DIR
#
# REVISION is built apart under the work folder (kept for the next call);
# --against takes a build that is already there instead. The inputs are
# made by this build's builders: the sample restaurant, on which talnew,
# talnew2, talsen, talcsv ventas and consumo, talsen2 to talsen6 and talcsv
# grupos run one after the other in one folder with the drive root and the
# point-of-sale share inside it (as tools/run_sample.sh runs them), and a few
# small bench installations, where each report program starts from clean
# work files (as bench/run.sh runs them) and talcsv reads what the one before
# it left. Both builds run in the same folder, one after the other, so that
# the paths in their messages agree. One line per case; the status is 1 when
# any case differs (what both sides left stays in the work folder), 2 when
# nothing could be compared: no build here, a revision that does not build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=tools/revisions.sh
. "$here/tools/revisions.sh"
build="$here/build"
work=""
revision=""
against=""
usage() { sed -n '2,21p' "$0" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --against) against="$(cd "$2" && pwd)"; shift 2 ;;
    -*) usage ;;
    *) [ -z "$revision" ] || usage; revision="$1"; shift ;;
  esac
done
# One of the two: a revision or a build.
if [ -z "$revision" ] && [ -z "$against" ]; then usage; fi
if [ -n "$revision" ] && [ -n "$against" ]; then usage; fi
programs="talnew talnew2 talsen talsen2 talsen3 talsen4 talsen5 talsen6 talcsv"
for program in make_sample make_installation $programs; do
  [ -x "$build/$program" ] || { echo "same_output: $build/$program is missing: build first" >&2; exit 2; }
done
# The work folder is the build's own unless given: builds of other
# checkouts on the machine keep theirs apart.
work="${work:-$build/same-output}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
other="$against"
# shellcheck disable=SC2086
[ -n "$other" ] || other="$(build_revision "$here" "$revision" "$work" $programs)" || exit 2

# Both sides see the same settings: none of the user's, the drive and
# network roots only where the case gives them.
for setting in $(compgen -v TARVO_ || true); do unset "$setting"; done
run="$work/run"
settings=()  # the case's settings, as NAME=VALUE
cases=()

# What one run of a program left: its status, screen and errors, the
# printer file masked, and each file of the folder with its checksum (that
# of the run record with its times of day masked: a run's start and end).
keep() {
  local dir="$1" out="$2" status="$3"
  echo "$status" >"$out/status"
  rm -f "$out/printer"
  if [ -e "$dir/LPT1" ]; then mask_time_of_day "$dir/LPT1" >"$out/printer"; fi
  (cd "$dir" && find . -mindepth 1 ! -name LPT1 | LC_ALL=C sort | while IFS= read -r path; do
    if [ "$path" = ./TALRUN.VTA ] && [ -f "$path" ]; then echo "$path $(mask_time_of_day "$path" | md5sum)"
    elif [ -f "$path" ] && [ ! -L "$path" ]; then echo "$path $(md5sum <"$path")"
    else echo "$path $(stat -c %F "$path")"; fi
  done) >"$out/files"
}

# step SIDE BIN CASE PROGRAM [ARGUMENTS]: runs the program in the run folder
# without a terminal, its printer file new, and keeps what it left.
step() {
  local side="$1" bin="$2" name="$3" program="$4"
  shift 4
  local out="$work/$side/$name" status=0
  mkdir -p "$out"
  rm -f "$run/LPT1"
  (cd "$run" && env "${settings[@]}" "$bin/$program" "$@" </dev/null >"$out/screen" 2>"$out/errors") ||
    status=$?
  keep "$run" "$out" "$status"
  [ "$side" = this ] && cases+=("$name")
  return 0
}

# after SIDE BIN INPUT PROGRAM: talcsv's tables of what the program left:
# talsen's sales and consumption, the last group program's quantities.
after() {
  local side="$1" bin="$2" input="$3" program="$4" table
  case "$program" in
    talsen) for table in ventas consumo; do step "$side" "$bin" "$input-talcsv-$table" talcsv "$table"; done ;;
    talsen6) step "$side" "$bin" "$input-talcsv-grupos" talcsv grupos ;;
  esac
}

# The sample, one program after the other on what the one before left.
sample_cases() {
  local side="$1" bin="$2"
  rm -rf "$run"
  mkdir -p "$run"
  "$build/make_sample" "$run"
  settings=(TARVO_DRIVE_ROOT="$run/drive" TARVO_NETWORK_ROOT="$run/net")
  for program in talnew talnew2 talsen talsen2 talsen3 talsen4 talsen5 talsen6; do
    step "$side" "$bin" "sample-$program" "$program"
    after "$side" "$bin" sample "$program"
  done
  settings=()
}

# Small installations of the benchmark: PLUs, sales, concepts, ingredients,
# recipe depth and further arguments of make_installation: the shapes of the
# benchmark's cases (every sale unknown, a list of 50,000 PLUs, 40 cards).
installations=("100 1000 300 600 3" "100 10000 300 600 1" "2000 20000 3000 6000 2"
  "100 2000 300 600 3 --unknown 1000" "50000 1000 300 600 1"
  "2000 20000 3000 6000 3 --unknown 300 --cards 40")
installation_cases() {
  local side="$1" bin="$2" shape plus sales concepts ingredients depth extra name program
  for shape in "${installations[@]}"; do
    read -r plus sales concepts ingredients depth extra <<<"$shape"
    # The further arguments by their initials: "--unknown 300" is "-u300".
    name="bench-$plus-$sales-$depth$(echo "${extra:-}" | sed -E 's/--([a-z])[a-z]* ([0-9]+) ?/-\1\2/g')"
    rm -rf "$run"
    mkdir -p "$run"
    # shellcheck disable=SC2086
    "$build/make_installation" "$run" --sales "$sales" --plus "$plus" --concepts "$concepts" \
      --ingredients "$ingredients" --depth "$depth" ${extra:-} >/dev/null
    for program in talsen-sales talsen talsen2 talsen3 talsen4 talsen5 talsen6; do
      rm -f "$run"/*.VTA
      case "$program" in
        talsen-sales | talsen) audit_record "$program" >"$run/PARAME.QUE" ;;
      esac
      step "$side" "$bin" "$name-$program" "${program%-sales}"
      after "$side" "$bin" "$name" "$program"
    done
  done
}

rm -rf "$work/this" "$work/other"
for side in other this; do
  bin="$build"
  [ "$side" = other ] && bin="$other"
  sample_cases "$side" "$bin"
  installation_cases "$side" "$bin"
done
rm -rf "$run"

# same_part CASE PART: both sides left the same, or neither left it.
same_part() {
  local a="$work/this/$1/$2" b="$work/other/$1/$2"
  { [ ! -e "$a" ] && [ ! -e "$b" ]; } || cmp -s "$a" "$b"
}
differ=0
for name in "${cases[@]}"; do
  parts=""
  for part in status printer files screen errors; do same_part "$name" "$part" || parts="$parts $part"; done
  status="$(cat "$work/this/$name/status")"
  if [ -z "$parts" ]; then
    printf '%-9s %-34s status %s\n' same "$name" "$status"
  else
    printf '%-9s %-34s status %s, differ:%s\n' DIFFERENT "$name" "$status" "$parts"
    differ=$((differ + 1))
  fi
done
if [ "$differ" != 0 ]; then
  echo "$differ of ${#cases[@]} cases differ: what each side left is in $work/this and $work/other"
  exit 1
fi
rm -rf "$work/this" "$work/other"
echo "all ${#cases[@]} cases the same as ${revision:-$against}"
