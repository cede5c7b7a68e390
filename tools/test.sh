#!/usr/bin/env bash
# Builds the suite and runs every test: the unit and whole-program tests and
# the real-terminal test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)" </dev/null
