#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the station from it, with
# nothing else: the programs from PREFIX/bin, their manual pages, the
# systemd units, and a talsen run on a copy of the example station folder
# with its drive root, as the README says.
set -u
build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
# shellcheck source=tests/support/checks.sh
source "$(dirname "$0")/support/checks.sh"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAILED: cmake --install"; exit 1; }
for program in talnew talnew2 talcfg talcfg2 talsen talsen2 talsen3 talsen4 talsen5 talsen6 talcsv talhist; do
  check "bin/$program" test -x "$prefix/bin/$program"
  check "man1/$program.1" test -f "$prefix/share/man/man1/$program.1"
done
if [ -x "$build/talview" ]; then  # built where its libraries are found
  check "bin/talview" test -x "$prefix/bin/talview"
  check "man1/talview.1" test -f "$prefix/share/man/man1/talview.1"
fi
doc="$prefix/share/doc/tarvo"
check "README" test -f "$doc/README.md"
check "crontab line" test -f "$doc/crontab"
for unit in tarvo-audit.service tarvo-audit.timer tarvo-lpt1.service; do
  check "systemd unit $unit" test -f "$prefix/lib/systemd/system/$unit"
done
check "example station" test -f "$doc/examples/station/KALDER.PRU"
check "example station's KALPRE is executable" test -x "$doc/examples/station/drive/KALALM2/KALPRE"

# The installed programs alone, on a copy of the example station.
cp -r "$doc/examples/station/." "$work"
(cd "$work" && env -i PATH="$prefix/bin:/usr/bin:/bin" TARVO_DRIVE_ROOT="$work/drive" \
  TARVO_NETWORK_ROOT="$work/net" "$prefix/bin/talsen" </dev/null >screen.txt 2>&1)
check "talsen ends normally" test $? -eq 0
check "talsen printed its reports" grep -q "CONSUMO DE INSUMOS POR TARJETA" "$work/LPT1"
check "talsen ran KALPRE from the drive root" sh -c "! grep -q 'Bad command or file name' '$work/screen.txt'"
(cd "$work" && "$prefix/bin/talcsv" ventas >ventas.csv)
check "talcsv reads talsen's result" test "$(head -c 11 "$work/ventas.csv")" = '"CONCEPTO",'
(cd "$work" && "$prefix/bin/talhist" guardar >/dev/null && "$prefix/bin/talhist" ventas --csv >period.csv)
check "talhist saves talsen's result" cmp -s "$work/ventas.csv" "$work/period.csv"
exit $((failures > 0))
