#!/usr/bin/env bash
# TALSEN in a real terminal (tmux, 80 x 25) whose queue copy fails, with
# standard error on the same terminal: the fault line must not land in the
# middle of the screen while the program draws, and must be there, below
# the last screen, once it has ended with the stale-queue status.
set -u
build=$(realpath "$1")
session=run
source "$(dirname "$0")/support/tmux_checks.sh"
trap 't kill-server 2>/dev/null; rm -rf "$work"' EXIT

cd "$work"
"$build/make_sample" . && "$build/talnew" || { echo "no sample"; exit 1; }
cp ORDER.QUE VENTAS.QUE && rm ORDER.QUE  # yesterday's copy stays, the copy fails
cat > run.sh <<SCRIPT
cd "$work"
TARVO_DRIVE_ROOT="$work/drive" "$build/talsen"
echo "status \$?"
sleep 30
SCRIPT
TERM=xterm-256color t -f /dev/null new-session -d -s run -x 80 -y 25 "bash $work/run.sh"
check "talsen reaches its end box" wait_for_screen "ENTER para continuar"
check "no fault line on the screen while talsen runs" bash -c "! grep -q 'talsen:' <<<\"\$1\"" _ "$(screen)"
t send-keys -t run Enter
check "talsen ends with the stale-queue status 4" wait_for_screen "^status 4"
check "the copy's fault line follows the last screen" \
  grep -q "^talsen: COPY ORDER.QUE VENTAS.QUE: File not found - ORDER.QUE" <<<"$(screen)"
check "the last screen is still whole above it" grep -q "El proceso terminó, Gracias..." <<<"$(screen)"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
