#!/usr/bin/env bash
# Measures the report programs on large generated installations, case by
# case. Each run of a program is paired with `cat` of the files it reads,
# the two in alternating order from round to round; the table gives the
# median of the paired ratios with its quartiles, the floor (cat of the same
# files and a write of the bytes the program printed, over the same cat),
# the peak memory (GNU time) and, for the grid, how the time grows from one queue length to the
# next and an awk aggregation of the same queue beside it. A case with a
# plain C program of its own (bench/plain/CASE.c: the same work done the
# plainest way, the same paper and work files) has that program built with
# the system's cc, timed in the same rounds paired with its own cat, and
# its median ratio in the column "plain": how far below the program a
# program doing that work could go.
#
#   bench/run.sh [--cases "grid unknown plus50k deepest receipts report small"]
#                [--sizes "1e5 1e6 1e7"] [--plus "5000"] [--case-sales 1e6]
#                [--rounds 9] [--concepts 32767] [--ingredients 30000] [--depth 3]
#                [--programs "talsen talsen-sales talsen2 ..."] [--instructions]
#                [--reference GIT-REVISION] [--work DIR] [--build DIR] [--smoke]
#
# The cases: "grid" is every program of --programs at every queue length of
# --sizes and PLU count of --plus; the others are installations met in
# restaurants, each at --case-sales sales:
#   unknown   talsen, every sale of a PLU on no concept (a diagnostic line each)
#   plus50k   talsen, 50,000 PLUs on 32,767 concepts (a third of sales unknown)
#   deepest   talsen, both reports, 32,767 concepts, 30,000 ingredients,
#             recipes three levels deep, 40 cards
#   receipts  talsen6, 50,000 PLUs
#   report    talsen2, 50,000 PLUs: a report of 50,000 lines
#   small     talsen2 and talsen6, 50,000 PLUs and 1,000 sales: the PLU list
# --rounds 0 times nothing: with --reference, the comparison alone.
# --instructions runs every case once under callgrind (valgrind) instead of
# timing it, and gives instructions per sale, per diagnostic line, per ASC-B
# entry, per report line and per concept of the consumption pass.
# --reference builds that revision beside this one and runs it once on every
# case: printer bytes (the time of day masked), work files and final screen
# must be the same, or the script ends with status 1; a program that does
# not end normally ends it too.
# --smoke is a run of a few seconds on tiny installations, for the tests:
# every case once, and under callgrind where valgrind is installed; it
# checks that every program ends normally and prints the tables.
# A plain program must leave the printer bytes (time of day masked) and
# the work files its case's program leaves, or the script ends with
# status 1; without a cc the plain programs are left out.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cases="grid unknown plus50k deepest receipts report small"
sizes="1e5 1e6 1e7"
plus_counts="5000"
case_sales="1e6"
rounds=9
concepts=32767
ingredients=30000
depth=3
programs="talsen talsen-sales talsen2 talsen3 talsen4 talsen5 talsen6"
reference=""
instructions=0
work="${TMPDIR:-/tmp}/tarvo-bench"
build="$here/build"
smoke=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cases) cases="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --plus) plus_counts="$2"; shift 2 ;;
    --case-sales) case_sales="$2"; shift 2 ;;
    --rounds | --repeat) rounds="$2"; shift 2 ;;
    --concepts) concepts="$2"; shift 2 ;;
    --ingredients) ingredients="$2"; shift 2 ;;
    --depth) depth="$2"; shift 2 ;;
    --programs) programs="$2"; shift 2 ;;
    --instructions) instructions=1; shift ;;
    --reference) reference="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;  # the script changes folder: made absolute
    --smoke) smoke=1; shift ;;
    *) sed -n '2,44p' "$0" >&2; exit 2 ;;
  esac
done
# The PLU count of the large lists, and the standard one.
large_plus=50000
standard_plus=5000
small_sales=1e3
cards=40
if [ "$smoke" = 1 ]; then
  sizes="1e3 1e4"; plus_counts="100"; case_sales="2e3"; rounds=1; concepts=300; ingredients=600
  large_plus=500; standard_plus=100; small_sales=1e2; cards=15
  work="$(mktemp -d "${TMPDIR:-/tmp}/tarvo-bench-smoke.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
