#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz/ and runs each in turn
# for the given number of seconds (default 60) on a copy of its seed corpus. A run that finds a
# problem stops the script; libFuzzer leaves the input as crash-*, leak-*, timeout-* or oom-*
# in build-fuzz/findings/<target>/.
#   bash scripts/fuzz.sh [seconds] [target...]
#   targets: frame_parse reply_parse settings_load daf_load daf_roundtrip template_load
#            config_load password_load password_plain cp1251 int_convert
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(frame_parse reply_parse settings_load daf_load daf_roundtrip
  template_load config_load password_load password_plain cp1251 int_convert)
build=${ZOT_FUZZ_BUILD_DIR:-$root/build-fuzz}
# The loaders' targets write their inputs to files and save files (each flushed to the disk):
# a memory file system keeps that cheap.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZOT_FUZZ=ON -DZOT_BUILD_GUI=OFF -DZOT_BUILD_TESTS=OFF -DZOT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}" -j"$(nproc)"
# The longest input of each target: past the bounds of what it reads, so that the branches that
# refuse too long a line or too large a file are reached (a settings line of 4096 bytes within
# nine lines; the 1 MiB of a password, template or configuration file). The archive reader's bound (1 GiB) is
# out of a fuzzer's reach; the unit tests try it with a sparse file.
declare -A max_len=([frame_parse]=1024 [reply_parse]=1024 [cp1251]=1024 [int_convert]=1024
  [settings_load]=40000 [daf_load]=65536 [daf_roundtrip]=8192 [template_load]=1048577
  [config_load]=1048577 [password_load]=1048577 [password_plain]=1048577)
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$work" "$findings"
  cp -n "$root/fuzz/corpus/$t"/* "$work"/ 2>/dev/null || true
  echo "== fuzz_$t for ${seconds}s, inputs up to ${max_len[$t]} bytes"
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work"
done
