#!/usr/bin/env bash
# Installs what building and testing the suite needs, when the machine lacks it.
set -euo pipefail
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v ninja >/dev/null || need+=(ninja-build)
command -v tmux >/dev/null || need+=(tmux)
command -v python3 >/dev/null || need+=(python3)
command -v man >/dev/null || need+=(man-db)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
# The fuzz targets of the stress stage: clang and its libFuzzer runtime.
command -v clang++-14 >/dev/null || command -v clang++ >/dev/null || need+=(clang)
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a" >/dev/null ||
  need+=(libclang-rt-14-dev)
# talview, the print preview: cairo, its font and the PDF readers its tests use.
[ -f /usr/include/cairo/cairo.h ] || need+=(libcairo2-dev)
command -v pkg-config >/dev/null || need+=(pkg-config)
[ -f /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || need+=(fonts-dejavu-core)
command -v pdftotext >/dev/null || need+=(poppler-utils)
# talhist: SQLite's and PostgreSQL's client libraries, and the server that
# its tests start on a private socket.
[ -f /usr/include/sqlite3.h ] || need+=(libsqlite3-dev)
[ -f /usr/include/postgresql/libpq-fe.h ] || need+=(libpq-dev)
compgen -G "/usr/lib/postgresql/*/bin/initdb" >/dev/null || need+=(postgresql)
# talcsv's workbooks: libxlsxwriter; its tests read them back with openpyxl
# (for the system's python3) and LibreOffice.
[ -f /usr/include/xlsxwriter.h ] || need+=(libxlsxwriter-dev)
/usr/bin/python3 -c 'import openpyxl' 2>/dev/null || need+=(python3-openpyxl)
command -v soffice >/dev/null || need+=(libreoffice-calc-nogui)
# talweb: the HTTP library (with its TLS) and its headless browser tests.
[ -f /usr/include/httplib.h ] || need+=(libcpp-httplib-dev)
[ -f /usr/include/openssl/ssl.h ] || need+=(libssl-dev)
[ -f /usr/include/crypt.h ] || need+=(libcrypt-dev)
command -v chromium >/dev/null || need+=(chromium)
command -v chromedriver >/dev/null || need+=(chromium-driver)
python3 -c "import selenium" 2>/dev/null || need+=(python3-selenium)
command -v openssl >/dev/null || need+=(openssl)
# The benchmark reads peak memory from GNU time.
[ -x /usr/bin/time ] || need+=(time)
# The Debian package and its tests: dpkg-shlibdeps and dpkg-buildflags,
# lintian, and systemd-analyze for the units.
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
command -v lintian >/dev/null || need+=(lintian)
command -v systemd-analyze >/dev/null || need+=(systemd)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q "${need[@]}"
fi
