#!/usr/bin/env bash
# The main job: builds, starts the simulated unit zotsim on a pseudo-terminal and the program
# zot1c talking to it. A settings file that names another port the operator chose is kept.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOT_BUILD_DIR:-$root/build}
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" >/dev/null
program_dir=$build/src/gui
settings=$program_dir/commport.cfg
link=$program_dir/zotsim-port

[ -L "$link" ] && rm -f "$link" # left by a simulator that was killed
"$build/src/tools/zotsim/zotsim" --link "$link" >/dev/null 2>"$build/zotsim.log" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -L "$link" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "zotsim did not start; see $build/zotsim.log"; exit 1; }
  sleep 0.05
done

# The port a settings file names, as the program opens it (COMn is /dev/ttyS(n-1)).
named_port() {
  local port
  port=$(sed -n 's/^PortNumber=\([^\r]*\)\r\{0,1\}$/\1/p' "$settings" | tail -n 1)
  if [[ $port =~ ^[Cc][Oo][Mm]([1-9][0-9]*)$ ]]; then
    echo "/dev/ttyS$((BASH_REMATCH[1] - 1))"
  else
    echo "$port"
  fi
}

if [ ! -f "$settings" ]; then
  printf '%s\r\n' "PortNumber=$link" "TransferRate=9600 baud" "StopBits=1 bit" \
    "Paritet=None" "LatencyPeriod=Approximately 0.25 second" "DTRControl=HandShake" \
    "RTSControl=HandShake" "WriteTimeOutMultiplier=0" "WriteTimeOutConstant=0" \
    >"$settings.tmp"
  mv "$settings.tmp" "$settings"
elif port=$(named_port) && [ "$port" != "$link" ]; then
  if [ -n "$port" ] && [ -e "$port" ]; then
    echo "commport.cfg names the port $port; the program uses it (the simulated unit is on $link)."
  else
    # The port named no longer exists (an earlier simulator's link): point it at this one.
    sed "s|^PortNumber=.*|PortNumber=$link\r|" "$settings" >"$settings.tmp"
    mv "$settings.tmp" "$settings"
  fi
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: zot1c needs a graphical session (DISPLAY or WAYLAND_DISPLAY); the build is done."
  exit 0
fi
"$program_dir/zot1c"
