# What the shell tests share, sourced: check counts a failed check in
# $failures; readme_block prints a fenced sh block of the README.

failures=0

check() {  # description, command...: "ok:" or "FAILED:" and the description
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

readme_block() {  # README, first: the ```sh block of README that holds a line starting with first
  awk -v first="$2" '
    /^```/ { if (inside) { if (found) { printf "%s", text; exit } inside = 0; text = "" }
             else if ($0 == "```sh") inside = 1; next }
    inside { text = text $0 "\n"; if (index($0, first) == 1) found = 1 }' "$1"
}
