#!/usr/bin/env bash
# The sanitizer runs: ASan + UBSan over the whole Linux suite (build-asan/), ThreadSanitizer over
# the monitor, channel and GUI tests (build-tsan/). Any report fails the test that produced it.
# Arguments: asan, tsan or both (default). ZOT_SANITIZE_JOBS sets ctest's -j (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" # where the presets are
bash "$root/scripts/deps.sh"
jobs=${ZOT_SANITIZE_JOBS:-$(nproc)}
which=${1:-both}

run_preset() {  # preset, ctest arguments...
  local preset=$1; shift
  cmake --preset "$preset" -S "$root" >/dev/null
  cmake --build --preset "$preset" -j"$(nproc)"
  (cd "$root/build-${preset#linux-}" && ctest --output-on-failure -j"$jobs" "$@")
}

if [[ $which == asan || $which == both ]]; then
  # A report ends the process with a failure; leaks are reports too.
  export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  time run_preset linux-asan
  unset ASAN_OPTIONS UBSAN_OPTIONS
fi
if [[ $which == tsan || $which == both ]]; then
  # Debian's Qt is built without ThreadSanitizer and hands memory between its own threads
  # (its thread pool, the event queue) under futex locks the sanitizer cannot see: accesses
  # made by code that is not instrumented (Qt's new, delete and memcpy) are not checked. Every
  # access our code makes still is.
  export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
  time run_preset linux-tsan -L 'monitor|serial|gui'
fi