fi
[ -x /usr/bin/time ] || { echo "bench: GNU time is missing (tools/setup.sh installs it)" >&2; exit 1; }
[ -x "$build/make_installation" ] || { echo "bench: build first (tools/build.sh)" >&2; exit 1; }
build="$(cd "$build" && pwd)"  # the programs run in the installations' folders
have_valgrind=0
command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null && have_valgrind=1
# valgrind cannot run programs built with AddressSanitizer.
grep -q '^TARVO_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null && have_valgrind=0
if [ "$instructions" = 1 ] && [ "$have_valgrind" = 0 ]; then
  echo "bench: --instructions counts with callgrind: valgrind is not installed" >&2
  exit 1
fi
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
# The quantile q (0 to 1) of the numbers on standard input, interpolated
# between the two nearest (the median is 0.5).
quantile() {
  tr ' ' '\n' | grep -v '^$' | sort -g |
    awk -v q="$1" '{ v[NR] = $1 } END { if (NR == 0) exit; p = 1 + (NR - 1) * q; i = int(p);
                   print (i >= NR) ? v[NR] : v[i] + (p - i) * (v[i + 1] - v[i]) }'
}
median() { quantile 0.5; }

# The cases as lines of: name, the programs, the installation's PLU count
# and further arguments, the queue lengths.
case_lines() {
  local name plus
  for name in $cases; do
    case "$name" in
      grid) for plus in $plus_counts; do echo "grid|$programs|$plus||$sizes"; done ;;
      unknown) echo "unknown|talsen|$standard_plus|--unknown 1000|$case_sales" ;;
      plus50k) echo "plus50k|talsen|$large_plus||$case_sales" ;;
      deepest) echo "deepest|talsen|$standard_plus|--cards $cards|$case_sales" ;;
      receipts) echo "receipts|talsen6|$large_plus||$case_sales" ;;
      report) echo "report|talsen2|$large_plus||$case_sales" ;;
      small) echo "small|talsen2 talsen6|$large_plus||$small_sales" ;;
      *) echo "bench: no case $name" >&2; exit 2 ;;
    esac
  done
}

# An installation per PLU count, queue length and further arguments, kept
# for the next run of the script when its arguments are the same.
installation() {
  local plus="$1" sales="$2" extra="$3"
  local args="--sales $sales --plus $plus --concepts $concepts --ingredients $ingredients --depth $depth${extra:+ $extra}"
  local dir="$work/installation-$(echo "$args" | tr -d ' -' | tr -c 'A-Za-z0-9\n' _)"
  if [ ! -f "$dir/.made" ] || [ "$(cat "$dir/.made")" != "$args" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    # shellcheck disable=SC2086
    "$build/make_installation" "$dir" $args
    echo "$args" >"$dir/.made"
  fi
  echo "$dir"
}

# The executable, the parameter record and the files read, of each program:
# talsen opens the selection flags (ABEXI) too but reads them only for a
# selection, which the benchmark does not set.
executable() { case "$1" in talsen-sales) echo talsen ;; *) echo "$1" ;; esac; }
inputs() {
  local dir="$1" program="$2"
  case "$program" in
    talsen*[2-6]) echo "$dir/VENTAS.QUE $dir/ASC-B $dir/PARAMT.QUE" ;;
    *) echo "$dir/VENTAS.QUE $dir/PARAME.QUE $dir/KALDER.PRU $dir/ABCTL001.ALM $dir/ABCON001.ALM" \
         "$dir/ABLCC001.ALM $dir/ABINS001.ALM $dir/ABREC001.ALM $dir/ABCMP001.ALM" ;;
  esac
}

