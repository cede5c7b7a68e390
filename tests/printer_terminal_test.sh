#!/usr/bin/env bash
# TALSEN in a real terminal (tmux, 80 x 25) printing on a named pipe as LPT1:
# a pipe with no reader for longer than the printer timeout shows the
# printer message, and after a key and a reader the paper is the same as a
# run into a plain file; on a slow printer the progress box shows how far
# the paper got when "P" pauses it; one SIGTERM while the printer is stuck
# (no reader, or a reader that reads nothing) ends the program at once with
# the terminal back in its normal mode.
set -u
build=$(realpath "$1")
session=lpt
source "$(dirname "$0")/support/tmux_checks.sh"
readers=()
cleanup() {
  t kill-server 2>/dev/null
  for pid in "${readers[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
wait_for_file() {  # file to appear within $2 tenths of a second
  for _ in $(seq "$2"); do [ -e "$1" ] && return 0; sleep 0.1; done; return 1
}

# A spooler's end of the pipe: open before the key is typed (ready file),
# copies what comes until the program closes the pipe. With "hold" it opens a
# pipe of one page and reads nothing; with "slow" it reads some 20 KB a
# second and keeps the count of bytes read in the file out.count.
cat > "$work/reader.py" <<'PY'
import os, select, sys, time
fifo, out, ready, mode = sys.argv[1:5]
piece, pause = (1024, 0.05) if mode == "slow" else (65536, 0)
fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
if mode == "hold":
    import fcntl
    fcntl.fcntl(fd, getattr(fcntl, "F_SETPIPE_SZ", 1031), 4096)
open(ready, "w").close()
if mode == "hold":
    time.sleep(120)
    sys.exit(0)
seen = False
with open(out, "wb") as paper:
    while True:
        select.select([fd], [], [], 0.1)
        try:
            data = os.read(fd, piece)
        except BlockingIOError:
            continue
        if data:
            paper.write(data)
            paper.flush()
            seen = True
            if mode == "slow":
                with open(out + ".count.new", "w") as count:
                    count.write(str(paper.tell()))
                os.replace(out + ".count.new", out + ".count")
                time.sleep(pause)
        elif seen:
            break
        else:
            time.sleep(0.02)
PY
# HORA on the report heading is the time of the run.
same_paper() {
  python3 - "$1" "$2" <<'PY'
import re, sys
a, b = (re.sub(rb"HORA: \d\d:\d\d:\d\d", b"HORA: --:--:--", open(f, "rb").read()) for f in sys.argv[1:3])
sys.exit(0 if a == b and len(a) > 0 else 1)
PY
}

install() {  # a fresh sample in folder $1
  mkdir -p "$1" && (cd "$1" && "$build/make_sample" . && "$build/talnew" && "$build/talnew2") >/dev/null
}
cat > "$work/run.sh" <<'SCRIPT'
cd "$1"
stty -a > before.txt
TARVO_PRINTER_TIMEOUT=$2 "$3" 2>err.txt
echo "$?" > status.txt
stty -a > after.txt
sleep 60
SCRIPT
start() {  # folder, printer timeout
  t kill-server 2>/dev/null
  sleep 0.2
  TERM=xterm-256color t -f /dev/null new-session -d -s lpt -x 80 -y 25 "bash $work/run.sh $1 $2 $build/talsen"
}
talsen_of_pane() { pgrep -P "$(t display-message -p -t lpt '#{pane_pid}')" -x talsen; }

# The paper of a run into a plain file.
install "$work/plain"
(cd "$work/plain" && "$build/talsen" </dev/null >/dev/null)

# No reader for longer than the timeout: the message, a key, a reader.
p="$work/pipe"
install "$p"
mkfifo "$p/LPT1"
start "$p" 1
check "no reader: the printer message shows" wait_for_screen "Verifique el impresor"
check "no reader: the log names the printer, the reason and the code" \
  grep -q "talsen: error 24 (device timeout) printing on LPT1: no reader for 1 s" "$p/err.txt"
python3 "$work/reader.py" "$p/LPT1" "$p/paper.bin" "$p/ready" copy & readers+=($!)
wait_for_file "$p/ready" 100
t send-keys -t lpt x
check "after the key the report prints to the end" wait_for_screen "FIN DE PROCESO"
t send-keys -t lpt Enter
check "the run ends with status 0" bash -c "$(declare -f wait_for_file); wait_for_file $p/after.txt 100 && [ \"\$(cat $p/status.txt)\" = 0 ]"
wait "${readers[-1]}"
check "the reader got the paper of a plain run, byte for byte" same_paper "$p/paper.bin" "$work/plain/LPT1"

# A slow printer and a long report (some 90 KB): "P" after the first 10 KB.
# At the pause the progress box shows about as much of the report as the
# printer had taken when the key came (it may be a page and a record
# ahead); after Enter the report goes on, no byte lost.
long_installation() {  # folder: the sales report only
  mkdir -p "$1" && "$build/make_installation" "$1" --sales 6000 --plus 600 --concepts 1000 \
    --ingredients 300 --depth 1 >/dev/null && printf '1000  %0122d' 0 > "$1/PARAME.QUE"
}
long_installation "$work/long-plain"
(cd "$work/long-plain" && "$build/talsen" </dev/null >/dev/null 2>&1)
total=$(stat -c %s "$work/long-plain/LPT1")
p="$work/slow"
long_installation "$p"
mkfifo "$p/LPT1"
python3 "$work/reader.py" "$p/LPT1" "$p/paper.bin" "$p/ready" slow & readers+=($!)
wait_for_file "$p/ready" 100
start "$p" 60
for _ in $(seq 300); do [ "$(cat "$p/paper.bin.count" 2>/dev/null || echo 0)" -ge 10000 ] && break; sleep 0.1; done
at_p=$(cat "$p/paper.bin.count")
t send-keys -t lpt P
check "slow printer: P pauses the report" wait_for_screen "<CR> para continuar"
shown=$(screen | grep -oE 'Imprimiendo\.\.\. +[0-9.]+%' | grep -oE '[0-9.]+%' | tr -d %)
check "slow printer: the progress box ($shown %) follows the paper ($at_p of $total bytes at P)" \
  python3 -c "import sys; sys.exit(0 if float('$shown') <= 100 * ($at_p + 4096 + 2048) / $total + 3 else 1)"
t send-keys -t lpt Enter
for _ in $(seq 300); do screen | grep -q "ENTER para continuar" && break; sleep 0.1; done
t send-keys -t lpt Enter
check "slow printer: the run ends with status 0" bash -c "$(declare -f wait_for_file); wait_for_file $p/after.txt 100 && [ \"\$(cat $p/status.txt)\" = 0 ]"
wait "${readers[-1]}"
check "slow printer: the reader got the paper of a plain run, byte for byte" same_paper "$p/paper.bin" "$work/long-plain/LPT1"

# One SIGTERM while the printer is stuck.
for stuck in "no reader" "a reader that reads nothing"; do
  p="$work/stuck-${stuck// /-}"
  install "$p"
  mkfifo "$p/LPT1"
  if [ "$stuck" != "no reader" ]; then
    python3 "$work/reader.py" "$p/LPT1" /dev/null "$p/ready" hold & readers+=($!)
    wait_for_file "$p/ready" 100
  fi
  start "$p" 60
  # The sample's first diagnostic line meets the stuck printer as soon as
  # the sales are counted.
  wait_for_screen "Avance"
  sleep 0.3
  pid=$(talsen_of_pane)
  kill -TERM "$pid"
  # The printer would wait 60 s: an end within 3 s is the signal's.
  check "$stuck: one SIGTERM ends talsen at once" wait_for_file "$p/after.txt" 30
  check "$stuck: with status 143" [ "$(cat "$p/status.txt" 2>/dev/null)" = 143 ]
  check "$stuck: the terminal is back in its normal mode" cmp -s "$p/before.txt" "$p/after.txt"
  check "$stuck: the log says how many bytes were not printed" grep -Eq "talsen: [0-9]+ bytes not printed were dropped" "$p/err.txt"
  # The sums of every concept were laid out before the first printed line.
  check "$stuck: the work files held in memory were written back" \
    [ "$(stat -c %s "$p/VTAPLU.VTA")" = "$(stat -c %s "$work/plain/VTAPLU.VTA")" ]
done

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
