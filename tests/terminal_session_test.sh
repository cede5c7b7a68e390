#!/usr/bin/env bash
# TALCFG and TALSEN in a real terminal (tmux) the way an operator meets them:
# a window full of earlier shell output, Ctrl-Z and fg, Ctrl-C, a window too
# small for the screen, keys typed before the program is ready, and the
# output piped into a log. Every wait polls the screen with a generous limit.
set -u
build=$(realpath "$1")
session=op
source "$(dirname "$0")/support/tmux_checks.sh"
trap 't kill-server 2>/dev/null; rm -rf "$work"' EXIT
show_on_failure() { screen 2>/dev/null | sed 's/^/  | /'; }
in_history() { t capture-pane -p -S - -t op | grep -q -- "$1"; }
# Polls for a condition (a command) for up to 20 s.
eventually() { for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done; return 1; }
shows() { screen | grep -q -- "$1"; }
lacks() { ! screen | grep -q -- "$1"; }
row() { screen | sed -n "${1}p"; }
# Characters of a row: row, first column, last column.
cells() {
  python3 -c 'import sys; rows = sys.argv[1].split("\n") + [""] * 30; print(rows[int(sys.argv[2]) - 1][int(sys.argv[3]) - 1:int(sys.argv[4])])' "$(screen)" "$@"
}
screen_differs() { [ "$(screen)" != "$1" ]; }
cells_are() { [ "$(cells "$1" "$2" "$3")" = "$4" ]; }
# The number of the first row holding a text.
row_of() { screen | grep -n -m1 -- "$1" | cut -d: -f1; }
type_line() { t send-keys -t op -l "$1"; t send-keys -t op Enter; }

cd "$work"
"$build/make_sample" . && "$build/talnew" && "$build/talnew2" || { echo "no sample"; exit 1; }

# An interactive shell in a window of 80 x 30, so that the rows below the
# screen can be seen.
shell_session() {  # columns rows
  t kill-server 2>/dev/null
  sleep 0.2
  t -f /dev/null new-session -d -s op -x "$1" -y "$2" \
    "env -u COLORTERM TERM=xterm-256color PS1='PROMPT> ' HISTFILE=/dev/null bash --norc --noprofile -i"
  eventually shows "PROMPT>"
}

# TALCFG after a window full of text, stopped with Ctrl-Z, resumed with fg,
# ended with Ctrl-C.
shell_session 80 30
type_line "cd $work; stty -a > before.txt; seq -f 'OLDTEXT %g' 60"
eventually shows "OLDTEXT 60"
type_line "$build/talcfg"
eventually shows " 1=Imprimir ventas de plus por tarjeta."
check "talcfg shows its title" [ "$(cells 3 3 19)" = "Parámetros TalSen" ]
check "no cell of the earlier text is left in the window" lacks "OLDTEXT"
check "nor the command line that started talcfg" lacks "PROMPT>"
check "the earlier text is kept in the terminal's history" in_history "OLDTEXT 60"
t send-keys -t op C-z
check "Ctrl-Z stops talcfg and gives the shell back" eventually shows "Stopped"
check "the shell's lines come below the screen" [ "$(row_of Stopped)" -ge 26 ]
type_line "echo SHELL-TAKES-LINES"
check "the shell reads lines while talcfg is stopped" eventually shows "^SHELL-TAKES-LINES"
type_line "fg"
check "fg brings talcfg back with the shell's lines gone" eventually lacks "SHELL-TAKES-LINES"
check "the screen is painted whole again" eventually shows " 1=Imprimir ventas de plus por tarjeta."
check "the value box at row 6, column 19 is there again" [ "$(cells 6 19 23)" = "┌───┐" ]
t send-keys -t op 0
check "after fg a single key acts at once" eventually shows " 1=Imprimir consumo de insumos"
t send-keys -t op C-c
check "Ctrl-C ends talcfg" eventually shows "^PROMPT>"
check "the prompt comes below the screen's 25 rows" [ "$(row_of '^PROMPT>')" -ge 26 ]
check "the screen above the prompt stays" [ "$(cells 3 3 19)" = "Parámetros TalSen" ]
type_line 'echo "STATUS=$?"; stty -a > after.txt'
check "talcfg ended with status 130" eventually shows "^STATUS=130"
check "the terminal is back in its normal mode" eventually cmp -s before.txt after.txt

