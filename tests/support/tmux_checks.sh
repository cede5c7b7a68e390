# Sourced by the real-terminal tests, with `pane` and `sock_prefix` set: a
# tmux server of the test's own (socket sock_prefix-PID), a scratch folder
# `work` removed at the end, the counted `check`, and the screen of the pane.
# tmux and the checks read the screen as UTF-8, whatever the caller set.
export LC_ALL=C.UTF-8
command -v tmux >/dev/null || { echo "tmux is missing"; exit 1; }
work=$(mktemp -d)
sock="$sock_prefix-$$"
t() { tmux -L "$sock" "$@"; }
trap 't kill-server 2>/dev/null; rm -rf "$work"' EXIT
failures=0 checks=0
check() {
  local what=$1; shift
  checks=$((checks + 1))
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
screen() { t capture-pane -p -t "$pane"; }
wait_for_screen() {
  for _ in $(seq 100); do screen | grep -q -- "$1" && return 0; sleep 0.1; done; return 1
}
