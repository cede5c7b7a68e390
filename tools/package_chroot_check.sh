#!/usr/bin/env bash
# The package on a fresh Debian, by hand: a few minutes and Debian's
# package archive, so not in the test suite (tests/package_test.sh installs
# and purges the package in a scratch root in seconds).
#
#   sudo tools/package_chroot_check.sh DEB [FOLDER]
#
# debootstraps the Debian of this machine (minbase with sudo, cron, cups
# and systemd) into FOLDER (build/package-chroot; kept for the next call),
# installs the package's dependencies, and then in a chroot: dpkg -i; the
# README's recipes as written (trying the example station, the data folder,
# the CUPS queue and the pipe with a run printed through it, the crontab
# line, enabling the timer); systemd-analyze verify and security on the
# installed units; the station's own files taken away, dpkg -r and dpkg -P;
# and the chroot as it was before dpkg -i. Ends 0 when every check passed.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: tools/package_chroot_check.sh DEB [FOLDER]" >&2; exit 2; }
deb=$(realpath "$1")
chroot_dir=$(realpath -m "${2:-$source_dir/build/package-chroot}")
[ "$(id -u)" -eq 0 ] || { echo "package_chroot_check.sh: needs root (chroot, mounts)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "package_chroot_check.sh: debootstrap is missing" >&2; exit 2; }

if [ ! -x "$chroot_dir/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase --include=sudo,cron,cups,cups-client,systemd \
    "$(. /etc/os-release && echo "$VERSION_CODENAME")" "$chroot_dir"
fi
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
grep -qs "$(hostname)" "$chroot_dir/etc/hosts" || echo "127.0.1.1 $(hostname)" >>"$chroot_dir/etc/hosts"
mount -t proc proc "$chroot_dir/proc"
cupsd_pid=""
cleanup() {
  [ -z "$cupsd_pid" ] || kill "$cupsd_pid" 2>/dev/null || true
  umount "$chroot_dir/proc"
}
trap cleanup EXIT
in_chroot() { chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/root "$@"; }
# shellcheck source=tests/support/checks.sh
source "$source_dir/tests/support/checks.sh"
snapshot() {  # every name but the package database, caches, logs, the kernel's folders and CUPS's own state
  (cd "$chroot_dir" && find . -xdev \( -path ./proc -o -path ./var/lib/dpkg -o -path ./var/cache \
    -o -path ./var/log -o -path ./var/lib/apt -o -path ./tmp -o -path ./run -o -path ./var/spool/cups \
    -o -path ./etc/cups -o -name '*-' \) -prune -o -print | sort &&
    cat etc/passwd etc/group etc/shadow etc/gshadow)
}

echo "== dependencies"
in_chroot apt-get update -q >/dev/null
# man-db too: systemd-analyze verify reads the units' manual pages.
DEBIAN_FRONTEND=noninteractive in_chroot apt-get satisfy -y -q "$(dpkg-deb -f "$deb" Depends), man-db" >/dev/null
cp "$deb" "$chroot_dir/tmp/tarvo.deb"
snapshot >"$chroot_dir/tmp/before"

echo "== dpkg -i"
in_chroot dpkg -i /tmp/tarvo.deb
check "the station user tarvo" in_chroot sh -c 'getent passwd tarvo | grep -q "TARVO sales audit station:/srv/tarvo:/usr/sbin/nologin"'
check "tarvo is in the group lp" in_chroot sh -c 'id -nG tarvo | grep -qw lp'

echo "== trying the example station as the README says"
in_chroot bash -c "$(readme_block "$source_dir/README.md" "mkdir ~/tarvo-try")" </dev/null >"$chroot_dir/tmp/try.out" 2>&1
check "talsen and talview there" grep -q "CONSUMO DE INSUMOS POR TARJETA" "$chroot_dir/tmp/try.out"
check "KALPRE ran" sh -c "! grep -q 'Bad command or file name' '$chroot_dir/tmp/try.out'"

echo "== the data folder (the user is the package's)"
readme_block "$source_dir/README.md" "sudo useradd" | grep -v '^sudo useradd' >"$chroot_dir/tmp/data-folder.sh"
check "the data folder recipe" in_chroot bash -e /tmp/data-folder.sh
check "PARAME.QUE belongs to tarvo" test "$(in_chroot stat -c %U /srv/tarvo/PARAME.QUE)" = tarvo
cp -r "$chroot_dir/usr/share/doc/tarvo/examples/station/." "$chroot_dir/srv/tarvo/"
in_chroot chown -R tarvo:tarvo /srv/tarvo

echo "== CUPS and the pipe"
in_chroot cupsd -f &
cupsd_pid=$!
sleep 2
check "lpinfo refuses the station user, as it would the administrator" sh -c "! chroot '$chroot_dir' sudo -u tarvo lpinfo -v >/dev/null 2>&1"
in_chroot bash -c "$(readme_block "$source_dir/README.md" "uri=\$(sudo lpinfo")" >"$chroot_dir/tmp/cups.out" 2>&1 || true
check "with no USB printer the recipe says so" grep -q "no USB printer found" "$chroot_dir/tmp/cups.out"
# No USB printer here: the queue is made for one, the rest of the recipe as written.
readme_block "$source_dir/README.md" "uri=\$(sudo lpinfo" | sed -e 's#^uri=.*#uri=usb://Maker/LX-300?serial=L1#' >"$chroot_dir/tmp/cups.sh"
in_chroot bash /tmp/cups.sh >>"$chroot_dir/tmp/cups.out" 2>&1 || true
check "the queue tarvo-line" in_chroot lpstat -v tarvo-line
check "the pipe belongs to tarvo" test "$(in_chroot stat -c %U:%F /srv/tarvo/LPT1)" = "tarvo:fifo"
loop=$(sed -n "s/^ExecStart=\/bin\/sh -c '\(.*\)'$/\1/p" "$chroot_dir/usr/lib/systemd/system/tarvo-lpt1.service")
chroot "$chroot_dir" sudo -u tarvo sh -c "$loop" &
loop_pid=$!
in_chroot sh -c 'cd /srv/tarvo && TARVO_DRIVE_ROOT=/srv/tarvo/drive sudo -E -u tarvo talsen </dev/null >/tmp/pipe-run.out 2>&1'
check "a run printed through the pipe" test "$(in_chroot lpstat -W all -o tarvo-line | wc -l)" -ge 1

echo "== the crontab line, as cron runs it (printing through the pipe)"
command=$(grep -v '^#' "$chroot_dir/usr/share/doc/tarvo/crontab" | grep -v '^PATH=' | cut -d' ' -f6-)
path=$(sed -n 's/^PATH=//p' "$chroot_dir/usr/share/doc/tarvo/crontab")
chroot "$chroot_dir" sudo -u tarvo env -i PATH="$path" HOME=/srv/tarvo LOGNAME=tarvo SHELL=/bin/sh /bin/sh -c "$command"
check "the cron entry logs its end" grep -qx 'talsen ended with status 0' "$chroot_dir/var/log/tarvo/talsen.log"
kill "$loop_pid" 2>/dev/null || true

echo "== systemd"
check "systemctl enable the timer" in_chroot systemctl enable tarvo-audit.timer
for unit in tarvo-audit.service tarvo-audit.timer tarvo-lpt1.service; do
  output=$(in_chroot systemd-analyze verify "$unit" 2>&1) || true
  check "systemd-analyze verify $unit${output:+: $output}" test -z "$output"
done
for unit in tarvo-audit.service tarvo-lpt1.service; do
  in_chroot systemd-analyze security --offline=true --no-pager "$unit" | tail -n 1
  check "$unit scores 3.0 or less" in_chroot systemd-analyze security --offline=true --threshold=30 "$unit" >/dev/null
done

echo "== dpkg -r and dpkg -P, the station's files taken away first"
in_chroot lpadmin -x tarvo-line
rm -rf "$chroot_dir/srv/tarvo" "$chroot_dir/var/log/tarvo" "$chroot_dir/root/tarvo-try"
in_chroot dpkg -r tarvo
check "dpkg -r keeps the user" in_chroot sh -c 'getent passwd tarvo >/dev/null'
in_chroot dpkg -P tarvo
snapshot >"$chroot_dir/tmp/after"
check "the chroot is as it was before dpkg -i" diff "$chroot_dir/tmp/before" "$chroot_dir/tmp/after"
echo "$failures failed"
exit $((failures > 0))
