#!/usr/bin/env bash
# The test command: installs what it needs, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"
cd "${ZOT_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j"$(nproc)" "$@"
