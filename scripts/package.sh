#!/usr/bin/env bash
# Builds the Debian package zot1c_<version>_<arch>.deb in build/ (or $ZOT_BUILD_DIR), checks it
# with lintian, and prints its path as the last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOT_BUILD_DIR:-$root/build}
bash "$root/scripts/deps.sh" lintian
bash "$root/scripts/build.sh" >/dev/null
(cd "$build" && cpack -G DEB) >"$build/cpack.log" 2>&1 || {
  cat "$build/cpack.log" >&2
  exit 1
}
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$build/cpack.log" | tail -n 1)
[ -f "$deb" ] || { echo "cpack made no .deb (see $build/cpack.log)" >&2; exit 1; }
# Lintian's findings are shown; an error among them fails the script.
lintian --fail-on error "$deb" >&2
echo "$deb"
