#!/usr/bin/env bash
# Installs every Debian package the build, the program, the tests and the demo need.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache lld
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-multimedia-dev libqt6multimedia6
  qt6-image-formats-plugins qt6-qpa-plugins libgl-dev libxkbcommon-dev
  unixodbc unixodbc-dev tdsodbc freetds-bin
  libsqlite3-dev sqlite3
  libcurl4-openssl-dev curl
  libxml2-dev libxml2-utils
  libfmt-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  7zip poppler-utils mdbtools
  xvfb xauth fonts-dejavu-core openssl
  python3-pyftpdlib lighttpd tinyproxy rsync
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${packages[@]}"

# The FreeTDS ODBC driver must be registered under the name the adapter uses.
if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1; then
  lib=$(dpkg -L tdsodbc | grep -m1 '/libtdsodbc\.so$')
  printf '[FreeTDS]\nDescription=FreeTDS ODBC driver\nDriver=%s\n' "$lib" > /tmp/freetds-odbcinst.ini
  "${sudo_cmd[@]}" odbcinst -i -d -f /tmp/freetds-odbcinst.ini
fi
