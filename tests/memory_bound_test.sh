#!/usr/bin/env bash
# What the programs hold in memory is bounded by the design (the inventory,
# the PLU codes), never by the size of an input file: each program runs
# under GNU time on a small installation whose files are made hundreds of
# megabytes long, and its peak stays within 32 MB. Where the bytes do not
# matter the files are lengthened sparse, costing no disk; what must be read
# is written out: a queue of 2,000,000 sales (250 MB) and a PLU list of
# 300 MB of entries that no PLU passes. Skipped (77) without GNU time or
# with less than 1 GB free in the temporary folder.
#
#   tests/memory_bound_test.sh BUILD-DIR
set -u
build=$(cd "$1" && pwd)
limit_kb=$((32 * 1024))
tmp=${TMPDIR:-/tmp}
[ -x /usr/bin/time ] || { echo "skipped: GNU time is missing (tools/setup.sh installs it)"; exit 77; }
free_kb=$(df -Pk "$tmp" | awk 'NR == 2 { print $4 }')
[ "$free_kb" -ge $((1024 * 1024)) ] || { echo "skipped: less than 1 GB free in $tmp"; exit 77; }
work=$(mktemp -d "$tmp/tarvo-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT
station="$work/station"
mkdir "$station"
"$build/make_installation" "$station" --sales 2000000 --plus 100 --concepts 300 --ingredients 600 \
  --depth 3 || exit 1
failures=0

# check WHAT PROGRAM STATUS [ERROR] [KEYS]: runs the program in the station
# with the keys typed; it must end with the status (and, when given, the
# error on standard error) within the limit.
check() {
  local what=$1 program=$2 status=$3 error=${4:-} keys=${5:-}
  local got=0
  rm -f "$station/LPT1"
  (cd "$station" && printf '%b' "$keys" | /usr/bin/time -f %M -o "$work/peak" "$build/$program" \
      >"$work/screen" 2>"$work/errors") || got=$?
  local peak
  peak=$(tail -n 1 "$work/peak")
  if [ "$got" != "$status" ] || { [ -n "$error" ] && ! grep -qF "$error" "$work/errors"; }; then
    echo "FAILED: $what: $program ended with status $got, not $status${error:+ ($error)}"
    cat "$work/errors"
    failures=$((failures + 1))
  elif [ "$peak" -gt "$limit_kb" ]; then
    echo "FAILED: $what: $program took $peak KB, more than $limit_kb KB"
    failures=$((failures + 1))
  else
    echo "ok: $what: $program $peak KB"
  fi
}

for program in talsen talsen2 talsen3 talsen4 talsen5 talsen6; do
  check "a queue of 250 MB" "$program" 0
done

# Work files left 300 MB long by some earlier run: only the records a run
# writes and reads are held.
for file in VTAPLU.VTA VTAINS.VTA TARJET.VTA 050PLC.VTA 053PLC.VTA; do
  truncate -s 300M "$station/$file"
done
for program in talsen talsen2 talsen6; do
  check "work files of 300 MB" "$program" 0
done
rm -f "$station"/*.VTA

# The inventory files, KALDER.PRU and the parameter files, each 300 MB
# longer than their records: the runs read what the dimension table and
# the parameter records name, and the editors copy a parameter file a piece
# at a time to save it.
for file in ABINS001.ALM ABREC001.ALM ABCMP001.ALM ABCON001.ALM ABLCC001.ALM ABEXI001.ALM \
    ABCTL001.ALM ABAUX001.ALM ABSUB001.ALM KALDER.PRU PARAME.QUE PARAMT.QUE; do
  truncate -s +300M "$station/$file"
done
check "inventory and parameter files of 300 MB" talsen 0
check "inventory and parameter files of 300 MB" talsen2 0
# The copy a save makes is written out whole: the file is cut back after it.
check "a parameter file of 300 MB saved" talcfg 0 "" '01015\r\033'
truncate -s 128 "$station/PARAME.QUE"
check "a parameter file of 300 MB saved" talcfg2 0 "" '0LA FONDA\rCAJA1\r12\r\033'
truncate -s 256 "$station/PARAMT.QUE"

# PLU lists: 300 MB of entries that no PLU passes, read through to the end;
# 300 MB of one item that never ends (the disk holds none of it), refused
# at its first piece; and more accepted entries than there are PLU codes,
# refused once the list holds every code it can.
line='1,"P00000","NNINGUNO"'
for _ in $(seq 4 28); do line="$line,0"; done
yes "$line" | head -n $((300 * 1024 * 1024 / (${#line} + 1))) >"$station/ASC-B"
check "a PLU list of 300 MB" talsen2 0
check "a PLU list of 300 MB" talsen6 0
rm "$station/ASC-B"
truncate -s 300M "$station/ASC-B"
check "a PLU list of 300 MB without a separator" talsen2 1 "error 62 (input past end of file) reading ASC-B"
rm "$station/ASC-B"
yes "${line/P00000/P11111}" | head -n 100000 >"$station/ASC-B"
check "a PLU list of more entries than codes" talsen2 1 "error 62 (input past end of file) reading ASC-B"
check "a PLU list of more entries than codes" talsen6 1 "error 62 (input past end of file) reading ASC-B"

exit $((failures > 0))
