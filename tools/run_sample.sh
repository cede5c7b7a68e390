#!/usr/bin/env bash
# The suite's main job on a sample installation: builds the programs, lays a
# fresh sample folder out in sample/, runs the programs there without a
# terminal and shows what they wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh >/dev/null
sample="$PWD/sample"
rm -rf "$sample"
mkdir -p "$sample"
cd "$sample"
../build/talnew
../build/talnew2
for f in PARAME.QUE PARAMT.QUE; do
  echo "== $f ($(stat -c %s "$f") bytes), 128-byte records:"
  { fold -w 128 "$f"; echo; } | sed '/^$/d; s/$/|/'
done
