#!/usr/bin/env bash
# The README's recipes as they are written:
# - the CUPS block, run by bash with stand-ins for sudo, lpinfo, lpadmin,
#   mkfifo and systemctl that log who ran them (sudo is the one way to
#   root or to tarvo; lpinfo and lpadmin refuse anyone but root, as CUPS
#   does, and lpadmin an empty device as CUPS does): lpinfo runs as root,
#   lpadmin gets the USB device it found, the pipe is made by tarvo; with no
#   USB printer, no lpadmin and a clear reason;
# - the crontab line of station/crontab, run as cron runs it (its own
#   environment, the crontab's settings, sh) on an installed tree below
#   /usr/local and a station folder: the report printed, the status logged.
set -u
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/support/checks.sh
source "$source_dir/tests/support/checks.sh"


# --- CUPS: the stand-ins log "USER COMMAND ARGS" to $log; the user is
# operator (the administrator's own shell) until sudo says otherwise.
stubs="$work/stubs"
mkdir "$stubs"
log="$work/commands.log"
cat >"$stubs/sudo" <<'EOF'
#!/bin/sh
user=root
if [ "$1" = -u ]; then user=$2; shift 2; fi
STUB_USER=$user exec "$@"
EOF
cat >"$stubs/lpinfo" <<'EOF'
#!/bin/sh
echo "${STUB_USER:-operator} lpinfo $*" >>"$STUB_LOG"
[ "${STUB_USER:-operator}" = root ] || { echo "lpinfo: Forbidden" >&2; exit 1; }
cat "$STUB_DEVICES"
EOF
cat >"$stubs/lpadmin" <<'EOF'
#!/bin/sh
echo "${STUB_USER:-operator} lpadmin $*" >>"$STUB_LOG"
[ "${STUB_USER:-operator}" = root ] || { echo "lpadmin: Forbidden" >&2; exit 1; }
while [ $# -gt 0 ]; do
  if [ "$1" = -v ] && [ -z "$2" ]; then echo 'lpadmin: Bad device-uri ""' >&2; exit 1; fi
  shift
done
EOF
for command in mkfifo systemctl; do
  printf '#!/bin/sh\necho "${STUB_USER:-operator} %s $*" >>"$STUB_LOG"\n' "$command" >"$stubs/$command"
done
chmod +x "$stubs"/*
cups_recipe=$(readme_block "$source_dir/README.md" "sudo lpadmin")
check "the README has the CUPS recipe" test -n "$cups_recipe"

run_cups_recipe() {  # the devices lpinfo lists; the commands in $log, stderr in $work/cups.err
  printf '%s' "$1" >"$work/devices"
  : >"$log"
  env -i PATH="$stubs:/usr/bin:/bin" STUB_LOG="$log" STUB_DEVICES="$work/devices" \
    timeout 20 bash -c "$cups_recipe" >/dev/null 2>"$work/cups.err"
}
run_cups_recipe $'network socket\ndirect usb://Maker/LX-300?serial=L1\nnetwork ipp\n'
check "lpinfo runs as root" grep -qx 'root lpinfo -v' "$log"
check "lpadmin gets the USB device" grep -qx 'root lpadmin -p tarvo-line -E -v usb://Maker/LX-300?serial=L1' "$log"
check "the pipe is made by tarvo" grep -qx 'tarvo mkfifo -m 660 /srv/tarvo/LPT1' "$log"
check "root enables the pipe's service" grep -qx 'root systemctl enable --now tarvo-lpt1.service' "$log"
check "no command fails" test ! -s "$work/cups.err"
run_cups_recipe $'network socket\nnetwork ipp\n'
check "with no USB printer lpadmin is not run" sh -c "! grep -q lpadmin '$log'"
check "and the reason is given" grep -q 'no USB printer found' "$work/cups.err"

# --- cron: the station folder and the log below $work, the programs in
# $work/usr/local/bin as `cmake --install` puts them.
DESTDIR="$work" cmake --install "$build" --prefix /usr/local >/dev/null || { echo "FAILED: cmake --install"; exit 1; }
station="$work/srv/tarvo"
mkdir -p "$station" "$work/var/log/tarvo"
cp -r "$work/usr/local/share/doc/tarvo/examples/station/." "$station"
relocate() { sed -e "s#/srv/tarvo#$station#g" -e "s#/var/log/tarvo#$work/var/log/tarvo#g" -e "s#/usr/local/bin#$work/usr/local/bin#g"; }
settings=()
entry=""
while IFS= read -r line; do
  case $line in
    ''|'#'*) ;;
    [A-Za-z_]*=*) settings+=("$(relocate <<<"$line")") ;;
    *) entry=$line ;;
  esac
done <"$source_dir/station/crontab"
command=$(awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' <<<"$entry" | relocate)
check "station/crontab has an entry" test -n "$command"
# cron's environment: its own PATH, HOME and LOGNAME of the user, sh.
(cd "$work" && env -i PATH=/usr/bin:/bin HOME="$station" LOGNAME=tarvo SHELL=/bin/sh "${settings[@]}" \
  /bin/sh -c "$command")
check "the cron entry logs a normal end" grep -qx 'talsen ended with status 0' "$work/var/log/tarvo/talsen.log"
check "the cron entry's run printed the reports" grep -q "CONSUMO DE INSUMOS POR TARJETA" "$station/LPT1"
exit $((failures > 0))
