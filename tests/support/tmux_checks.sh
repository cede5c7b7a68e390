# What the real-terminal tests share: a tmux server of the test's own, a
# work folder, counted checks and a wait for text on the screen. Sourced
# after `set -u`, with the tmux session's name in $session. A test that
# defines show_on_failure has it called after each failed check.
# tmux and the checks read the screen as UTF-8, whatever the caller set.
export LC_ALL=C.UTF-8
command -v tmux >/dev/null || { echo "tmux is missing"; exit 1; }
work=$(mktemp -d)
sock="suite-$session-$$"
t() { tmux -L "$sock" "$@"; }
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
screen() { t capture-pane -p -t "$session"; }
wait_for_screen() {  # text on the screen, up to 10 s
  for _ in $(seq 100); do screen | grep -q -- "$1" && return 0; sleep 0.1; done; return 1
}
