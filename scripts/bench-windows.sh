#!/usr/bin/env bash
# Read time-out precision of both port layers in one run: the Linux one on a pseudo-terminal,
# then the Win32 one under Wine on zotsim's pseudo-terminal mapped as a COM port. Builds first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOT_WIN_BUILD_DIR:-$root/build-win}
native=${ZOT_BUILD_DIR:-$root/build}
bash "$root/scripts/build-windows.sh" >/dev/null
cmake --build "$native" --target bench_serial_timeouts >/dev/null
source "$root/scripts/wine-prefix.sh"
echo "== Linux port layer"
"$native/bench/bench_serial_timeouts" || linux=$?
echo "== Win32 port layer under $(wine --version)"
ZOTSIM="$native/src/tools/zotsim/zotsim" wine "$build/bench/bench_serial_timeouts.exe" || windows=$?
exit $(( ${linux:-0} | ${windows:-0} ))
