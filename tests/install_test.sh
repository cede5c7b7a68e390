#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the station from it, with
# nothing else: the programs from PREFIX/bin, their manual pages, and a
# talsen run on a copy of the example station folder.
set -u
build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
failures=0
check() {  # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAILED: cmake --install"; exit 1; }
for program in talnew talnew2 talcfg talcfg2 talsen talsen2 talsen3 talsen4 talsen5 talsen6 talcsv; do
  check "bin/$program" test -x "$prefix/bin/$program"
  check "man1/$program.1" test -f "$prefix/share/man/man1/$program.1"
done
if [ -x "$build/talview" ]; then  # built where its libraries are found
  check "bin/talview" test -x "$prefix/bin/talview"
  check "man1/talview.1" test -f "$prefix/share/man/man1/talview.1"
fi
doc="$prefix/share/doc/tarvo_audit"
check "README" test -f "$doc/README.md"
check "systemd units" test -f "$doc/station/tarvo-audit.timer"
check "example station" test -f "$doc/example-station/KALDER.PRU"

# The installed programs alone, on a copy of the example station.
cp -r "$doc/example-station/." "$work"
(cd "$work" && env -i PATH="$prefix/bin:/usr/bin:/bin" "$prefix/bin/talsen" </dev/null >screen.txt 2>&1)
check "talsen ends normally" test $? -eq 0
check "talsen printed its reports" grep -q "CONSUMO DE INSUMOS POR TARJETA" "$work/LPT1"
(cd "$work" && "$prefix/bin/talcsv" ventas >ventas.csv)
check "talcsv reads talsen's result" test "$(head -c 11 "$work/ventas.csv")" = '"CONCEPTO",'
exit $((failures > 0))
