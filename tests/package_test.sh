#!/usr/bin/env bash
# The Debian package of a built tree, from tools/package.sh to its purge:
# its name and contents (the programs stripped, each with its manual page,
# the example station with its execute bits, the units, the Debian parts),
# lintian without errors, and then dpkg in a scratch root (dpkg --root with
# the maintainer scripts run outside a chroot, the libraries the host's):
# installed twice, the station user made; the example station run from the
# installed tree as the README says; removed, the user kept; purged, the
# root as it was before. A purge with the data folder left keeps the user.
# Status 77 when the Debian tools are missing, and after the checks of the
# package itself when not run as root.
set -u
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
for tool in dpkg dpkg-deb dpkg-shlibdeps lintian readelf; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing (tools/setup.sh installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/support/checks.sh
source "$source_dir/tests/support/checks.sh"

# --- the package and what it holds
mkdir "$work/out"
(cd "$work/out" && "$source_dir/tools/package.sh" --build "$build" >"$work/package.log" 2>&1)
check "tools/package.sh ends normally" test $? -eq 0
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$work/out/tarvo_${version}_$(dpkg --print-architecture).deb"
check "the last line is the package's path" test "$(tail -n 1 "$work/package.log")" = "$deb"
[ -f "$deb" ] || { cat "$work/package.log"; exit 1; }
tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
programs=$(cd "$tree/usr/bin" && ls)
for program in talnew talnew2 talcfg talcfg2 talsen talsen2 talsen3 talsen4 talsen5 talsen6 talcsv talhist talweb; do
  check "usr/bin/$program" test -x "$tree/usr/bin/$program"
done
for program in $programs; do
  check "$program is stripped" sh -c "! readelf -S '$tree/usr/bin/$program' | grep -qE '\\.(symtab|debug_info)'"
  check "$program has its manual page" test -f "$tree/usr/share/man/man1/$program.1.gz"
done
check "the example station's KALPRE is executable" test -x "$tree/usr/share/doc/tarvo/examples/station/drive/KALALM2/KALPRE"
for file in lib/systemd/system/tarvo-audit.service lib/systemd/system/tarvo-audit.timer \
    lib/systemd/system/tarvo-lpt1.service lib/systemd/system/tarvo-web.service \
    share/doc/tarvo/README.md.gz share/doc/tarvo/crontab \
    share/doc/tarvo/copyright share/doc/tarvo/changelog.gz; do
  check "usr/$file" test -f "$tree/usr/$file"
done
check "files belong to root" test -z "$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')"
depends=$(dpkg-deb -f "$deb" Depends)
check "depends on the C++ library it links ($depends)" grep -q 'libstdc++6' <<<"$depends"
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1
check "lintian finds no error" test $? -eq 0
grep '^E:' "$work/lintian.log"

# --- dpkg in a scratch root: Debian's own user and group files, no others
if [ "$(id -u)" -ne 0 ]; then
  [ $failures -eq 0 ] || exit 1
  echo "SKIPPED: installing in a scratch root needs root (dpkg --root)"; exit 77
fi
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/etc"
touch "$root/var/lib/dpkg/status"
cp /usr/share/base-passwd/passwd.master "$root/etc/passwd"
cp /usr/share/base-passwd/group.master "$root/etc/group"
cp /etc/login.defs "$root/etc/login.defs"
install -m 640 /dev/null "$root/etc/shadow"
install -m 640 /dev/null "$root/etc/gshadow"
snapshot() {  # every name and the user files' bytes, the package database and the tools' backups left out
  (cd "$root" && find . -path ./var/lib/dpkg -prune -o -name '*-' -prune -o -print | sort &&
    cat etc/passwd etc/group etc/shadow etc/gshadow)
}
snapshot >"$work/before"
in_root() { dpkg --root="$root" --force-script-chrootless --force-depends --log=/dev/null "$@" >>"$work/dpkg.log" 2>&1; }
in_root -i "$deb"
check "dpkg -i" test $? -eq 0
in_root -i "$deb"
check "dpkg -i again over the installed package" test $? -eq 0
check "the station user tarvo is made" grep -qx 'tarvo:x:[0-9]*:[0-9]*:TARVO sales audit station:/srv/tarvo:/usr/sbin/nologin' "$root/etc/passwd"
check "tarvo is in the group lp" grep -qE '^lp:[^:]*:[0-9]+:(.*,)?tarvo(,|$)' "$root/etc/group"

# The README's way to try the suite, from the installed tree: a copy of the
# example station with its drive root and server share.
try="$work/tarvo-try"
mkdir "$try"
cp -r "$root/usr/share/doc/tarvo/examples/station/." "$try"
run_installed() {  # program: run in the copy as the README says, the output in program.out
  (cd "$try" && env -i PATH="$root/usr/bin:/usr/bin:/bin" TARVO_DRIVE_ROOT="$try/drive" \
    TARVO_NETWORK_ROOT="$try/net" "$1" </dev/null >"$work/$1.out" 2>&1)
}
run_installed talnew
check "talnew ends normally" test $? -eq 0
run_installed talsen
check "talsen ends normally" test $? -eq 0
check "talsen printed its reports" grep -q "CONSUMO DE INSUMOS POR TARJETA" "$try/LPT1"
check "talsen ran KALPRE from the drive root" sh -c "! grep -q 'Bad command or file name' '$work/talsen.out'"
rm -f "$try/LPT1"
run_installed talsen6
check "talsen6 ends normally on the example server share" test $? -eq 0
check "talsen6 printed its receipts" test -s "$try/LPT1"

in_root -r tarvo
check "dpkg -r" test $? -eq 0
check "dpkg -r removes every file" test -z "$(cd "$root" && find usr -type f 2>/dev/null)"
check "dpkg -r keeps the station user" grep -q '^tarvo:' "$root/etc/passwd"
in_root -P tarvo
check "dpkg -P" test $? -eq 0
snapshot >"$work/after"
check "the purge leaves the root as it was" diff "$work/before" "$work/after"

# A station folder left behind keeps its owner: the user stays.
in_root -i "$deb" && mkdir -p "$root/srv/tarvo" && in_root -P tarvo
check "a purge with /srv/tarvo left keeps the user" grep -q '^tarvo:' "$root/etc/passwd"
check "and says why" grep -q 'the user tarvo stays: /srv/tarvo' "$work/dpkg.log"

[ $failures -eq 0 ] || { echo "== tools/package.sh"; cat "$work/package.log"; echo "== lintian";
  cat "$work/lintian.log"; echo "== dpkg"; cat "$work/dpkg.log"; }
exit $((failures > 0))
