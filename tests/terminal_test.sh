#!/usr/bin/env bash
# Runs the screen demo in a real terminal (tmux, 80 x 25): reads the screen
# with its colours, ends the program with a key and with Ctrl-C, and checks
# that the terminal is back in its normal mode each time.
set -u
# tmux and the checks below read the screen as UTF-8, whatever the caller set.
export LC_ALL=C.UTF-8
demo=$(realpath "$1")
if ! command -v tmux >/dev/null; then
  echo "tmux is missing"; exit 1
fi
work=$(mktemp -d)
sock="suite-term-$$"
t() { tmux -L "$sock" "$@"; }
cleanup() { t kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
failures=0
check() {  # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
wait_for() {  # file to appear, up to 10 s
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1
}
wait_for_screen() {  # text on the screen, up to 10 s
  for _ in $(seq 100); do t capture-pane -p -t demo | grep -q -- "$1" && return 0; sleep 0.1; done; return 1
}

# The program runs in its own folder; after it ends the shell records its exit
# status and the terminal's mode.
cat > "$work/run.sh" <<SCRIPT
cd "$work"
stty -a > before.txt
"$demo"
echo "\$?" > status.txt
stty -a > after.txt
sleep 30
SCRIPT

run_demo() {
  rm -f "$work/status.txt" "$work/after.txt"
  t kill-server 2>/dev/null
  sleep 0.2
  TERM=xterm-256color t -f /dev/null new-session -d -s demo -x 80 -y 25 "bash $work/run.sh"
  wait_for_screen "SISTEMA TARVO"
}

run_demo
screen=$(t capture-pane -p -t demo)
colours=$(t capture-pane -e -p -t demo)
# Characters (not bytes) of a row of the screen: cells row, first column, last column.
cells() { python3 -c 'import sys; print(sys.argv[1].split("\n")[int(sys.argv[2]) - 1][int(sys.argv[3]) - 1:int(sys.argv[4])])' "$screen" "$@"; }
row_colours() { sed -n "$1p" <<<"$colours"; }
check "the title is centred on row 2" [ "$(cells 2 34 46)" = 'SISTEMA TARVO' ]
check "the date stands at row 2, column 3" grep -Eq '^[0-9]{2}-[A-Z][a-z]{2}-[0-9]{4}$' <<<"$(cells 2 3 13)"
check "the program title at row 3, column 3" [ "$(cells 3 3 6)" = DEMO ]
check "the status text at row 23, column 2" [ "$(cells 23 2 48)" = 'Está imprimiendo, Favor de esperar...  P=parar' ]
check "the progress box at row 17, column 53" [ "$(cells 17 53 78)" = '┌────────────────────────┐' ]
check "the percentage at row 19, column 70" [ "$(cells 19 70 76)" = ' 12.50%' ]
check "the header is bright white on white" grep -q $'\e\\[97m\e\\[47mSISTEMA TARVO' <<<"$(row_colours 2)"
check "the status blinks" grep -q $'\e\\[5m Está imprimiendo' <<<"$(row_colours 23)"
check "the box's lower edge is dark" grep -q $'\e\\[30m─────' <<<"$(row_colours 21)"

t send-keys -t demo x
check "a key ends the demo with status 0" bash -c "$(declare -f wait_for); wait_for $work/after.txt && [ \"\$(cat $work/status.txt)\" = 0 ]"
check "the terminal is back in its normal mode after a key" cmp -s "$work/before.txt" "$work/after.txt"

run_demo
t send-keys -t demo C-c
check "Ctrl-C ends the demo with status 130" bash -c "$(declare -f wait_for); wait_for $work/after.txt && [ \"\$(cat $work/status.txt)\" = 130 ]"
check "the terminal is back in its normal mode after Ctrl-C" cmp -s "$work/before.txt" "$work/after.txt"

# Ctrl-\ (SIGQUIT) is a stop key like Ctrl-C: no core, the terminal put back.
run_demo
t send-keys -t demo 'C-\'
check "Ctrl-\\ ends the demo with status 131" bash -c "$(declare -f wait_for); wait_for $work/after.txt && [ \"\$(cat $work/status.txt)\" = 131 ]"
check "the terminal is back in its normal mode after Ctrl-\\" cmp -s "$work/before.txt" "$work/after.txt"

for signal in TERM HUP; do
  run_demo
  # Only this terminal's demo: the child of the pane's shell.
  pkill "-$signal" -P "$(t display-message -p -t demo '#{pane_pid}')" -x screen_demo
  want=$([ $signal = TERM ] && echo 143 || echo 129)
  check "SIG$signal ends the demo with status $want" bash -c "$(declare -f wait_for); wait_for $work/after.txt && [ \"\$(cat $work/status.txt)\" = $want ]"
  check "the terminal is back in its normal mode after SIG$signal" cmp -s "$work/before.txt" "$work/after.txt"
done

run_demo
t send-keys -t demo -l $'\e'
check "a lone Esc ends the demo" bash -c "$(declare -f wait_for); wait_for $work/after.txt && [ \"\$(cat $work/status.txt)\" = 0 ]"

passed=$(( 20 - failures ))
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
