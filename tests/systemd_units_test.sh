#!/usr/bin/env bash
# The systemd units as they are installed (below /usr of a scratch root,
# with the host's own units for the targets they name): systemd-analyze
# verify finds nothing to say of any, every program and manual page they
# name is installed, each service scores 3.0 or less in systemd-analyze
# security, and the audit waits for the network a server share needs.
# Status 77 without a systemd-analyze that reviews unit files (--offline,
# systemd 250 and later).
set -u
build=$(cd "$1" && pwd)
threshold=3.0
command -v systemd-analyze >/dev/null || { echo "SKIPPED: systemd-analyze is missing (tools/setup.sh installs systemd)"; exit 77; }
systemd_version=$(systemd-analyze --version | awk 'NR == 1 {print $2}')
[ "${systemd_version:-0}" -ge 250 ] 2>/dev/null ||
  { echo "SKIPPED: systemd $systemd_version reviews no unit file (--offline needs 250)"; exit 77; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# shellcheck source=tests/support/checks.sh
source "$(dirname "$0")/support/checks.sh"

units_dir="$root/usr/lib/systemd/system"
mkdir -p "$units_dir" "$root/bin"
cp -r /usr/lib/systemd/system/. "$units_dir"
cp -L /bin/sh "$root/bin/sh"
rm -f "$units_dir"/tarvo-*  # a tarvo package on the host is not what is tested
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null || { echo "FAILED: cmake --install"; exit 1; }
units=$(cd "$units_dir" && ls tarvo-*)
check "units are installed" test -n "$units"

for unit in $units; do
  output=$(systemd-analyze verify --man=no --root="$root" "$unit" 2>&1)
  check "systemd-analyze verify $unit${output:+: $output}" test $? -eq 0 -a -z "$output"
  for page in $(sed -n 's/^Documentation=//p' "$units_dir/$unit"); do
    name=${page#man:}; name=${name%(1)}
    check "$unit: the manual page of $name" test -f "$root/usr/share/man/man1/$name.1"
  done
  case $unit in *.service) ;; *) continue ;; esac
  score=$(systemd-analyze security --offline=true --root="$root" --no-pager "$unit" 2>&1 |
    sed -n 's/.*Overall exposure level for .*: \([0-9.]*\).*/\1/p')
  check "$unit: systemd-analyze security ${score:-gave no score}, $threshold or less" \
    awk -v s="${score:-99}" -v t="$threshold" 'BEGIN { exit !(s <= t) }'
done

audit="$units_dir/tarvo-audit.service"
check "tarvo-audit.service wants network-online.target" grep -qx 'Wants=.*network-online\.target.*' "$audit"
check "tarvo-audit.service starts after it and the remote file systems" \
  grep -qx 'After=.*network-online\.target.*remote-fs\.target.*' "$audit"
check "tarvo-audit.service writes the station folder and the log alone" \
  grep -qx 'ReadWritePaths=/srv/tarvo /var/log/tarvo' "$audit"
web="$units_dir/tarvo-web.service"
check "tarvo-web.service reaches the loopback alone" grep -qx 'IPAddressAllow=localhost' "$web"
check "tarvo-web.service writes nothing" sh -c "! grep -q '^ReadWritePaths=' '$web'"
exit $((failures > 0))
