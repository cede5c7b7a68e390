#!/usr/bin/env bash
# The suite's main job on a sample installation: builds the programs, lays a
# fresh sample restaurant out in sample/, writes the parameter files with
# talnew and talnew2, runs talsen there without a terminal, and shows its
# last screen and the printed reports as text, then the sales per terminal
# (talsen4) and the receipts per point of sale (talsen6). The station's
# drive root, with the start program \KALALM2\KALPRE, is sample/drive; the
# point-of-sale server's share that talsen6 copies from is below sample/net.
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
echo "== what talsen printed (LPT1)"
"$build/render_paper" LPT1
echo "== talsen4: sales per terminal (LPT1)"
rm -f LPT1
"$build/talsen4" </dev/null >/dev/null
"$build/render_paper" LPT1
echo "== talsen6: one receipt per point of sale (LPT1)"
rm -f LPT1
"$build/talsen6" </dev/null >/dev/null
"$build/render_paper" LPT1
