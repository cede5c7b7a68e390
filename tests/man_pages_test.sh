#!/usr/bin/env bash
# Renders every manual page of the suite as man shows it and fails on any
# warning of the formatter, on a page that lacks one of the sections an
# operator looks for, on a program of the station without its page, and on a
# page that leaves out a setting or an exit status its program's --help
# gives.
set -u
pages=$1
programs=${2:-}
if ! command -v man >/dev/null; then
  echo "man is missing"; exit 1
fi
export LC_ALL=C.UTF-8 MANWIDTH=80
failures=0
for program in talnew talnew2 talcfg talcfg2 talsen talsen2 talsen3 talsen4 talsen5 talsen6 talcsv talhist; do
  if [ ! -f "$pages/$program.1" ]; then
    echo "FAILED: no page for $program"; failures=$((failures + 1))
  fi
done
for page in "$pages"/*.1; do
  program=$(basename "$page" .1)
  text=$(man --warnings -l -P cat "$page" 2>"$pages/.warnings")
  if [ -s "$pages/.warnings" ]; then
    echo "FAILED: $program.1 renders with warnings:"; cat "$pages/.warnings"
    failures=$((failures + 1))
  fi
  for section in NAME SYNOPSIS DESCRIPTION FILES KEYS ENVIRONMENT "EXIT STATUS" EXAMPLE; do
    if ! grep -q "^$section" <<<"$text"; then
      echo "FAILED: $program.1 has no $section"; failures=$((failures + 1))
    fi
  done
  help=""
  [ -n "$programs" ] && [ -x "$programs/$program" ] && help=$("$programs/$program" --help </dev/null)
  for setting in $(sed -n '/^Settings:/,/^Exit status:/p' <<<"$help" | grep -o '^  [A-Z_]*'); do
    if ! sed -n '/^ENVIRONMENT/,/^EXIT STATUS/p' <<<"$text" | grep -q "^       $setting\b"; then
      echo "FAILED: $program.1 does not tell $setting"; failures=$((failures + 1))
    fi
  done
  for status in $(sed -n '/^Exit status:/,$p' <<<"$help" | grep -o '^  [0-9]*' | tr -d ' '); do
    if ! sed -n '/^EXIT STATUS/,/^EXAMPLE/p' <<<"$text" | grep -q "^       $status\b"; then
      echo "FAILED: $program.1 does not tell exit status $status"; failures=$((failures + 1))
    fi
  done
  if grep -q "@[A-Z_]*@" "$page"; then
    echo "FAILED: $program.1 has a placeholder left"; failures=$((failures + 1))
  fi
  echo "ok: $program.1"
done
rm -f "$pages/.warnings"
exit $((failures > 0))