# The fatal path (here PARAME.QUE is a folder): the error line, one key, and
# the prompt below the screen, after the fault lines.
mkdir "$work/broken"
(cd "$work/broken" && "$build/make_sample" . >/dev/null && mkdir PARAME.QUE)
shell_session 80 30
type_line "cd $work/broken; $build/talcfg; echo \"STATUS=\$?\""
check "the error line shows" eventually shows "^Error en los datos  75  Linea  6 . Llame a KALDER."
check "on row 23" [ "$(row_of '^Error en los datos')" = 23 ]
t send-keys -t op x
check "a key ends talcfg with status 1" eventually shows "^STATUS=1"
below_screen() { [ "$(row_of "$1")" -ge 26 ]; }
check "the fault line comes below the screen" below_screen '^talcfg: error 75'
check "and the prompt too" below_screen '^PROMPT>'
check "the screen above them stays" [ "$(cells 3 3 19)" = "Parámetros TalSen" ]

# A window smaller than the screen gets one clear line, and the whole screen
# once it is large enough.
shell_session 70 20
type_line "cd $work; $build/talcfg"
check "a 70 x 20 window shows the notice" eventually shows "^Se necesita una ventana de 80 x 25; esta es de 70 x 20"
check "and nothing of the screen" lacks "SISTEMA TARVO"
t resize-window -t op -x 80 -y 25
check "at 80 x 25 the screen is drawn" eventually shows " 1=Imprimir ventas de plus por tarjeta."
check "whole, with the value box at row 6, column 19" [ "$(cells 6 19 23)" = "┌───┐" ]
check "the header at row 2" [ "$(cells 2 34 46)" = "SISTEMA TARVO" ]
check "and the notice gone" lacks "Se necesita"
t send-keys -t op Escape
check "Esc ends talcfg" eventually shows "^PROMPT>"

# Keys typed while the program is still starting are used once it reads keys.
shell_session 80 30
type_line "cd $work; touch waiting; while [ ! -e go ]; do sleep 0.05; done; $build/talcfg"
eventually [ -e waiting ]
t send-keys -t op 0 1 0 1
eventually shows "0101"  # echoed by the terminal before talcfg starts
touch go
check "keys typed ahead fill the four flags: the list of field 5 opens" \
  eventually cells_are 6 40 78 "┌──────────────────┬──────────────────┐"
t send-keys -t op Enter Escape
check "talcfg ends after the typed-ahead keys" eventually shows "^PROMPT>"
check "the flags typed ahead are saved" [ "$(head -c 4 PARAME.QUE)" = "0101" ]

# Stopped and taken up again while it waits for a printer that takes
# nothing (a named pipe without a reader): the screen is repainted at once,
# not when the printer gives up.
shell_session 80 30
mkfifo "$work/LPT1"
type_line "cd $work; TARVO_PRINTER_TIMEOUT=120 $build/talsen"
eventually shows "Avance"
t send-keys -t op C-z
eventually shows "Stopped"
type_line "echo SHELL-TAKES-LINES"
eventually shows "^SHELL-TAKES-LINES"
type_line "fg"
check "fg during a printer wait repaints the screen at once" eventually lacks "SHELL-TAKES-LINES"
check "with the work box in it" shows "Sistema TARVO-VENTAS"
t send-keys -t op C-c
check "Ctrl-C ends talsen while the printer waits" eventually shows "^PROMPT>"
rm -f "$work/LPT1"

# Keys typed while a child program runs (here the batch file that leaves the
# PLU list) are kept: a P typed then pauses TALSEN2's first report.
cat > PLUPRU.BAT <<'BAT'
#!/bin/sh
cp PLUS.TXT ASC-B
touch child-running
while [ ! -e child-go ]; do sleep 0.05; done
BAT
chmod +x PLUPRU.BAT
shell_session 80 30
type_line "cd $work; $build/talsen2"
eventually [ -e child-running ]
before=$(screen)
t send-keys -t op P
eventually screen_differs "$before"  # the terminal echoed the P: it is waiting
touch child-go
check "a P typed while the batch file ran pauses the first report" eventually shows "<CR> para continuar"
t send-keys -t op C
check "talsen2 goes on to its end" eventually shows "ENTER para continuar"
t send-keys -t op Enter
check "and ends" eventually shows "^PROMPT>"

# TALSEN with its output piped into a log: the screen is drawn on the
# terminal, and the log gets the last screen as text.
shell_session 80 30
type_line "cd $work; seq -f 'OLDTEXT %g' 60; $build/talsen | tee run.log > /dev/null; echo \"STATUS=\${PIPESTATUS[0]}\""
check "talsen piped into a log still draws its screen" eventually shows "FIN DE PROCESO"
check "no cell of the earlier text is left in talsen's window" lacks "OLDTEXT"
t send-keys -t op x
check "a key ends talsen with status 0" eventually shows "^STATUS=0"
check "the log holds the last screen as text" grep -q "FIN DE PROCESO" run.log
check "the log holds no escape sequence" bash -c "! grep -q $'\e' run.log"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
