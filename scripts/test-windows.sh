#!/usr/bin/env bash
# Builds the Windows tools and tests (scripts/build-windows.sh) and runs the tests under Wine in
# a throwaway prefix, where each test maps the pseudo-terminal of a Linux zotsim as a COM port.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOT_WIN_BUILD_DIR:-$root/build-win}
bash "$root/scripts/build-windows.sh"

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/zot-wine-XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  # Simulators a killed test left running, by the process ids their shells recorded.
  for dir in "$WINEPREFIX"/zotsim/com*; do
    [ -f "$dir/pid" ] && [ ! -f "$dir/exit" ] && kill "$(cat "$dir/pid")" 2>/dev/null || true
  done
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"
