#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it on a program folder.
# Usage: scripts/run.sh [program folder]   (default: ./run, created when missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZT_BUILD_DIR:-$root/build}
home=${1:-$root/run}

"$root/scripts/setup.sh"
cmake -G Ninja -S "$root" -B "$build"
cmake --build "$build" -j2 --target zarvel
mkdir -p "$home"
ZARVEL_HOME="$home" exec "$build/src/app/zarvel"
