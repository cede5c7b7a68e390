#!/usr/bin/env bash
# Measures the report programs on large generated installations. Each run of
# a program is paired with `cat` of the files it reads and with an awk
# aggregation of the same queue, run just before it; the table gives the
# medians of the paired ratios, the peak memory (GNU time) and how the time
# grows from one queue length to the next.
#
#   bench/run.sh [--sizes "1e5 1e6 1e7"] [--plus "5000 50000"] [--repeat 5]
#                [--concepts 32767] [--ingredients 30000] [--depth 3]
#                [--programs "talsen talsen-sales talsen2 ..."]
#                [--reference GIT-REVISION] [--work DIR] [--build DIR] [--smoke]
#
# --reference builds that revision beside this one and runs it once on every
# installation: printer bytes (the time of day masked), work files and final
# screen must be the same, or the script ends with status 1.
# --smoke is a run of a few seconds on tiny installations, for the tests:
# it checks that every program ends normally and prints the table.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
sizes="1e5 1e6 1e7"
plus_counts="5000"
repeat=5
concepts=32767
ingredients=30000
depth=3
programs="talsen talsen-sales talsen2 talsen3 talsen4 talsen5 talsen6"
reference=""
work="${TMPDIR:-/tmp}/tarvo-bench"
build="$here/build"
smoke=0
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes="$2"; shift 2 ;;
    --plus) plus_counts="$2"; shift 2 ;;
    --repeat) repeat="$2"; shift 2 ;;
    --concepts) concepts="$2"; shift 2 ;;
    --ingredients) ingredients="$2"; shift 2 ;;
    --depth) depth="$2"; shift 2 ;;
    --programs) programs="$2"; shift 2 ;;
    --reference) reference="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --smoke) smoke=1; shift ;;
    *) sed -n '2,17p' "$0" >&2; exit 2 ;;
  esac
done
if [ "$smoke" = 1 ]; then
  sizes="1e3 1e4"; plus_counts="100"; repeat=1; concepts=300; ingredients=600
  work="$(mktemp -d "${TMPDIR:-/tmp}/tarvo-bench-smoke.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
fi
[ -x /usr/bin/time ] || { echo "bench: GNU time is missing (tools/setup.sh installs it)" >&2; exit 1; }
[ -x "$build/make_installation" ] || { echo "bench: build first (tools/build.sh)" >&2; exit 1; }
mkdir -p "$work"

# shellcheck source=tools/revisions.sh
. "$here/tools/revisions.sh"

# The reference build: the given revision, configured and built apart.
ref_build=""
if [ -n "$reference" ]; then
  ref_build="$(build_revision "$here" "$reference" "$work" talsen talsen2 talsen3 talsen4 talsen5 talsen6)"
fi

number() { awk -v n="$1" 'BEGIN { printf "%d", n }'; }
now() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# An installation per PLU count and queue length, kept for the next run of
# the script when its arguments are the same.
installation() {
  local plus="$1" sales="$2"
  local args="--sales $sales --plus $plus --concepts $concepts --ingredients $ingredients --depth $depth"
  local dir="$work/installation-$plus-$sales-$concepts-$ingredients-$depth"
  if [ ! -f "$dir/.made" ] || [ "$(cat "$dir/.made")" != "$args" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    # shellcheck disable=SC2086
    "$build/make_installation" "$dir" $args
    echo "$args" >"$dir/.made"
  fi
  echo "$dir"
}

# The executable, the parameter record and the files read, of each program.
executable() { case "$1" in talsen-sales) echo talsen ;; *) echo "$1" ;; esac; }
inputs() {
  local dir="$1" program="$2"
  case "$program" in
    talsen*[2-6]) echo "$dir/VENTAS.QUE $dir/ASC-B $dir/PARAMT.QUE" ;;
    *) echo "$dir/VENTAS.QUE $dir/PARAME.QUE $dir/KALDER.PRU $dir/ABCTL001.ALM $dir/ABCON001.ALM" \
         "$dir/ABLCC001.ALM $dir/ABINS001.ALM $dir/ABREC001.ALM $dir/ABCMP001.ALM" ;;
  esac
}

