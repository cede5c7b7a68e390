#!/usr/bin/env bash
# The README shows the station's systemd units and crontab line as they are
# shipped in station/: every line of those files that is not a comment must
# stand in the README as it is in the file.
set -u
source_dir=$1
failures=0
for file in tarvo-audit.service tarvo-audit.timer crontab; do
  while IFS= read -r line; do
    case $line in ''|'#'*) continue ;; esac
    if ! grep -qxF -- "$line" "$source_dir/README.md"; then
      echo "FAILED: station/$file: the README lacks: $line"; failures=$((failures + 1))
    fi
  done <"$source_dir/station/$file"
  echo "ok: station/$file"
done
exit $((failures > 0))
