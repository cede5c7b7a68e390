#!/usr/bin/env bash
# Runs the screen demo in a real terminal (tmux, 80 x 30): reads the screen
# with its colours for each kind of terminal, ends the program with a key,
# Ctrl-C and stop signals, and checks each time that the terminal is back in
# its normal mode with the cursor below the screen.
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
failures=0 checks=0
check() {  # description, command...
  local what=$1; shift
  checks=$((checks + 1))
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
wait_for() {  # file to appear, up to 10 s
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1
}
wait_for_screen() {  # text on the screen, up to 10 s
  for _ in $(seq 100); do t capture-pane -p -t demo | grep -q -- "$1" && return 0; sleep 0.1; done; return 1
}

# The program runs in its own folder, with the terminal type given and its
# output into a file when one is named; after it ends the shell records its
# exit status and the terminal's mode.
cat > "$work/run.sh" <<SCRIPT
cd "$work"
export TERM=\$1
if [ -n "\$2" ]; then export COLORTERM=\$2; else unset COLORTERM; fi
stty -a > before.txt
if [ -n "\$3" ]; then "$demo" > "\$3"; else "$demo"; fi
echo "\$?" > status.txt
stty -a > after.txt
sleep 30
SCRIPT

start_demo() {  # TERM, COLORTERM, output file
  rm -f "$work/before.txt" "$work/status.txt" "$work/after.txt"
  t kill-server 2>/dev/null
  sleep 0.2
  t -f /dev/null new-session -d -s demo -x 80 -y 30 "bash $work/run.sh ${1:-xterm-256color} '${2:-}' ${3:-}"
}
run_demo() { start_demo "$@"; wait_for_screen "SISTEMA TARVO"; }
# The shell's prompt comes on row 26, below the screen, which stays as it was.
cursor_below_screen() {
  [ "$(t display-message -p -t demo '#{cursor_x},#{cursor_y}')" = 0,25 ] &&
    t capture-pane -p -t demo | sed -n 2p | grep -q "SISTEMA TARVO"
}
ended_with() { wait_for "$work/after.txt" && [ "$(cat "$work/status.txt")" = "$1" ]; }
no_escapes() { ! t capture-pane -e -p -t demo | grep -q $'\e'; }

run_demo xterm-256color truecolor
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
# The VGA screen's own colours: white 255 on light grey 170, not the
# terminal's palette.
vga_white_on_grey=$'\e\\[38;2;255;255;255m\e\\[48;2;170;170;170m'
check "the header is bright white on VGA light grey" grep -q "${vga_white_on_grey}SISTEMA TARVO" <<<"$(row_colours 2)"
check "the normal colour is VGA grey 170 on black" grep -q $'\e\\[38;2;170;170;170m\e\\[48;2;0;0;0m' <<<"$(row_colours 2)"
check "the status blinks" grep -q $'\e\\[5m\e\\[38;2;0;0;0m\e\\[48;2;170;170;170m Está imprimiendo' <<<"$(row_colours 23)"
check "the box's lower edge is dark" grep -q $'\e\\[38;2;0;0;0m─────' <<<"$(row_colours 21)"

t send-keys -t demo x
check "a key ends the demo with status 0" ended_with 0
check "the terminal is back in its normal mode after a key" cmp -s "$work/before.txt" "$work/after.txt"
check "after a key the cursor is below the screen" cursor_below_screen

# A terminal of sixteen colours gets the ANSI codes.
run_demo xterm
colours=$(t capture-pane -e -p -t demo)
check "under TERM=xterm the header is ANSI bright white on white" grep -q $'\e\\[97m\e\\[47mSISTEMA TARVO' <<<"$(row_colours 2)"
check "under TERM=xterm the box's lower edge is ANSI black" grep -q $'\e\\[30m─────' <<<"$(row_colours 21)"
t send-keys -t demo C-c
check "Ctrl-C ends the demo with status 130" ended_with 130
check "the terminal is back in its normal mode after Ctrl-C" cmp -s "$work/before.txt" "$work/after.txt"
check "after Ctrl-C the cursor is below the screen" cursor_below_screen

# A terminal whose type allows no cursor moves: no escape sequence at all,
# and the last screen as text when the program ends.
# The key may come before the demo reads it: a key typed ahead is kept.
start_demo dumb
wait_for "$work/before.txt"
t send-keys -t demo x
check "under TERM=dumb the demo ends with status 0" ended_with 0
check "under TERM=dumb the last screen is there as text" wait_for_screen "SISTEMA TARVO"
check "under TERM=dumb no colour reached the terminal" no_escapes

# Ctrl-\ (SIGQUIT) is a stop key like Ctrl-C: no core, the terminal put back.
run_demo
t send-keys -t demo 'C-\'
check "Ctrl-\\ ends the demo with status 131" ended_with 131
check "the terminal is back in its normal mode after Ctrl-\\" cmp -s "$work/before.txt" "$work/after.txt"

for signal in TERM HUP; do
  run_demo
  # Only this terminal's demo: the child of the pane's shell.
  pkill "-$signal" -P "$(t display-message -p -t demo '#{pane_pid}')" -x screen_demo
  want=$([ $signal = TERM ] && echo 143 || echo 129)
  check "SIG$signal ends the demo with status $want" ended_with $want
  check "the terminal is back in its normal mode after SIG$signal" cmp -s "$work/before.txt" "$work/after.txt"
  check "after SIG$signal the cursor is below the screen" cursor_below_screen
done

run_demo
t send-keys -t demo -l $'\e'
check "a lone Esc ends the demo" ended_with 0

# Output into a log with the keyboard a terminal: the screen is drawn on the
# terminal. A second stop signal that comes before the program saw the first
# ends it at once: the terminal is put right, and the log gets no escape
# sequence. Both signals wait while the demo is stopped, so that they come
# one right after the other when it goes on.
run_demo xterm-256color "" demo.log
demo_pid=$(pgrep -P "$(t display-message -p -t demo '#{pane_pid}')" -x screen_demo)
kill -STOP "$demo_pid"; kill -TERM "$demo_pid"; kill -HUP "$demo_pid"; kill -CONT "$demo_pid"
ended_by_either() { wait_for "$work/after.txt" && grep -Eqx '129|143' "$work/status.txt"; }
check "two stop signals at once end the demo at once" ended_by_either
check "the terminal is back in its normal mode after them" cmp -s "$work/before.txt" "$work/after.txt"
check "and the cursor below the screen" cursor_below_screen
check "the log gets no escape sequence" eval "! grep -q $'\e' $work/demo.log"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