# Runs one program in the installation from clean work files; leaves its
# screen, printer file and work files in out/, its peak memory in KB in
# out.memory and its time in out.elapsed: the program's run alone, as the
# cat beside it is timed, without the preparing and the checks around it.
# Fails when the program does not end normally.
run_program() {
  local bin="$1" dir="$2" program="$3" out="$4"
  rm -f "$dir"/LPT1 "$dir"/*.VTA
  [ "$program" = "${program#talsen[2-6]}" ] && audit_record "$program" >"$dir/PARAME.QUE"
  local status=0 t0 t1
  t0="$(now)"
  (cd "$dir" && /usr/bin/time -f %M -o "$out.memory" "$bin/$(executable "$program")" \
      </dev/null >"$out.screen" 2>"$out.errors") || status=$?
  t1="$(now)"
  elapsed "$t0" "$t1" >"$out.elapsed"
  if [ "$status" != 0 ] || ! grep -q "El proceso termin" "$out.screen"; then
    echo "bench: $program in $dir ended with status $status" >&2
    cat "$out.errors" >&2
    return 1
  fi
}

# Printer bytes with the time of day masked, then the work files (the run
# record's start and end masked as well) and the screen: what must not
# change from one build to the next.
fingerprint() {
  local dir="$1" out="$2"
  {
    if [ -f "$dir/LPT1" ]; then mask_time_of_day "$dir/LPT1" | md5sum; fi
    for f in "$dir"/*.VTA; do
      if [ "$(basename "$f")" = TALRUN.VTA ]; then echo "TALRUN.VTA $(mask_time_of_day "$f" | md5sum)"
      else echo "$(basename "$f") $(md5sum <"$f")"; fi
    done
    md5sum <"$out.screen"
  } >"$out.fingerprint"
}

results="$work/results.txt"
: >"$results"
failed=0
printf '%-12s %6s %9s %9s %9s %8s %9s %8s %8s %s\n' program PLUs sales 'time s' 'cat s' 'x cat' 'awk s' 'awk/prog' 'peak MB' \
  "${reference:+same as $reference}"
for plus in $plus_counts; do
  for size in $sizes; do
    sales="$(number "$size")"
    dir="$(installation "$plus" "$sales")"
    out="$work/out"
    declare -A times=() cats=() awks=() ratios=() awk_ratios=() memory=()
    # One round runs the awk aggregation once, then every program, each
    # right after its own cat.
    for _ in $(seq "$repeat"); do
      t0="$(now)"
      /usr/bin/time -o /dev/null bash -c 'fold -b -w128 "$1" | awk -f "$2" >/dev/null' _ \
        "$dir/VENTAS.QUE" "$here/bench/aggregate.awk"
      t1="$(now)"
      a="$(elapsed "$t0" "$t1")"
      for program in $programs; do
        # shellcheck disable=SC2046
        t0="$(now)"; /usr/bin/time -o /dev/null cat $(inputs "$dir" "$program") >/dev/null; t1="$(now)"
        c="$(elapsed "$t0" "$t1")"
        run_program "$build" "$dir" "$program" "$out"
        t="$(cat "$out.elapsed")"
        m="$(cat "$out.memory")"
        [ "$m" -gt "${memory[$program]:-0}" ] && memory[$program]="$m"
        times[$program]="${times[$program]:-} $t"
        cats[$program]="${cats[$program]:-} $c"
        awks[$program]="${awks[$program]:-} $a"
        ratios[$program]="${ratios[$program]:-} $(awk -v t="$t" -v c="$c" 'BEGIN { printf "%.3f", t / c }')"
        awk_ratios[$program]="${awk_ratios[$program]:-} $(awk -v t="$t" -v a="$a" 'BEGIN { printf "%.3f", a / t }')"
      done
    done
    for program in $programs; do
      same=""
      if [ -n "$ref_build" ]; then
        run_program "$build" "$dir" "$program" "$out"
        fingerprint "$dir" "$out"
        mv "$out.fingerprint" "$out.new"
        run_program "$ref_build" "$dir" "$program" "$out"
        fingerprint "$dir" "$out"
        if cmp -s "$out.new" "$out.fingerprint"; then same=yes; else same=DIFFERENT; failed=1; fi
      fi
      t="$(echo "${times[$program]}" | median)"
      echo "$program $plus $sales $t" >>"$results"
      printf '%-12s %6s %9s %9.3f %9.4f %8.2f %9.3f %8.2f %8.1f %s\n' "$program" "$plus" "$sales" "$t" \
        "$(echo "${cats[$program]}" | median)" "$(echo "${ratios[$program]}" | median)" \
        "$(echo "${awks[$program]}" | median)" "$(echo "${awk_ratios[$program]}" | median)" \
        "$(awk -v m="${memory[$program]}" 'BEGIN { print m / 1024 }')" "$same"
    done
    unset times cats awks ratios awk_ratios memory
  done
done

# Growth: the median time at each length over the one at the length before.
echo
echo "growth of the time from one queue length to the next (x10 sales):"
awk '{ key = $1 " " $2; if (key in last) printf "  %-12s %6s PLUs %9s -> %-9s %6.2fx\n", $1, $2, lastsales[key], $3, $4 / last[key];
       last[key] = $4; lastsales[key] = $3 }' "$results"
exit "$failed"
