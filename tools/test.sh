#!/usr/bin/env bash
# Builds the suite and runs every test: the unit and whole-program tests and
# the real-terminal test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)" </dev/null

# The stress stage, kept apart: the sanitizer build of the whole suite and
# the fuzz targets (tools/stress.sh says how to run them longer).
# TARVO_STRESS=0 leaves it out of a quick local run.
if [ "${TARVO_STRESS:-1}" != 0 ]; then
  echo "== stress stage"
  tools/stress.sh
fi
