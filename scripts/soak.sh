#!/usr/bin/env bash
# Soak test of the read path: zotctl reads of values that do not change over time (sensor
# settings, coefficients, archive records) against a paced zotsim that injects random faults of
# every kind, until N faulted exchanges have happened. Every read that reports success is
# compared with the same read from a fault-free simulator.
#   bash scripts/soak.sh [N]       (default 200)
# Prints runs, faults, hangs, crashes, failed reads and wrong successes; exits 1 when there
# was a hang, a crash or a success with a value that differs from the simulator's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOT_BUILD_DIR:-$root/build}
target=${1:-200}
cmake --build "$build" --target zotsim zotctl >/dev/null
sim=$build/src/tools/zotsim/zotsim
ctl=$build/src/tools/zotctl/zotctl
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The connected sensors' VALUE and STATUS change over time in the simulator: pinned here.
unit=(--sensors 2 --records 60 --seed 7 --set S001_VALUE=29.49 --set S002_VALUE=25.69
      --set S001_STATUS=0 --set S002_STATUS=0)
commands=("read sensors" "read coefs"
          "archive --from 1 --to 12 --columns DATETIME,FLOW,S001_VALUE,S002_VALUE --out @OUT@")
kinds=(no-reply bad-check swap split garbage late hangup)

# Starts a simulator on link $1 with the further options given; waits for its link.
start_sim() {
  local link=$1 log=$2
  shift 2
  "$sim" --link "$link" "${unit[@]}" "$@" >/dev/null 2>"$log" &
  pids+=($!)
  for _ in $(seq 100); do [ -e "$link" ] && return 0; sleep 0.1; done
  echo "soak: the simulator did not start (see $log)" >&2
  cat "$log" >&2
  exit 1
}

# Runs command number $1 on port $2; its result (stdout or the --out file) goes to $3.
run_command() {
  local cmd=${commands[$1]//@OUT@/$3} rc=0
  timeout 300 "$ctl" --port "$2" $cmd >"$3.stdout" 2>"$3.stderr" || rc=$?
  [[ $cmd == archive* ]] || mv "$3.stdout" "$3"
  return $rc
}

start_sim "$work/clean" "$work/clean.log" --quiet
for i in "${!commands[@]}"; do
  run_command "$i" "$work/clean" "$work/reference.$i" || {
    echo "soak: the fault-free read '${commands[$i]}' failed" >&2
    exit 1
  }
done

faults=()
for k in "${kinds[@]}"; do faults+=(--fault "$k" --rate 0.02); done
start_sim "$work/line" "$work/faulty.log" --baud 9600 --late-ms 300 --gap-ms 120 "${faults[@]}"

runs=0 hangs=0 crashes=0 failed=0 good=0 wrong=0 count=0
pattern="\[($(IFS='|'; echo "${kinds[*]}"))\]"
while ((count < target)); do
  i=$((runs % ${#commands[@]}))
  rc=0
  run_command "$i" "$work/line" "$work/result" || rc=$?
  runs=$((runs + 1))
  case $rc in
    0) if cmp -s "$work/result" "$work/reference.$i"; then good=$((good + 1)); else
         wrong=$((wrong + 1)); cp "$work/result" "$build/soak-wrong.$runs"
         echo "soak: run $runs ('${commands[$i]}') succeeded with other values: $build/soak-wrong.$runs" >&2
       fi ;;
    1) failed=$((failed + 1)); [ -n "${SOAK_VERBOSE:-}" ] && cat "$work/result.stderr" >&2 ;;
    124) hangs=$((hangs + 1)) ;;
    *) crashes=$((crashes + 1)); echo "soak: run $runs exited $rc" >&2; cat "$work/result.stderr" >&2 ;;
  esac
  count=$(grep -cE "$pattern" "$work/faulty.log" || true)
  [ -t 2 ] && printf '\rruns %d, faults %d' "$runs" "$count" >&2
done
[ -t 2 ] && echo >&2
echo "runs $runs, faults $count, hangs $hangs, crashes $crashes, failed reads $failed," \
     "successes $good, successes with wrong values $wrong"
((hangs + crashes + wrong == 0))
