# The frame of a real-terminal test, sourced with a name for its tmux server:
#   source "$(dirname "$0")/support/tmux_test.sh" NAME
# A tmux server of its own (t runs tmux on it), a scratch folder ($work), and
# checks counted and reported. A script that defines show_on_failure has it
# called after each failed check, to show what the window held.
set -u
# tmux and the checks read the screen as UTF-8, whatever the caller set.
export LC_ALL=C.UTF-8
command -v tmux >/dev/null || { echo "tmux is missing"; exit 1; }
work=$(mktemp -d)
sock="$1-$$"
t() { tmux -L "$sock" "$@"; }
trap 't kill-server 2>/dev/null; rm -rf "$work"' EXIT
failures=0 checks=0
check() {  # description, command...
  local what=$1; shift
  checks=$((checks + 1))
  if "$@"; then echo "ok: $what"; return 0; fi
  echo "FAILED: $what"
  failures=$((failures + 1))
  if declare -F show_on_failure >/dev/null; then show_on_failure; fi
  return 0
}
# Ends the script: how many checks passed, and failure when any did not.
report() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}
