# shellcheck shell=bash
# What the comparisons with another revision share (bench/run.sh
# --reference, tools/same_output.sh); sourced, not run.

# Builds the programs of a revision of the checkout at $1 apart from it, in
# $3/reference-COMMIT (its source from git archive, its build beside it),
# and prints the build folder. $2 is the revision, the rest the targets. A
# build left by an earlier call is brought up to date, not made again. Each
# step says when it fails: a command substitution does not stop at the
# first failure as the script does.
build_revision() {
  local checkout="$1" revision="$2" work="$3"
  shift 3
  local commit folder
  commit="$(git -C "$checkout" rev-parse --verify --quiet "$revision^{commit}")" ||
    { echo "no revision $revision in $checkout" >&2; return 1; }
  folder="$work/reference-$commit"
  if [ ! -f "$folder/build/CMakeCache.txt" ]; then
    rm -rf "$folder"
    mkdir -p "$folder/source" || return 1
    git -C "$checkout" archive "$commit" | tar -x -C "$folder/source" || return 1
    cmake -S "$folder/source" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBUILD_TESTING=OFF >/dev/null || { rm -rf "$folder"; return 1; }
  fi
  cmake --build "$folder/build" -j 4 --target "$@" >/dev/null || return 1
  echo "$folder/build"
}

# The printer bytes of file $1 with every time of day (12:34, 12:34:56) as
# hh:mm, so that two runs a minute apart print the same.
mask_time_of_day() {
  LC_ALL=C sed -E 's/[0-9]{2}:[0-9]{2}(:[0-9]{2})?/hh:mm/g' "$1"
}

# The parameter record PARAME.QUE that the benchmark gives talsen: both
# reports ("talsen"), or the sales report alone ("talsen-sales").
audit_record() {
  case "$1" in
    talsen-sales) printf '1010  %s' "$(printf '0%.0s' $(seq 122))" ;;
    *) printf '1110  %s' "$(printf '0%.0s' $(seq 122))" ;;
  esac
}
