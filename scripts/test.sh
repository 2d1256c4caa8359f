#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors and runs the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZT_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
cmake -G Ninja -S "$root" -B "$build" -DZT_WERROR=ON
cmake --build "$build" -j2
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300
