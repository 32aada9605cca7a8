# Sourced by the Windows scripts: a throwaway Wine prefix for this run, booted once, and its
# removal at exit together with its wineserver and any simulator a killed test left running.
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/zot-wine-XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
zot_wine_cleanup() {
  # Simulators still running, by the process ids their shells recorded.
  for dir in "$WINEPREFIX"/zotsim/com*; do
    [ -f "$dir/pid" ] && [ ! -f "$dir/exit" ] && kill "$(cat "$dir/pid")" 2>/dev/null || true
  done
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap zot_wine_cleanup EXIT
# One server for the whole run, its own messages (it reports when a pseudo-terminal it holds
# hangs up) kept off the test output.
wineserver -p >/dev/null 2>&1
wineboot -i >/dev/null 2>&1
