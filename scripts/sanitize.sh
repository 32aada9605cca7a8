#!/usr/bin/env bash
# The sanitizer runs: ASan + UBSan over the whole Linux suite (build-asan/), ThreadSanitizer over
# the monitor, channel and GUI tests (build-tsan/). Any report fails the test that produced it.
# Arguments: asan, tsan or both (default). ZOT_SANITIZE_JOBS sets ctest's -j (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
jobs=${ZOT_SANITIZE_JOBS:-$(nproc)}
which=${1:-both}
supp="$root/tests/sanitizers"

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
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  time run_preset linux-asan
  unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
fi
if [[ $which == tsan || $which == both ]]; then
  export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$supp/tsan.supp"
  time run_preset linux-tsan -L 'monitor|serial|gui'
fi
