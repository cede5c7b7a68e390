#!/usr/bin/env bash
# Makes the Debian package tarvo_VERSION_ARCH.deb in the folder it is run
# from and prints its path on its last line.
#
#   tools/package.sh               builds the programs for it in build/package
#                                  (Release, with Debian's build flags)
#   tools/package.sh --build DIR   packages a build folder already built
#
# The package holds what `cmake --install` installs (every install rule of
# the project, so a program that gets one is in the package), under /usr,
# with the programs stripped, and the Debian parts beside it: the manual
# pages and the README compressed, the changelog and copyright of package/,
# the maintainer scripts that make and remove the station user, and the
# dependencies on the libraries the programs link.
set -euo pipefail
umask 022
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out_dir=$PWD

usage() { echo "usage: tools/package.sh [--build DIR]"; }
die() { echo "package.sh: $*" >&2; exit 1; }

build=""
while [ $# -gt 0 ]; do
  case $1 in
    --build) [ $# -ge 2 ] || { usage >&2; exit 2; }; build=$(cd "$2" && pwd); shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
for tool in cmake dpkg-deb dpkg-shlibdeps dpkg-buildflags gzip; do
  command -v "$tool" >/dev/null || die "$tool is missing (tools/setup.sh installs it)"
done

if [ -z "$build" ]; then
  build="$source_dir/build/package"
  # Debian's flags (hardening among them) with the Release optimisation.
  eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
  cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
  cmake --build "$build" -j 4 >/dev/null || cmake --build "$build" -j 1
fi
[ -f "$build/CMakeCache.txt" ] || die "$build is not a build folder"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
changelog_version=$(sed -n '1s/^tarvo (\([^)]*\)).*/\1/p' "$source_dir/package/changelog")
[ "$changelog_version" = "$version" ] ||
  die "package/changelog starts with version '$changelog_version', the project is $version: add its entry"
maintainer=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$source_dir/package/changelog" | head -n 1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tree is debian/tarvo of a source folder, where dpkg-shlibdeps looks.
mkdir -p "$work/source/debian"
printf 'Source: tarvo\n\nPackage: tarvo\nArchitecture: any\n' >"$work/source/debian/control"
root="$work/source/debian/tarvo"
DESTDIR="$root" cmake --install "$build" --prefix /usr --strip >/dev/null

doc="$root/usr/share/doc/tarvo"
[ -d "$doc" ] || die "the install rules put no documentation in /usr/share/doc/tarvo"
find "$root/usr/share/man" -type f -exec gzip -9n {} +
gzip -9n "$doc/README.md"
gzip -9nc "$source_dir/package/changelog" >"$doc/changelog.gz"
cp "$source_dir/package/copyright" "$doc/copyright"
install -D -m 644 "$source_dir/package/lintian-overrides" "$root/usr/share/lintian/overrides/tarvo"

mkdir -p "$root/DEBIAN"
# The dependencies: the packages of the libraries that the programs link.
elf_files=()
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$work/source/$file" | od -An -c | tr -d ' ')" = '177ELF' ] && elf_files+=("$file")
done < <(cd "$work/source" && find debian/tarvo -type f -perm -u+x -print0)
[ ${#elf_files[@]} -gt 0 ] || die "the install rules installed no program"
# What strip leaves that a package has no use for, as Debian's tools drop it.
(cd "$work/source" && strip --remove-section=.comment --remove-section=.note "${elf_files[@]}")
shlibs=$(cd "$work/source" && dpkg-shlibdeps -O "${elf_files[@]}" | sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || die "dpkg-shlibdeps found no library dependency"

install -m 755 "$source_dir/package/postinst" "$source_dir/package/prerm" "$source_dir/package/postrm" \
  "$root/DEBIAN/"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
{
  echo "Package: tarvo"
  echo "Version: $version"
  echo "Architecture: $arch"
  echo "Maintainer: $maintainer"
  echo "Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)"
  # useradd and userdel make and remove the station user.
  echo "Depends: $shlibs, passwd"
  echo "Section: misc"
  echo "Priority: optional"
  echo "Description: $(cat "$source_dir/package/description")"
} >"$root/DEBIAN/control"

deb="$out_dir/tarvo_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$root" "$deb" >/dev/null
echo "$deb"
