#!/usr/bin/env bash
# The suite's main job on a sample installation: builds the programs, lays a
# fresh sample restaurant out in sample/, writes the parameter files with
# talnew and talnew2, runs talsen there without a terminal, and shows its
# last screen and the printed reports as text, then the sales per terminal
# (talsen4) and the receipts per point of sale (talsen6). Each printout is
# also kept as a PDF preview: talsen.pdf, talsen4.pdf, talsen6.pdf. The
# station's drive root, with the start program \KALALM2\KALPRE, is
# sample/drive; the point-of-sale server's share that talsen6 copies from is
# below sample/net. Then a week of days is run by talsen and saved by talhist,
# with the week's sales report (semana.pdf) and a chart (carne.png).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh >/dev/null
build="$PWD/build"
sample="$PWD/sample"
rm -rf "$sample"
mkdir -p "$sample"
cd "$sample"
"$build/make_sample" .
export TARVO_DRIVE_ROOT="$sample/drive" TARVO_NETWORK_ROOT="$sample/net"
"$build/talnew"
"$build/talnew2"
echo "== talsen's log: the messages it showed, then its last screen"
"$build/talsen" </dev/null
echo "== what talsen printed (LPT1, also in talsen.pdf)"
"$build/talview" LPT1 --text -o talsen.pdf
echo "== talsen4: sales per terminal (LPT1, also in talsen4.pdf)"
rm -f LPT1
"$build/talsen4" </dev/null >/dev/null
"$build/talview" LPT1 --text -o talsen4.pdf
echo "== talsen6: one receipt per point of sale (LPT1, also in talsen6.pdf)"
rm -f LPT1
"$build/talsen6" </dev/null >/dev/null
"$build/talview" LPT1 --text -o talsen6.pdf
echo "== a week of the restaurant: talsen each day, saved with talhist guardar"
rm -f LPT1 TALHIST.DB
for day in 120126 120226 120326 120426 120526 120626 120726; do
  "$build/make_sample" --dia "$day" .
  "$build/talsen" </dev/null >/dev/null
  "$build/talhist" guardar
done
"$build/talhist" dias
echo "== the week's sales per card (also in semana.pdf)"
"$build/talhist" ventas --desde 2026-12-01 --hasta 2026-12-07 -o semana.lpt
"$build/talview" semana.lpt --text -o semana.pdf
echo "== the week's beef, a bar a day: carne.png"
"$build/talhist" grafica consumo 1010002 --desde 2026-12-01 --hasta 2026-12-07 -o carne.png