# Clean work files and the program's parameter record.
prepare() {
  local dir="$1" program="$2"
  rm -f "$dir"/LPT1 "$dir"/*.VTA
  if [ "$program" = "${program#talsen[2-6]}" ]; then audit_record "$program" >"$dir/PARAME.QUE"; fi
}

# Fails, saying so, when the program did not end normally.
check_end() {
  local program="$1" dir="$2" out="$3" status="$4"
  if [ "$status" != 0 ] || ! grep -q "El proceso termin" "$out.screen"; then
    echo "bench: $program in $dir ended with status $status" >&2
    cat "$out.errors" >&2
    return 1
  fi
}

# Runs one program in the installation from clean work files; leaves its
# screen, printer file and work files in out/, its peak memory in KB in
# out.memory and its time in out.elapsed: the program's run alone, as the
# cat beside it is timed, without the preparing and the checks around it.
run_program() {
  local bin="$1" dir="$2" program="$3" out="$4"
  prepare "$dir" "$program"
  local status=0 t0 t1
  t0="$(now)"
  (cd "$dir" && /usr/bin/time -f %M -o "$out.memory" "$bin/$(executable "$program")" \
      </dev/null >"$out.screen" 2>"$out.errors") || status=$?
  t1="$(now)"
  elapsed "$t0" "$t1" >"$out.elapsed"
  check_end "$program" "$dir" "$out" "$status"
}

# cat of the program's files, timed as the program is; its time in out.cat.
run_cat() {
  local dir="$1" program="$2" out="$3" t0 t1
  t0="$(now)"
  # shellcheck disable=SC2046
  /usr/bin/time -o /dev/null cat $(inputs "$dir" "$program") >/dev/null
  t1="$(now)"
  elapsed "$t0" "$t1" >"$out.cat"
}

# The floor of a program's run, timed as the program is: cat of the files it
# reads, then a copy of what it printed written as LPT1 is (kept from its
# last run in out.printed); what no way of doing the work can go below,
# with one shell more than the cat (a millisecond or two).
# Its time in out.floor.
run_floor() {
  local dir="$1" program="$2" out="$3" t0 t1
  t0="$(now)"
  # shellcheck disable=SC2046
  /usr/bin/time -o /dev/null sh -c 'cat "$@" >/dev/null; cat "$0" >"$0.written"' "$out.printed" \
    $(inputs "$dir" "$program")
  t1="$(now)"
  elapsed "$t0" "$t1" >"$out.floor"
}

# The plain C program of a case, bench/plain/CASE.c, built into the work
# folder with the system's cc; nothing when the case has none, or when there
# is no cc. It stands for the case's one program.
have_cc=1
command -v cc >/dev/null || have_cc=0
plain_program() {
  local source="$here/bench/plain/$1.c" bin="$work/plain-$1"
  [ -f "$source" ] && [ "$have_cc" = 1 ] || return 0
  cc -std=c11 -O2 -o "$bin" "$source" -lm
  echo "$bin"
}

# Runs the plain program in the installation from clean work files, timed
# as run_program times the program; its time in out.plain.
run_plain() {
  local bin="$1" dir="$2" program="$3" out="$4" status=0 t0 t1
  prepare "$dir" "$program"
  t0="$(now)"
  (cd "$dir" && /usr/bin/time -o /dev/null "$bin" </dev/null >/dev/null 2>"$out.plain-errors") || status=$?
  t1="$(now)"
  elapsed "$t0" "$t1" >"$out.plain"
  if [ "$status" != 0 ]; then
    echo "bench: $(basename "$bin") in $dir ended with status $status" >&2
    cat "$out.plain-errors" >&2
    return 1
  fi
}

# What a plain program must leave as its program does: the printer bytes
# with the time of day masked and every work file (the run record's times
# masked).
work_fingerprint() {
  local dir="$1"
  if [ -f "$dir/LPT1" ]; then echo "LPT1 $(mask_time_of_day "$dir/LPT1" | md5sum)"; fi
  for f in "$dir"/*.VTA; do
    if [ "$(basename "$f")" = TALRUN.VTA ]; then echo "TALRUN.VTA $(mask_time_of_day "$f" | md5sum)"
    else echo "$(basename "$f") $(md5sum <"$f")"; fi
  done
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

# "yes" when the reference build leaves what this one leaves, "DIFFERENT"
# when not; nothing without a reference. Printed, so run in a subshell:
# the caller notes a difference (note_difference).
compare_with_reference() {
  local dir="$1" program="$2" out="$3"
  [ -n "$ref_build" ] || return 0
  run_program "$build" "$dir" "$program" "$out"
  fingerprint "$dir" "$out"
  mv "$out.fingerprint" "$out.new"
  run_program "$ref_build" "$dir" "$program" "$out"
  fingerprint "$dir" "$out"
  if cmp -s "$out.new" "$out.fingerprint"; then echo yes; else echo DIFFERENT; fi
}
note_difference() { [ "$1" != DIFFERENT ] || failed=1; }

# The inclusive instruction count of each suite function named, summed,
# from a callgrind profile. callgrind_annotate lists a function once per
# source file its code comes from (the headers inlined into it apart); the
# largest of those counts is the whole function's, the cost of its calls.
function_cost() {
  local profile="$1"
  shift
  local pattern
  pattern="$(printf '|%s' "$@")"
  callgrind_annotate --inclusive=yes --threshold=100 "$profile" 2>/dev/null |
    awk -v names="${pattern#|}" '
      BEGIN { n = split(names, name, "|") }
      { for (i = 1; i <= n; ++i) if (index($0, ":suite::" name[i] "(") > 0) { v = $1; gsub(",", "", v); if (v + 0 > most[i]) most[i] = v + 0 } }
      END { for (i = 1; i <= n; ++i) sum += most[i]; printf "%.0f\n", sum }'
}
total_cost() {
  callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ && !done { v = $1; gsub(",", "", v); print v; done = 1 }'
}
per() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.0f", a / b; else printf "-" }'; }

# One program's instruction counts under callgrind, as a line of the table.
count_instructions() {
  local name="$1" dir="$2" program="$3" plus="$4" sales="$5" out="$6"
  prepare "$dir" "$program"
  local status=0
  (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$out.callgrind" \
      "$build/$(executable "$program")" </dev/null >"$out.screen" 2>"$out.errors") || status=$?
  check_end "$program" "$dir" "$out" "$status"
  local total lines diagnostics entries=0 report_lines
  total="$(total_cost "$out.callgrind")"
  lines="$( { tr -cd '\n' <"$dir/LPT1" 2>/dev/null || true; } | wc -c)"
  diagnostics="$( { grep -a -c '>>> REGISTRO' "$dir/LPT1" 2>/dev/null || true; } | head -1)"
  diagnostics="${diagnostics:-0}"
  report_lines=$((lines - diagnostics))
  case "$program" in talsen*[2-6]) entries="$(tr -cd '\n' <"$dir/ASC-B" | wc -c)" ;; esac
  printf '%-9s %-12s %6s %9s %9.1f %8s %9s %8s %8s %8s %9s %8s %9s\n' "$name" "$program" "$plus" "$sales" \
    "$(awk -v t="$total" 'BEGIN { print t / 1e6 }')" "$(per "$total" "$sales")" \
    "$diagnostics" "$(per "$(function_cost "$out.callgrind" CountUnlinkedSale)" "$diagnostics")" \
    "$entries" "$(per "$(function_cost "$out.callgrind" LoadPluList)" "$entries")" \
    "$report_lines" "$(per "$(function_cost "$out.callgrind" PrintSalesReport PrintConsumptionReport \
      PrintGroupReport PrintReceipts)" "$report_lines")" \
    "$(per "$(function_cost "$out.callgrind" ComputeConsumption)" "$([ "$program" = talsen ] && echo "$concepts" || echo 0)")"
  rm -f "$out.callgrind"
}

instruction_table() {
  printf '%-9s %-12s %6s %9s %9s %8s %9s %8s %8s %8s %9s %8s %9s\n' case program PLUs sales 'M instr' '/sale' \
    'diag' '/diag' 'entries' '/entry' 'rep lines' '/line' '/concept'
  local line name progs plus extra size_list size sales dir program
  while IFS='|' read -r name progs plus extra size_list; do
    for size in $size_list; do
      sales="$(number "$size")"
      dir="$(installation "$plus" "$sales" "$extra")"
      for program in $progs; do
        count_instructions "$name" "$dir" "$program" "$plus" "$sales" "$work/out"
        same="$(compare_with_reference "$dir" "$program" "$work/out")"
        note_difference "$same"
        [ -z "$same" ] || echo "          same as $reference: $same"
      done
    done
  done < <(case_lines)
}

# A run (the command after the first four arguments) and the cat of the
# program's files right after or before it: the run first in odd rounds.
paired_with_cat() {
  local round="$1" dir="$2" program="$3" out="$4"
  shift 4
  if [ $((round % 2)) = 1 ]; then
    "$@"
    run_cat "$dir" "$program" "$out"
  else
    run_cat "$dir" "$program" "$out"
    "$@"
  fi
}

# One installation's rounds: in each, every program and the cat of its
# files, one right after the other, the program first in odd rounds and the
# cat first in even ones; in the grid an awk aggregation of the queue
# opens the round. Then a line a program.
time_installation() {
  local name="$1" progs="$2" plus="$3" sales="$4" dir="$5" out="$work/out" round program
  declare -A times=() cats=() ratios=() floors=() awk_ratios=() memory=()
  # The plain program stands for a case of one program.
  local plain="" plain_ratios=""
  [ "$rounds" = 0 ] || [ "$(echo "$progs" | wc -w)" != 1 ] || plain="$(plain_program "$name")"
  for round in $(seq "$rounds"); do
    local a=""
    if [ "$name" = grid ]; then
      t0="$(now)"
      /usr/bin/time -o /dev/null bash -c 'fold -b -w128 "$1" | awk -f "$2" >/dev/null' _ \
        "$dir/VENTAS.QUE" "$here/bench/aggregate.awk"
      t1="$(now)"
      a="$(elapsed "$t0" "$t1")"
    fi
    for program in $progs; do
      paired_with_cat "$round" "$dir" "$program" "$out" run_program "$build" "$dir" "$program" "$out"
      if [ -f "$dir/LPT1" ]; then cp "$dir/LPT1" "$out.printed"; else : >"$out.printed"; fi
      run_floor "$dir" "$program" "$out"
      if [ -n "$plain" ]; then
        # The program's bytes are checked against once, from the first round.
        [ "$round" != 1 ] || work_fingerprint "$dir" >"$out.program-files"
        paired_with_cat "$round" "$dir" "$program" "$out" run_plain "$plain" "$dir" "$program" "$out"
        if [ "$round" = 1 ] && ! work_fingerprint "$dir" | cmp -s - "$out.program-files"; then
          echo "bench: $(basename "$plain") in $dir leaves other printer bytes or work files than $program:" >&2
          work_fingerprint "$dir" | diff "$out.program-files" - >&2 || true
          failed=1
        fi
        plain_ratios="$plain_ratios $(awk -v t="$(cat "$out.plain")" -v c="$(cat "$out.cat")" 'BEGIN { printf "%.3f", t / c }')"
      fi
      local t c m f
      t="$(cat "$out.elapsed")"
      c="$(cat "$out.cat")"
      f="$(cat "$out.floor")"
      m="$(cat "$out.memory")"
      [ "$m" -gt "${memory[$program]:-0}" ] && memory[$program]="$m"
      times[$program]="${times[$program]:-} $t"
      cats[$program]="${cats[$program]:-} $c"
      ratios[$program]="${ratios[$program]:-} $(awk -v t="$t" -v c="$c" 'BEGIN { printf "%.3f", t / c }')"
      floors[$program]="${floors[$program]:-} $(awk -v f="$f" -v c="$c" 'BEGIN { printf "%.3f", f / c }')"
      [ -z "$a" ] || awk_ratios[$program]="${awk_ratios[$program]:-} $(awk -v t="$t" -v a="$a" 'BEGIN { printf "%.3f", a / t }')"
    done
  done
  for program in $progs; do
    local same t awk_ratio="-" ratio="-" q1="-" q3="-" floor="-" cat_time="-" peak="-" plain_ratio="-"
    same="$(compare_with_reference "$dir" "$program" "$out")"
    note_difference "$same"
    if [ "$rounds" -gt 0 ]; then
      t="$(echo "${times[$program]}" | median)"
      [ "$name" != grid ] || echo "$program $plus $sales $t" >>"$results"
      cat_time="$(printf '%.4f' "$(echo "${cats[$program]}" | median)")"
      ratio="$(printf '%.2f' "$(echo "${ratios[$program]}" | median)")"
      q1="$(printf '%.2f' "$(echo "${ratios[$program]}" | quantile 0.25)")"
      q3="$(printf '%.2f' "$(echo "${ratios[$program]}" | quantile 0.75)")"
      floor="$(printf '%.2f' "$(echo "${floors[$program]}" | median)")"
      [ -z "${awk_ratios[$program]:-}" ] || awk_ratio="$(printf '%.2f' "$(echo "${awk_ratios[$program]}" | median)")"
      if [ -n "$plain_ratios" ]; then
        plain_ratio="$(printf '%.2f' "$(echo "$plain_ratios" | median)")"
        printf '%s %s %s %.2f %.2f %.2f %.2f %.2f %.2f\n' "$name" "$program" "$(basename "$plain")" "$plain_ratio" \
          "$(echo "$plain_ratios" | quantile 0.25)" "$(echo "$plain_ratios" | quantile 0.75)" \
          "$ratio" "$q1" "$q3" >>"$plain_results"
      fi
      peak="$(awk -v m="${memory[$program]}" 'BEGIN { printf "%.1f", m / 1024 }')"
      t="$(printf '%.3f' "$t")"
    else
      t="-"
    fi
    printf '%-9s %-12s %6s %9s %9s %9s %7s %7s %7s %7s %7s %8s %8s %s\n' "$name" "$program" "$plus" "$sales" "$t" \
      "$cat_time" "$ratio" "$q1" "$q3" "$floor" "$plain_ratio" "$awk_ratio" "$peak" "$same"
  done
}

timing_table() {
  printf '%-9s %-12s %6s %9s %9s %9s %7s %7s %7s %7s %7s %8s %8s %s\n' case program PLUs sales 'time s' 'cat s' \
    'x cat' 'q1' 'q3' 'floor' 'plain' 'awk/prog' 'peak MB' "${reference:+same as $reference}"
  local name progs plus extra size_list size sales dir
  while IFS='|' read -r name progs plus extra size_list; do
    for size in $size_list; do
      sales="$(number "$size")"
      dir="$(installation "$plus" "$sales" "$extra")"
      time_installation "$name" "$progs" "$plus" "$sales" "$dir"
    done
  done < <(case_lines)
}

results="$work/results.txt"
: >"$results"
[ "$have_cc" = 1 ] || echo "bench: no cc: the plain programs are left out" >&2
plain_results="$work/plain-results.txt"
: >"$plain_results"
failed=0
if [ "$instructions" = 1 ]; then
  instruction_table
else
  timing_table
  if [ -s "$results" ]; then
    # Growth: the median time at each length over the one at the length before.
    echo
    echo "growth of the time from one queue length to the next:"
    awk '{ key = $1 " " $2; if (key in last) printf "  %-12s %6s PLUs %9s -> %-9s %6.2fx\n", $1, $2, lastsales[key], $3, $4 / last[key];
           last[key] = $4; lastsales[key] = $3 }' "$results"
  fi
  if [ -s "$plain_results" ]; then
    echo
    echo "the plain programs, x cat (median, q1, q3) beside their case's program:"
    awk '{ printf "  %-9s %-14s %6.2f (%.2f-%.2f)   %-9s %6.2f (%.2f-%.2f)\n", $1, $3, $4, $5, $6, $2, $7, $8, $9 }' \
      "$plain_results"
  fi
  if [ "$smoke" = 1 ] && [ "$have_valgrind" = 1 ]; then
    echo
    cases="small unknown" instruction_table
  fi
fi
exit "$failed"
