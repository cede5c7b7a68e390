#!/usr/bin/env bash
# TALCFG and TALCFG2 in a real terminal (tmux, 80 x 25), typed into with the
# keys a person presses: digits, arrows, Home, End, Insert, Delete,
# Backspace, F-keys, an accented letter and Esc. Checks the screen, the
# saved files and that the terminal is back in its normal mode.
set -u
build=$(realpath "$1")
session=ed
source "$(dirname "$0")/support/tmux_checks.sh"
trap 't kill-server 2>/dev/null; rm -rf "$work"' EXIT
wait_for_file() { for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }
cells() { python3 -c 'import sys; print(sys.argv[1].split("\n")[int(sys.argv[2]) - 1][int(sys.argv[3]) - 1:int(sys.argv[4])])' "$(screen)" "$@"; }
keys() { t send-keys -t ed "$@"; sleep 0.15; }

cd "$work"
"$build/make_sample" . && "$build/talnew" && "$build/talnew2" || { echo "no sample"; exit 1; }
cat > run.sh <<SCRIPT
cd "$work"
stty -a > before.txt
"\$1"
echo "\$?" > status.txt
stty -a > after.txt
sleep 30
SCRIPT

start() {
  rm -f status.txt after.txt
  t kill-server 2>/dev/null
  sleep 0.2
  TERM=xterm-256color t -f /dev/null new-session -d -s ed -x 80 -y 25 "bash $work/run.sh $1"
  wait_for_screen "SISTEMA TARVO"
}

# TALCFG: the four flags by one key each, the list, a selection, the save.
start "$build/talcfg"
check "talcfg shows its title" [ "$(cells 3 3 19)" = "Parámetros TalSen" ]
check "the first label at row 7, column 3" [ "$(cells 7 3 17)" = "Ventas por PLU " ]
check "the value box at row 6, column 19" [ "$(cells 6 19 23)" = "┌───┐" ]
check "field 1's help line on row 23" grep -q "^  1=Imprimir ventas de plus por tarjeta." <<<"$(screen | sed -n 23p)"
keys 0; keys 1; keys 0; keys 1
check "the selection list opens at field 5" [ "$(cells 6 40 78)" = "┌──────────────────┬──────────────────┐" ]
check "the list names selection 5" [ "$(cells 11 41 58)" = " 5 BEBIDAS        " ]
keys Left   # an editing key first: the 2 digits are typed into the field
keys 7 ; keys BSpace ; keys 5 ; keys Enter
check "the list is gone after the field" [ -z "$(cells 7 40 78 | tr -d ' ')" ]
keys Escape
check "Esc at field 1 ends talcfg with status 0" bash -c "$(declare -f wait_for_file); wait_for_file $work/after.txt && [ \"\$(cat $work/status.txt)\" = 0 ]"
check "PARAME.QUE holds 0101 and selection 05" [ "$(head -c 6 PARAME.QUE)" = "010105" ]
check "PARAME.QUE keeps its tail" [ "$(tail -c 122 PARAME.QUE)" = "$(printf '0%.0s' $(seq 122))" ]
check "the terminal is back in its normal mode after talcfg" cmp -s before.txt after.txt

# TALCFG2: Home, Insert (overwrite), End, an accented letter, Left,
# Backspace, Delete, an F-key to accept.
start "$build/talcfg2"
# The fresh PARAMT.QUE's company is 40 blanks: centred, they cover the
# title's last character, as they always have.
check "talcfg2 shows its title" [ "$(cells 3 3 19)" = "Parámetros TalSen" ]
check "the company box at row 6, column 36" [ "$(cells 6 36 79)" = "┌──────────────────────────────────────────┐" ]
check "the label Servidor at row 10, column 28" [ "$(cells 10 28 35)" = "Servidor" ]
keys 1
keys -l "Hola"; keys Home; keys IC; keys M; keys End; keys IC; t send-keys -t ed -l "ñ"; sleep 0.15
keys Left; keys BSpace; keys Enter
keys -l "CAJA9"; keys Left; keys DC; keys -l "1"; keys F2
keys -l "12"; keys Enter
keys Escape
check "Esc at field 1 ends talcfg2 with status 0" bash -c "$(declare -f wait_for_file); wait_for_file $work/after.txt && [ \"\$(cat $work/status.txt)\" = 0 ]"
record2=$(tail -c +129 PARAMT.QUE | head -c 55 | iconv -f CP437 -t UTF-8)
check "the company is Molñ (overwrite, insert, Backspace)" [ "${record2:0:40}" = "Molñ                                    " ]
check "the server is CAJA1 (Delete, F2 accepts)" [ "${record2:40:10}" = "CAJA1     " ]
check "the PLU prefix is 12" [ "${record2:50:5}" = "12   " ]
check "the terminal is back in its normal mode after talcfg2" cmp -s before.txt after.txt

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
