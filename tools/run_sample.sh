#!/usr/bin/env bash
# The suite's main job on a sample installation: builds the programs, lays a
# fresh sample restaurant out in sample/, writes the parameter files with
# talnew and talnew2, runs talsen there without a terminal, and shows its
# last screen and the printed report as text.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh >/dev/null
build="$PWD/build"
sample="$PWD/sample"
rm -rf "$sample"
mkdir -p "$sample"
cd "$sample"
"$build/make_sample" .
"$build/talnew"
"$build/talnew2"
echo "== talsen's last screen"
"$build/talsen" </dev/null
echo "== what talsen printed (LPT1)"
"$build/render_paper" LPT1
