#!/usr/bin/env bash
# Builds the Windows tools and tests (scripts/build-windows.sh) and runs the tests under Wine in
# a throwaway prefix, where each test maps the pseudo-terminal of a Linux zotsim as a COM port.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOT_WIN_BUILD_DIR:-$root/build-win}
bash "$root/scripts/build-windows.sh"
source "$root/scripts/wine-prefix.sh"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"
